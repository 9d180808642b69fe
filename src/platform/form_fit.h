// Forms laid out at fixed places, as the old platform's forms were drawn for
// its own fonts, fitted to the fonts actually in use: a control keeps its
// place and size where its longest value fits, and is made wider where it
// does not; what it would then cover on its row moves to the right, frames
// and panels grow around what they hold, and the form grows last.
#pragma once

#include <QHash>
#include <QList>
#include <QRect>
#include <QStringList>
#include <algorithm>

class QLabel;
class QLineEdit;
class QWidget;

namespace orvane::platform {

// The width a line edit needs to show `text` whole in its font: the text,
// the caret after it, the edit's inner margins and its frame.
int LineEditWidthFor(const QLineEdit* edit, const QString& text);
// The width a label needs to show `text` on one line in its font.
int LabelWidthFor(const QLabel* label, const QString& text);
// The widest of the texts for the control (a line edit or a label).
int WidthFor(const QWidget* control, const QStringList& texts);

class FormFit {
 public:
  // Takes the places the controls under `root` stand at now as the design.
  explicit FormFit(QWidget* root);

  // The control must show each of these texts whole.
  void Hold(QWidget* control, const QStringList& texts);
  // The control must be at least this wide.
  void Need(QWidget* control, int width) { needed_[control] = std::max(needed_.value(control), width); }
  // A frame drawn behind sibling controls (a bevel): it grows around them
  // and moves with them.
  void Frame(QWidget* frame, const QList<QWidget*>& members);

  // Sizes the held controls, moves on each row what they would cover, grows
  // the frames, the panels and at last the root: a window of fixed size
  // keeps a fixed size, any other root takes the size as its minimum.
  void Apply();

  // The design place of a control.
  QRect Design(const QWidget* w) const { return design_.value(w); }

 private:
  void Record(QWidget* parent);
  bool IsShape(const QWidget* w) const;
  // Fits the children of `parent`; returns the width they need in it.
  int Fit(QWidget* parent);

  QWidget* root_;
  QHash<const QWidget*, QRect> design_;
  QHash<const QWidget*, QStringList> held_;
  QHash<const QWidget*, int> needed_;
  QHash<const QWidget*, QList<QWidget*>> frames_;
};

}  // namespace orvane::platform
