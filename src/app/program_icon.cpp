#include "app/program_icon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace orvane {

QPixmap ProgramPicture(int width, int height) {
  QPixmap pixmap(width, height);
  pixmap.fill(QColor(8, 16, 40));
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF centre(width * 0.42, height * 0.5);
  const double r = std::min(width, height) * 0.28;
  // A tilted orbit behind and in front of the planet.
  p.save();
  p.translate(centre);
  p.rotate(-14);
  const QRectF orbit(-r * 2.9, -r * 0.8, r * 5.8, r * 1.6);
  p.setPen(QPen(QColor(150, 190, 230, 170), std::max(1.0, r * 0.05)));
  p.drawArc(orbit, 0, 180 * 16);
  p.restore();
  // The planet with its bands.
  QRadialGradient body(centre - QPointF(r * 0.35, r * 0.35), r * 1.3);
  body.setColorAt(0.0, QColor(250, 232, 200));
  body.setColorAt(1.0, QColor(170, 110, 60));
  p.setPen(Qt::NoPen);
  p.setBrush(body);
  p.drawEllipse(centre, r, r);
  QPainterPath disc;
  disc.addEllipse(centre, r, r);
  p.setClipPath(disc);
  p.setBrush(QColor(150, 85, 45, 150));
  for (double band : {-0.45, -0.1, 0.3}) p.drawRect(QRectF(centre.x() - r, centre.y() + band * r, 2 * r, r * 0.16));
  p.setClipping(false);
  p.save();
  p.translate(centre);
  p.rotate(-14);
  p.setPen(QPen(QColor(150, 190, 230, 220), std::max(1.0, r * 0.05)));
  p.setBrush(Qt::NoBrush);
  p.drawArc(orbit, 180 * 16, 180 * 16);
  // The satellite on its orbit.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(235, 240, 255));
  p.drawEllipse(QPointF(r * 2.2, r * 0.52), r * 0.12, r * 0.12);
  p.restore();
  return pixmap;
}

}  // namespace orvane
