/*
 * Maps picture pixels to points of the plane and writes numbers with a decimal comma and a real
 * minus sign for the window's texts.
 */
#include "ui/frame/picture_point.h"

#include <cmath>

namespace oblast {

PicturePoint PointAtPixel(const plot::PlotState& state, QPoint pixel) {
  // k is pixels per unit: OriginX over the range. OriginX 200 and XMin −5 give k = 40, so pixel x
  // 240 is x = 1. The y axis grows upward, hence OriginY − pixel.y.
  const engine::Real6 k = engine::Real6::FromExtended(state.OriginX / -state.XMin.Ext());
  return {engine::Real6::FromExtended(static_cast<long double>(pixel.x() - state.OriginX) / k.Ext()),
          engine::Real6::FromExtended(static_cast<long double>(state.OriginY - pixel.y()) / k.Ext())};
}

QString NumberText(double value) {
  // Infinities and NaN skip the fixed-point formatting.
  if (!std::isfinite(value)) return QString::number(value);
  QString text = QString::number(value, 'f', 3);
  if (text.contains(QLatin1Char('.'))) {
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  }
  // A tiny negative such as −0.0001 rounds to "-0.000" and trims to "-0", which is shown as plain
  // "0".
  if (text == QStringLiteral("-0")) text = QStringLiteral("0");
  text.replace(QLatin1Char('.'), QLatin1Char(','));
  text.replace(QLatin1Char('-'), QChar(0x2212));
  return text;
}

QString ValueText(double value) {
  QString text = QString::number(value, 'g', 7);
  text.replace(QLatin1Char('.'), QLatin1Char(','));
  text.replace(QLatin1Char('-'), QChar(0x2212));
  return text;
}

QString CoordinatesText(const PicturePoint& point) {
  return QStringLiteral("x = %1  y = %2")
      .arg(NumberText(point.x.Value()), NumberText(point.y.Value()));
}

}  // namespace oblast
