#pragma once

#include <utility>
#include <vector>

#include "worksheet/geometry.h"

namespace oblast {

using Segment = std::pair<PointD, PointD>;

// The hatching of a region given by its outline loops (even-odd rule), in page coordinates (y
// grows downwards): parallel lines rising to the right at 45 degrees, `spacing` apart across them
// (measured along the axes), each cut to the pieces that lie inside. The lines sit at fixed
// places of the page, so neighbouring regions hatch as one.
std::vector<Segment> HatchSegments(const std::vector<Polyline>& loops, double spacing);

}  // namespace oblast
