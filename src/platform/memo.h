// The memo of the old platform: a plain-text area whose formatting rectangle
// can be set apart from its client rectangle.
#pragma once

#include <QMargins>
#include <QPlainTextEdit>

namespace orvane::platform {

class Memo : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;
  // Lays the text out inside the client rectangle less these margins.
  void SetFormattingMargins(int left, int top, int right, int bottom) {
    setViewportMargins(left, top, right, bottom);
  }
  QMargins FormattingMargins() const { return viewportMargins(); }
};

}  // namespace orvane::platform
