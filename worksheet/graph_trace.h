#pragma once

#include <functional>
#include <vector>

#include "worksheet/geometry.h"

namespace oblast {

// A function of one variable: NaN where it is undefined.
using Function1 = std::function<double(double)>;

struct GraphTraceOptions {
  int samples = 2000;  // evenly spaced samples over the whole span, both ends included
  // Neighbouring samples further apart than this fraction of the band are halved until they are
  // close; where halving never brings them close (a pole, a jump) the graph is broken.
  double jumpFraction = 0.02;
  int maxDepth = 40;
  double simplifyTolerance = 0;  // in the units of the band
};

// The graph of v = f(t) for t in tMin..tMax, cut to the band vMin <= v <= vMax: polylines of
// points (t, v). The graph is broken where f is undefined (ending at the edge of its domain, found
// by halving) and where it jumps; a piece that leaves the band ends on its edge.
std::vector<Polyline> TraceGraph(const Function1& f, double tMin, double tMax, double vMin,
                                 double vMax, const GraphTraceOptions& options);

}  // namespace oblast
