// Location > Data Base of the document window.
#include "document/edit_form.h"

namespace orvane {

void TEditForm::ouvrebase() {}

}  // namespace orvane
