/*
 * Cuts the region's loops with the lines x + y = k·spacing, sorts each line's crossings by t and
 * joins them in pairs (first to second, third to fourth, and so on), which is the even-odd rule.
 */
#include "worksheet/hatch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace oblast {

std::vector<Segment> HatchSegments(const std::vector<Polyline>& loops, double spacing) {
  std::vector<Segment> segments;
  // Zero, negative or NaN spacing gives no segments.
  if (!(spacing > 0)) return segments;
  // A hatch line is x + y = c; along it, t = x - y places a point.
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  for (const Polyline& loop : loops) {
    for (const PointD& p : loop) {
      low = std::min(low, p.x + p.y);
      high = std::max(high, p.x + p.y);
    }
  }
  // With no points, low stays infinite and nothing is hatched.
  if (!(low <= high)) return segments;
  std::vector<double> ts;
  for (double k = std::ceil(low / spacing); k * spacing <= high; k += 1) {
    const double c = k * spacing;
    ts.clear();
    for (const Polyline& loop : loops) {
      const std::size_t n = loop.size();
      for (std::size_t i = 0; i < n; ++i) {
        const PointD& p = loop[i];
        const PointD& q = loop[(i + 1) % n];
        const double sp = p.x + p.y - c;
        const double sq = q.x + q.y - c;
        // Half-open, so that a line through a vertex counts it once.
        if ((sp < 0) == (sq < 0)) continue;
        // s is where x + y reaches c along p→q.
        const double s = sp / (sp - sq);
        ts.push_back((p.x + s * (q.x - p.x)) - (p.y + s * (q.y - p.y)));
      }
    }
    std::sort(ts.begin(), ts.end());
    for (std::size_t i = 0; i + 1 < ts.size(); i += 2) {
      if (ts[i + 1] - ts[i] <= 0) continue;
      // The inverse of c = x + y, t = x - y: c = 4, t = 2 gives (3, 1).
      segments.push_back({PointD{(c + ts[i]) / 2, (c - ts[i]) / 2},
                          PointD{(c + ts[i + 1]) / 2, (c - ts[i + 1]) / 2}});
    }
  }
  return segments;
}

}  // namespace oblast
