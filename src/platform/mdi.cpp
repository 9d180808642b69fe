#include "platform/mdi.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <algorithm>
#include <cmath>

namespace orvane::platform {

QAction* AddMenuItem(QMenu* menu, const char* objectName, const char* caption, const QKeySequence& shortcut) {
  QAction* action = AddMenuItem(menu, objectName, caption);
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  return action;
}

QAction* AddMenuItem(QMenu* menu, const char* objectName, const char* caption) {
  QAction* action = menu->addAction(QString::fromLatin1(caption));
  action->setObjectName(QString::fromLatin1(objectName));
  return action;
}

QList<MenuBarItem> MergeMenuItems(const QList<MenuBarItem>& frame, const QList<MenuBarItem>& child) {
  QList<MenuBarItem> merged;
  for (const MenuBarItem& f : frame) {
    const bool replaced = std::any_of(child.begin(), child.end(), [&](const MenuBarItem& c) { return c.group == f.group; });
    if (!replaced) merged << f;
  }
  for (const MenuBarItem& c : child) merged << c;
  std::stable_sort(merged.begin(), merged.end(), [](const MenuBarItem& a, const MenuBarItem& b) { return a.group < b.group; });
  return merged;
}

void FillMenuBar(QMenuBar* bar, const QList<MenuBarItem>& items) {
  bar->clear();
  for (const MenuBarItem& item : items)
    if (item.action) bar->addAction(item.action);
}

void TileHorizontally(QMdiArea* area) {
  QList<QMdiSubWindow*> windows;
  for (QMdiSubWindow* w : area->subWindowList(QMdiArea::CreationOrder))
    if (w->isVisible() && !w->isMinimized()) windows << w;
  const int n = static_cast<int>(windows.size());
  if (n == 0) return;
  const QSize viewport = area->viewport()->size();
  const int columns = n < 4 ? 1 : static_cast<int>(std::sqrt(static_cast<double>(n)));
  int index = 0;
  for (int c = 0; c < columns; ++c) {
    // The windows left are shared out over the columns left; the later
    // columns get the extra ones.
    const int rows = (n - index) / (columns - c);
    const int x0 = viewport.width() * c / columns;
    const int x1 = viewport.width() * (c + 1) / columns;
    for (int r = 0; r < rows; ++r, ++index) {
      const int y0 = viewport.height() * r / rows;
      const int y1 = viewport.height() * (r + 1) / rows;
      QMdiSubWindow* w = windows[index];
      if (w->isMaximized()) w->showNormal();
      w->setGeometry(x0, y0, x1 - x0, y1 - y0);
    }
  }
}

QRect CascadePlacement(const QRect& last, const QSize& size, const QSize& area, int step) {
  const QSize full = size.boundedTo(area);
  if (last.isEmpty()) return QRect(QPoint(0, 0), full);
  const QPoint at = last.topLeft() + QPoint(step, step);
  const QSize fits = full.boundedTo(QSize(area.width() - at.x(), area.height() - at.y()));
  if (at.x() < 0 || at.y() < 0 || fits.width() * 2 < full.width() || fits.height() * 2 < full.height())
    return QRect(QPoint(0, 0), full);
  return QRect(at, fits);
}

int CascadeStep(const QWidget* child) {
  QStyleOptionTitleBar option;
  option.initFrom(child);
  const int title = child->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, child);
  const int frame = child->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, child);
  return std::max(1, title + frame);
}

void ArrangeIcons(QMdiArea* area) {
  const QSize viewport = area->viewport()->size();
  int x = 0;
  int y = -1;
  for (QMdiSubWindow* w : area->subWindowList(QMdiArea::CreationOrder)) {
    if (!w->isMinimized()) continue;
    const QSize size = w->size();
    if (y < 0) y = viewport.height() - size.height();
    if (x > 0 && x + size.width() > viewport.width()) {
      x = 0;
      y -= size.height();
    }
    w->move(x, std::max(0, y));
    x += size.width();
  }
}

}  // namespace orvane::platform
