#pragma once

#include <QPoint>
#include <QString>

#include "core/core.h"

namespace oblast {

// The point of the plane that a pixel of the picture stands for, computed exactly as the region
// fill computes it, so that what the window says about a pixel is what the fill did there.
struct PicturePoint {
  engine::Real6 x;
  engine::Real6 y;
};
PicturePoint PointAtPixel(const plot::PlotState& state, QPoint pixel);
// The picture pixel under a position on the paint box.
QPoint PixelUnder(QPointF position);

// A number as a Russian reader writes it: decimal comma, a real minus sign, at most three
// decimals and no trailing zeros ("0,75", "−1,25", "2").
QString NumberText(double value);
// A computed value, to seven significant digits, written the same way ("1,75", "−2,5e+12").
QString ValueText(double value);
// "x = 0,75  y = −1,25"
QString CoordinatesText(const PicturePoint& point);

}  // namespace oblast
