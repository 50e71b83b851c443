#include "worksheet/region_trace.h"

#include <algorithm>

namespace oblast {

namespace {

// The grid with a ring of samples outside it on every side, so that every loop closes.
class PaddedGrid {
 public:
  PaddedGrid(const TraceGrid& grid, const RowMembership& rowInside)
      : grid_(grid), width_(grid.columns + 3), height_(grid.rows + 3) {
    states_.assign(static_cast<std::size_t>(width_) * height_, 0);
    std::vector<double> xs(grid.columns + 1);
    for (int u = 0; u <= grid.columns; ++u) xs[u] = X(u + 1);
    std::vector<std::uint8_t> inside(xs.size(), 0);
    for (int v = 0; v <= grid.rows; ++v) {
      std::fill(inside.begin(), inside.end(), 0);
      rowInside(Y(v + 1), xs, inside);
      std::uint8_t* row = &states_[static_cast<std::size_t>(v + 1) * width_ + 1];
      for (int u = 0; u <= grid.columns; ++u) row[u] = inside[u] ? 1 : 0;
    }
  }

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Inside(int u, int v) const { return states_[static_cast<std::size_t>(v) * width_ + u]; }
  bool Padding(int u, int v) const {
    return u == 0 || v == 0 || u == width_ - 1 || v == height_ - 1;
  }
  // Coordinates of a padded sample (the ring lies one cell outside the rectangle).
  double X(int u) const { return grid_.xMin + (grid_.xMax - grid_.xMin) * (u - 1) / grid_.columns; }
  double Y(int v) const { return grid_.yMax - (grid_.yMax - grid_.yMin) * (v - 1) / grid_.rows; }

 private:
  const TraceGrid& grid_;
  int width_;
  int height_;
  std::vector<std::uint8_t> states_;
};

}  // namespace

std::vector<Polyline> TraceRegion(const TraceGrid& grid, const RowMembership& rowInside,
                                  const PointMembership& pointInside, const TraceOptions& options) {
  std::vector<Polyline> loops;
  if (grid.columns < 1 || grid.rows < 1) return loops;
  const PaddedGrid g(grid, rowInside);
  const int w = g.Width();
  const int h = g.Height();
  const std::int64_t verticalBase = static_cast<std::int64_t>(w) * h;

  // Edge ids: the horizontal edge from sample (u, v) to (u + 1, v) is v * w + u; the vertical
  // edge from (u, v) to (u, v + 1) is verticalBase + v * w + u.
  // For each edge where the outline crosses, the edge where its segment in the next cell along
  // the outline crosses (-1: none).
  std::vector<std::int64_t> next(static_cast<std::size_t>(2 * verticalBase), -1);
  std::vector<std::int64_t> starts;
  // A condition that changes at almost every sample (a fine checkerboard) has millions of
  // crossings; past this many tests the remaining points are the middles of their edges.
  std::int64_t testsLeft = options.maxPointTests;

  auto pointOf = [&](std::int64_t edge) {
    const bool vertical = edge >= verticalBase;
    const std::int64_t local = vertical ? edge - verticalBase : edge;
    const int v0 = static_cast<int>(local / w);
    const int u0 = static_cast<int>(local % w);
    const int u1 = vertical ? u0 : u0 + 1;
    const int v1 = vertical ? v0 + 1 : v0;
    PointD in{g.X(u0), g.Y(v0)};
    PointD out{g.X(u1), g.Y(v1)};
    const bool firstInside = g.Inside(u0, v0);
    if (!firstInside) std::swap(in, out);
    // Next to the ring the outline runs along the rectangle's edge, through the sample inside.
    if (g.Padding(u0, v0) || g.Padding(u1, v1)) return in;
    if (!pointInside || testsLeft < options.refineSteps) {
      return PointD{(in.x + out.x) / 2, (in.y + out.y) / 2};
    }
    testsLeft -= options.refineSteps;
    for (int step = 0; step < options.refineSteps; ++step) {
      const PointD mid{(in.x + out.x) / 2, (in.y + out.y) / 2};
      (pointInside(mid.x, mid.y) ? in : out) = mid;
    }
    return PointD{(in.x + out.x) / 2, (in.y + out.y) / 2};
  };

  for (int v = 0; v + 1 < h; ++v) {
    for (int u = 0; u + 1 < w; ++u) {
      const bool a = g.Inside(u, v);
      const bool b = g.Inside(u + 1, v);
      const bool c = g.Inside(u + 1, v + 1);
      const bool d = g.Inside(u, v + 1);
      if (a == b && b == c && c == d) continue;
      // The cell's edges walked round: top (a to b), right (b to c), bottom (c to d), left (d to
      // a). A segment runs from where the walk enters the region to where it next leaves it.
      const std::int64_t edges[4] = {static_cast<std::int64_t>(v) * w + u,
                                     verticalBase + static_cast<std::int64_t>(v) * w + u + 1,
                                     static_cast<std::int64_t>(v + 1) * w + u,
                                     verticalBase + static_cast<std::int64_t>(v) * w + u};
      const bool from[4] = {a, b, c, d};
      const bool to[4] = {b, c, d, a};
      for (int k = 0; k < 4; ++k) {
        if (from[k] || !to[k]) continue;  // not an entry
        int m = (k + 1) % 4;
        while (!(from[m] && !to[m])) m = (m + 1) % 4;
        next[edges[k]] = edges[m];
        starts.push_back(edges[k]);
      }
    }
  }

  std::vector<char> done(next.size(), 0);
  for (const std::int64_t start : starts) {
    if (done[start]) continue;
    Polyline loop;
    std::int64_t edge = start;
    while (edge >= 0 && !done[edge]) {
      done[edge] = 1;
      loop.push_back(pointOf(edge));
      edge = next[edge];
    }
    if (loop.size() < 3) continue;
    loops.push_back(options.simplifyTolerance > 0 ? SimplifyLoop(loop, options.simplifyTolerance)
                                                  : std::move(loop));
  }
  return loops;
}

std::vector<Polyline> TraceRegion(const TraceGrid& grid, const PointMembership& pointInside,
                                  const TraceOptions& options) {
  const RowMembership rows = [&](double y, const std::vector<double>& xs,
                                 std::vector<std::uint8_t>& inside) {
    for (std::size_t j = 0; j < xs.size(); ++j) inside[j] = pointInside(xs[j], y) ? 1 : 0;
  };
  return TraceRegion(grid, rows, pointInside, options);
}

}  // namespace oblast
