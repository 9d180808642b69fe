#include "platform/form_fit.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <cmath>

namespace orvane::platform {

namespace {

// The least room between two controls of a row that the fonts pushed
// together; a design's own overlap of a pixel or two (panels sharing a
// bevel) is kept.
constexpr int kGap = 6;
constexpr int kSharedEdge = -2;
// Room kept between a frame and the rightmost control it holds.
constexpr int kFramePad = 6;

int Advance(const QFont& font, const QString& text) {
  return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

// Plain panels and frames hold controls laid out at fixed places; other
// widgets lay out their own children.
bool IsPanel(const QWidget* w) {
  const char* name = w->metaObject()->className();
  return qstrcmp(name, "QWidget") == 0 || qstrcmp(name, "QFrame") == 0;
}

int Right(const QRect& r) { return r.x() + r.width(); }

bool SameRow(const QRect& a, const QRect& b) {
  return a.y() < b.y() + b.height() && b.y() < a.y() + a.height();
}

}  // namespace

int LineEditWidthFor(const QLineEdit* edit, const QString& text) {
  QStyleOptionFrame option;
  option.initFrom(edit);
  option.rect = QRect(0, 0, 400, std::max(edit->height(), 1));
  option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
  option.midLineWidth = 0;
  option.state |= QStyle::State_Sunken;
  const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
  const int frame = option.rect.width() - contents.width();
  const QMargins margins = edit->textMargins();
  const int caret = std::max(1, edit->style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, edit));
  // The edit lays its text out 2 pixels in from each side of its contents.
  return Advance(edit->font(), text) + caret + 2 * 2 + margins.left() + margins.right() + frame;
}

int LabelWidthFor(const QLabel* label, const QString& text) {
  const QMargins margins = label->contentsMargins();
  return Advance(label->font(), text) + 2 * std::max(0, label->margin()) + std::max(0, label->indent()) +
         margins.left() + margins.right() + 2 * label->frameWidth();
}

int WidthFor(const QWidget* control, const QStringList& texts) {
  int width = 0;
  for (const QString& text : texts) {
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
      width = std::max(width, LineEditWidthFor(edit, text));
    else if (auto* label = qobject_cast<const QLabel*>(control))
      width = std::max(width, LabelWidthFor(label, text));
    else
      width = std::max(width, Advance(control->font(), text));
  }
  return width;
}

FormFit::FormFit(QWidget* root) : root_(root) {
  design_[root] = root->geometry();
  Record(root);
}

void FormFit::Record(QWidget* parent) {
  for (QObject* o : parent->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->isWindow()) continue;
    design_[w] = w->geometry();
    if (IsPanel(w)) Record(w);
  }
}

void FormFit::Hold(QWidget* control, const QStringList& texts) { held_[control] += texts; }

void FormFit::Frame(QWidget* frame, const QList<QWidget*>& members) { frames_[frame] += members; }

bool FormFit::IsShape(const QWidget* w) const {
  return IsPanel(w) && !frames_.contains(w) && w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty();
}

int FormFit::Fit(QWidget* parent) {
  QList<QWidget*> children;
  for (QObject* o : parent->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (w && design_.contains(w) && !w->isWindow()) children << w;
  }
  // Each control's own width: its design, its longest value, what it holds.
  for (QWidget* c : children) {
    int width = design_[c].width();
    if (held_.contains(c)) width = std::max(width, WidthFor(c, held_[c]));
    width = std::max(width, needed_.value(c));
    if (IsPanel(c)) width = std::max(width, Fit(c));
    if (width != c->width()) c->resize(width, c->height());
  }

  // Pushes each unit right of the units before it on its row; a frame
  // carries its members along.
  const auto byDesignX = [this](QWidget* a, QWidget* b) { return design_[a].x() < design_[b].x(); };
  const auto reflow = [&](QList<QWidget*> units) {
    std::stable_sort(units.begin(), units.end(), byDesignX);
    for (int i = 0; i < units.size(); ++i) {
      QWidget* u = units[i];
      const QRect du = design_[u];
      int shift = 0;
      for (int j = 0; j < i; ++j) {
        QWidget* v = units[j];
        const QRect dv = design_[v];
        if (!SameRow(du, dv) || dv.x() >= du.x()) continue;
        // A shape drawn behind others (a bare frame) pushes nothing and is
        // not pushed.
        if (IsShape(u) || IsShape(v)) continue;
        // Moved only as far as needed to keep clear of it: by the design's
        // room, up to kGap.
        const int designGap = du.x() - Right(dv);
        const int gap = designGap < kSharedEdge ? kGap : std::min(designGap, kGap);
        shift = std::max(shift, v->x() + v->width() + gap - u->x());
      }
      if (shift <= 0) continue;
      u->move(u->x() + shift, u->y());
      for (QWidget* m : frames_.value(u)) m->move(m->x() + shift, m->y());
    }
  };

  QList<QWidget*> units;
  QList<QWidget*> framed;
  for (QWidget* c : children)
    if (frames_.contains(c)) framed += frames_[c];
  for (QWidget* c : children) {
    if (framed.contains(c)) continue;
    units << c;
    if (!frames_.contains(c)) continue;
    // Inside the frame first; then the frame grows around its members.
    reflow(frames_[c]);
    int right = Right(design_[c]);
    for (QWidget* m : frames_[c]) right = std::max(right, m->x() + m->width() + kFramePad);
    if (right - c->x() != c->width()) c->resize(right - c->x(), c->height());
  }
  reflow(units);

  int designRight = 0, right = 0;
  for (QWidget* c : children) {
    designRight = std::max(designRight, Right(design_[c]));
    right = std::max(right, c->x() + c->width());
  }
  // The parent grows by as much as its contents reach beyond where they
  // reached in the design (which may be beyond the parent itself).
  return design_[parent].width() + std::max(0, right - designRight);
}

void FormFit::Apply() {
  const int width = Fit(root_);
  if (root_->isWindow() && root_->minimumSize() == root_->maximumSize()) {
    if (width != root_->width()) root_->setFixedSize(width, root_->height());
    return;
  }
  root_->setMinimumWidth(std::max(root_->minimumWidth(), width));
  if (root_->width() < width) root_->resize(width, root_->height());
}

}  // namespace orvane::platform
