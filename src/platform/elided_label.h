// A label of fixed size for a text of any length: a text wider than the
// label is shown shortened with an ellipsis, and whole in its tool tip.
#pragma once

#include <QLabel>

namespace orvane::platform {

class ElidedLabel : public QLabel {
 public:
  using QLabel::QLabel;
  // The text as drawn: whole, or shortened to the label's width.
  QString ShownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace orvane::platform
