#include "sites/record_navigator.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

#include "platform/message_box.h"
#include "sites/site_table.h"

namespace orvane::sites {

namespace {

struct ButtonLook {
  const char* name;
  const char* hint;
};

// The navigator's standard hints.
constexpr ButtonLook Looks[RecordNavigator::ButtonCount] = {
    {"nbFirst", "First record"},   {"nbPrior", "Prior record"}, {"nbNext", "Next record"},
    {"nbLast", "Last record"},     {"nbInsert", "Insert record"}, {"nbDelete", "Delete record"},
    {"nbEdit", "Edit record"},     {"nbPost", "Post edit"},     {"nbCancel", "Cancel edit"},
    {"nbRefresh", "Refresh data"},
};

// The button's picture, drawn in the old navigator's manner: triangles and
// bars for the moves, plus and minus, an up-pointing triangle for edit, a
// check mark, a cross and a circular arrow.
QIcon Glyph(RecordNavigator::Button which) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink = which == RecordNavigator::Post     ? QColor(0, 128, 0)
                     : which == RecordNavigator::Cancel ? QColor(128, 0, 0)
                                                        : QColor(0, 0, 0);
  p.setPen(QPen(ink, 2));
  p.setBrush(ink);
  auto triangle = [&](QPointF a, QPointF b, QPointF c) {
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    path.lineTo(c);
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.drawPath(path);
    p.setPen(QPen(ink, 2));
  };
  switch (which) {
    case RecordNavigator::First:
      p.fillRect(QRectF(3, 3, 2, 10), ink);
      triangle({12, 3}, {12, 13}, {6, 8});
      break;
    case RecordNavigator::Prior: triangle({11, 3}, {11, 13}, {5, 8}); break;
    case RecordNavigator::Next: triangle({5, 3}, {5, 13}, {11, 8}); break;
    case RecordNavigator::Last:
      triangle({4, 3}, {4, 13}, {10, 8});
      p.fillRect(QRectF(11, 3, 2, 10), ink);
      break;
    case RecordNavigator::Insert:
      p.drawLine(QPointF(8, 3), QPointF(8, 13));
      p.drawLine(QPointF(3, 8), QPointF(13, 8));
      break;
    case RecordNavigator::Delete: p.drawLine(QPointF(3, 8), QPointF(13, 8)); break;
    case RecordNavigator::Edit: triangle({3, 12}, {13, 12}, {8, 4}); break;
    case RecordNavigator::Post:
      p.setBrush(Qt::NoBrush);
      p.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(7, 12), QPointF(13, 4)}));
      break;
    case RecordNavigator::Cancel:
      p.drawLine(QPointF(4, 4), QPointF(12, 12));
      p.drawLine(QPointF(12, 4), QPointF(4, 12));
      break;
    case RecordNavigator::Refresh:
      p.setBrush(Qt::NoBrush);
      p.drawArc(QRectF(3, 3, 10, 10), 90 * 16, 270 * 16);
      triangle({8, 0.5}, {8, 5.5}, {11.5, 3});
      break;
    default: break;
  }
  return QIcon(pixmap);
}

}  // namespace

RecordNavigator::RecordNavigator(QWidget* parent) : QWidget(parent) {
  for (int i = 0; i < ButtonCount; ++i) {
    auto* b = new QToolButton(this);
    b->setObjectName(QLatin1String(Looks[i].name));
    b->setToolTip(QLatin1String(Looks[i].hint));
    b->setIcon(Glyph(static_cast<Button>(i)));
    b->setAutoRaise(true);  // flat, no 3D look
    b->setFocusPolicy(Qt::NoFocus);
    b->setEnabled(false);
    connect(b, &QToolButton::clicked, this, [this, i] { Click(static_cast<Button>(i)); });
    buttons_[i] = b;
  }
}

void RecordNavigator::SetTable(SiteTable* table) {
  if (table_) disconnect(table_, nullptr, this, nullptr);
  table_ = table;
  if (table_) connect(table_, &SiteTable::Changed, this, &RecordNavigator::UpdateButtons);
  UpdateButtons();
}

void RecordNavigator::Click(Button which) {
  if (!table_ || !buttons_[which]->isEnabled()) return;
  bool done = true;
  switch (which) {
    case First: done = table_->First(); break;
    case Prior: done = table_->Prior(); break;
    case Next: done = table_->Next(); break;
    case Last: done = table_->Last(); break;
    case Insert: done = table_->Insert(); break;
    case Delete:
      if (!platform::ConfirmBox(window(), QStringLiteral("Delete record?"))) return;
      done = table_->Delete();
      break;
    case Edit: done = table_->Edit(); break;
    case Post: done = table_->Post(); break;
    case Cancel: done = table_->Cancel(); break;
    case Refresh: done = table_->Refresh(); break;
    default: break;
  }
  if (!done) platform::CommandErrorReport(window(), table_->error());
  UpdateButtons();
}

void RecordNavigator::resizeEvent(QResizeEvent*) {
  // The buttons share the width, the leftover pixels going to the first ones.
  const int w = width(), h = height();
  int x = 0;
  for (int i = 0; i < ButtonCount; ++i) {
    const int bw = w / ButtonCount + (i < w % ButtonCount ? 1 : 0);
    buttons_[i]->setGeometry(x, 0, bw, h);
    x += bw;
  }
}

void RecordNavigator::UpdateButtons() {
  const bool active = table_ && table_->IsOpen();
  const bool editing = active && table_->Editing();
  const int row = active ? table_->CurrentRow() : -1;
  const int count = active ? table_->RecordCount() : 0;
  const bool up = active && row > 0;
  const bool down = active && row >= 0 && row < count - 1;
  buttons_[First]->setEnabled(up);
  buttons_[Prior]->setEnabled(up);
  buttons_[Next]->setEnabled(down);
  buttons_[Last]->setEnabled(down);
  buttons_[Insert]->setEnabled(active);
  buttons_[Delete]->setEnabled(active && (count > 0 || editing));
  buttons_[Edit]->setEnabled(active && !editing);
  buttons_[Post]->setEnabled(editing);
  buttons_[Cancel]->setEnabled(editing);
  buttons_[Refresh]->setEnabled(active);
}

}  // namespace orvane::sites
