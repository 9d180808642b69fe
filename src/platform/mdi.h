// Multiple-document frame services of the old platform over QMdiArea and
// QMenuBar: menus merged by group index, and arranging minimised windows.
#pragma once

#include <QList>

class QAction;
class QKeySequence;
class QMenu;
class QMdiArea;
class QMenuBar;
class QRect;
class QSize;
class QWidget;

namespace orvane::platform {

// One entry of a menu bar: a menu's action or a command on the bar itself,
// with the group index that is its merge key.
struct MenuBarItem {
  int group = 0;
  QAction* action = nullptr;
};

// A child window other than a document window that brings menus of its
// own to merge into the frame's bar while it is active.
class MenuOwner {
 public:
  virtual ~MenuOwner() = default;
  virtual QList<MenuBarItem> ChildMenuItems() const = 0;
};

// The entries a bar shows when a child's menus merge into the frame's: a
// child entry replaces every frame entry of its group, the others keep their
// places, all in group order (frame entries before child entries of the
// same group only where the child has none of it).
QList<MenuBarItem> MergeMenuItems(const QList<MenuBarItem>& frame, const QList<MenuBarItem>& child);

// Adds to `menu` a command with the form's component name and caption (an
// ampersand before its mnemonic) and, when given, its shortcut.
QAction* AddMenuItem(QMenu* menu, const char* objectName, const char* caption, const QKeySequence& shortcut);
QAction* AddMenuItem(QMenu* menu, const char* objectName, const char* caption);

// Clears the bar and fills it with the entries (the menus themselves stay
// with their owners).
void FillMenuBar(QMenuBar* bar, const QList<MenuBarItem>& items);

// Tiles the windows that are not minimised in horizontal bands, one above
// the other across the whole area; from four windows on, in columns of such
// bands (the later columns taking one more), as the old multiple-document
// client tiled them.
void TileHorizontally(QMdiArea* area);

// Where the system puts a new child window of `size` (its design size) in an
// area of `area`, cascading from the geometry of the last window opened
// (none: an empty rectangle): one step of `step` pixels right and down from
// it, the window shortened so that it ends inside the area; when that would
// leave less than half of it, the cascade starts again at the top left
// corner. Returns the geometry.
QRect CascadePlacement(const QRect& last, const QSize& size, const QSize& area, int step);
// The step of that cascade for a child window: its title bar and frame, so
// that every caption stays in sight.
int CascadeStep(const QWidget* child);

// Lines up the minimised windows of the area along its bottom edge, left to
// right, in the area's window order.
void ArrangeIcons(QMdiArea* area);

}  // namespace orvane::platform
