// The date commands of the document window: One date and Interval.
#include "document/edit_form.h"

namespace orvane {

void TEditForm::N1Onedate1Click() {}

void TEditForm::Interval1Click() {}

}  // namespace orvane
