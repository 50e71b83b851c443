/*
 * Draws the help glyph: a shaded, outlined disc, then a bold question mark turned into a path and
 * centred by its bounds.
 */
#include "ui/window/help_glyph.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include "ui/window/fonts.h"

namespace oblast {

QPixmap HelpGlyph(qreal devicePixelRatio) {
  constexpr int kSide = 20;
  // Backing pixels scale with the ratio (2 gives 40 x 40), while painting keeps 20 x 20
  // coordinates.
  QPixmap pixmap(QSize(kSide, kSide) * devicePixelRatio);
  pixmap.setDevicePixelRatio(devicePixelRatio);
  pixmap.fill(Qt::transparent);

  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  QRadialGradient shade(QPointF(7, 6), 13);
  shade.setColorAt(0.0, QColor(0x4d, 0x8d, 0xff));
  shade.setColorAt(1.0, QColor(0x00, 0x2f, 0xb8));
  painter.setPen(QPen(QColor(0x00, 0x22, 0x88), 1));
  painter.setBrush(shade);
  painter.drawEllipse(QRectF(0.5, 0.5, kSide - 1, kSide - 1));

  QFont font(kSansFamily);
  font.setStyleHint(QFont::SansSerif);
  font.setBold(true);
  font.setPixelSize(15);
  QPainterPath mark;
  mark.addText(0, 0, font, QStringLiteral("?"));
  const QRectF bounds = mark.boundingRect();
  // Centring the path's bounds puts the mark's ink, not its text box, mid-disc.
  mark.translate(kSide / 2.0 - bounds.center().x(), kSide / 2.0 - bounds.center().y());
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  painter.drawPath(mark);
  return pixmap;
}

}  // namespace oblast
