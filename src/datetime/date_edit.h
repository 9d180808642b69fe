// The date entry field: a masked edit that takes only digits and "/",
// checks its date when left or on Enter, steps it by a day with "+" and "-",
// and opens the popup month calendar on a double click.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>

#include "platform/date_values.h"
#include "platform/mask_edit.h"

namespace orvane {

enum TPlacement { cpAbove, cpBelow, cpLeft, cpRight, cpOnTop, cpOffsets, cpAuto };

// Where the popup of size `popup` goes for an edit of size `edit` whose
// client origin is at `editOrigin` on the screen `screen`.
QPoint PopupTopLeft(TPlacement placement, const QSize& popup, const QSize& edit, const QPoint& editOrigin,
                    const QPoint& offsets, bool ctl3d, const QRect& screen);

class TDateEdit : public platform::TMaskEdit {
  Q_OBJECT
 public:
  explicit TDateEdit(QWidget* parent = nullptr);

  QString DateFormat;
  bool ValidateInput = true;
  bool IntervalInput = false;
  bool RequiredField = false;
  TPlacement Placement = cpOnTop;
  int16_t OffsetX = 0;
  int16_t OffsetY = 0;

  const QString& SupDatetext() const { return supDatetext_; }
  const QString& InfDatetext() const { return infDatetext_; }
  void SetSupDatetext(const QString& text);
  void SetInfDatetext(const QString& text);

  // Reads the text as a date (and, with IntervalInput, checks the bounds).
  bool CheckDate();
  // CheckDate with its message; rewrites the text in DateFormat when it passes.
  bool ValidateDate();

  platform::TDateTime DateValue() const { return dateValue_; }
  int16_t ErrorCode() const { return errorCode_; }

  // Opens the popup calendar as a double click does.
  void OpenCalendar();

 protected:
  bool ExitCheck() override;
  bool WantsEscape() const override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  platform::TDateTime dateValue_ = 0;
  platform::TDateTime supDate_ = 0;
  platform::TDateTime infDate_ = 0;
  int16_t errorCode_ = 0;
  QString supDatetext_;
  QString infDatetext_;
};

}  // namespace orvane
