#include "platform/mdi.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <algorithm>

namespace orvane::platform {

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
