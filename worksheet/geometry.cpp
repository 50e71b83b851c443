#include "worksheet/geometry.h"

#include <cmath>
#include <cstddef>

namespace oblast {

namespace {

double DistanceToChord(const PointD& p, const PointD& a, const PointD& b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length = std::hypot(dx, dy);
  if (length == 0) return std::hypot(p.x - a.x, p.y - a.y);
  return std::abs(dx * (p.y - a.y) - dy * (p.x - a.x)) / length;
}

// Marks the points of line[first..last] to keep; an explicit stack, as a traced outline can have
// hundreds of thousands of points.
void MarkKept(const Polyline& line, std::size_t first, std::size_t last, double tolerance,
              std::vector<char>& keep) {
  std::vector<std::pair<std::size_t, std::size_t>> stack{{first, last}};
  while (!stack.empty()) {
    const auto [a, b] = stack.back();
    stack.pop_back();
    if (b <= a + 1) continue;
    double worst = -1;
    std::size_t worstAt = a;
    for (std::size_t i = a + 1; i < b; ++i) {
      const double d = DistanceToChord(line[i], line[a], line[b]);
      if (d > worst) {
        worst = d;
        worstAt = i;
      }
    }
    if (worst > tolerance) {
      keep[worstAt] = 1;
      stack.push_back({a, worstAt});
      stack.push_back({worstAt, b});
    }
  }
}

}  // namespace

Polyline SimplifyPolyline(const Polyline& line, double tolerance) {
  if (line.size() <= 2) return line;
  std::vector<char> keep(line.size(), 0);
  keep.front() = keep.back() = 1;
  MarkKept(line, 0, line.size() - 1, tolerance, keep);
  Polyline out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (keep[i]) out.push_back(line[i]);
  }
  return out;
}

Polyline SimplifyLoop(const Polyline& loop, double tolerance) {
  if (loop.size() <= 3) return loop;
  // Split the loop at its first point and at the point farthest from it, and simplify both
  // halves as open lines: both split points are kept.
  std::size_t far = 0;
  double farthest = -1;
  for (std::size_t i = 1; i < loop.size(); ++i) {
    const double d = std::hypot(loop[i].x - loop[0].x, loop[i].y - loop[0].y);
    if (d > farthest) {
      farthest = d;
      far = i;
    }
  }
  Polyline closed = loop;
  closed.push_back(loop.front());
  std::vector<char> keep(closed.size(), 0);
  keep[0] = keep[far] = keep.back() = 1;
  MarkKept(closed, 0, far, tolerance, keep);
  MarkKept(closed, far, closed.size() - 1, tolerance, keep);
  Polyline out;
  for (std::size_t i = 0; i + 1 < closed.size(); ++i) {
    if (keep[i]) out.push_back(closed[i]);
  }
  return out;
}

}  // namespace oblast
