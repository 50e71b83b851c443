#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "worksheet/geometry.h"

namespace oblast {

// The rectangle to trace and the number of grid cells across and down it. Samples lie on the
// cell corners, the rectangle's edges included.
struct TraceGrid {
  double xMin = -5;
  double xMax = 5;
  double yMin = -5;
  double yMax = 5;
  int columns = 800;
  int rows = 800;
};

// Membership of one row of samples: inside[j] tells whether (xs[j], y) belongs to the region.
using RowMembership =
    std::function<void(double y, const std::vector<double>& xs, std::vector<std::uint8_t>& inside)>;
// Membership of one point.
using PointMembership = std::function<bool(double x, double y)>;

struct TraceOptions {
  // Halvings of a cell's edge between a sample inside and one outside; the outline's points lie
  // within (cell edge) / 2^(refineSteps + 1) of the region's true edge. Without a point test the
  // point is the edge's middle.
  int refineSteps = 10;
  // The most point tests for the whole outline; beyond them a point is its edge's middle.
  std::int64_t maxPointTests = 400000;
  // Points within this distance of a simplified outline's chord are dropped (0: none).
  double simplifyTolerance = 0;
};

// The outline of the region within the rectangle, by marching squares: closed loops (the first
// point is not repeated at the end), each with the region on the same side, so that the even-odd
// rule fills exactly the region. Where the region reaches the rectangle's edge the loop runs
// along that edge. A cell whose opposite corners alone are inside counts as two separate pieces.
std::vector<Polyline> TraceRegion(const TraceGrid& grid, const RowMembership& rowInside,
                                  const PointMembership& pointInside, const TraceOptions& options);

// The same with a point test alone (it is asked at every sample).
std::vector<Polyline> TraceRegion(const TraceGrid& grid, const PointMembership& pointInside,
                                  const TraceOptions& options);

}  // namespace oblast
