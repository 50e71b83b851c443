#pragma once

#include <vector>

namespace oblast {

// Plain plane geometry for the worksheet picture; no toolkit types, so it is tested alone.
struct PointD {
  double x = 0;
  double y = 0;
};
using Polyline = std::vector<PointD>;

// Douglas-Peucker: the polyline with every point dropped that lies within `tolerance` of the
// chord that replaces it. The first and last points stay.
Polyline SimplifyPolyline(const Polyline& line, double tolerance);

// The same for a closed loop (the last point joins the first; it is not repeated).
Polyline SimplifyLoop(const Polyline& loop, double tolerance);

}  // namespace oblast
