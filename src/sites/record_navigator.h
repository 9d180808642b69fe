// The record navigator over the site table: ten speed buttons (first, prior,
// next, last, insert, delete, edit, post, cancel, refresh), each with its
// hint, enabled as the table's state allows.
#pragma once

#include <QWidget>

class QToolButton;

namespace orvane::sites {

class SiteTable;

class RecordNavigator : public QWidget {
  Q_OBJECT

 public:
  enum Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh, ButtonCount };

  explicit RecordNavigator(QWidget* parent = nullptr);

  // The table the buttons act on (the data source).
  void SetTable(SiteTable* table);
  QToolButton* button(Button which) const { return buttons_[which]; }

  // Does what the button does, as a click would (a click on a disabled
  // button does nothing). Delete asks "Delete record?" first. A failure of
  // the table is reported in the application's error box.
  void Click(Button which);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateButtons();

  SiteTable* table_ = nullptr;
  QToolButton* buttons_[ButtonCount] = {};
};

}  // namespace orvane::sites
