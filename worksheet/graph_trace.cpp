/*
 * Traces a one-variable function over t in [tMin, tMax] as polylines clipped to the value band
 * [vMin, vMax]. Run samples evenly and bisects toward the domain edge wherever samples turn NaN.
 * Connect halves any step whose value jumps by more than the limit, and breaks the line when
 * halving runs out or meets NaN. End clips each finished raw line to the band, splitting it
 * wherever it leaves. TraceGraph then takes the pieces and may simplify each one.
 */
#include "worksheet/graph_trace.h"

#include <algorithm>
#include <cmath>

namespace oblast {

namespace {

class GraphTracer {
 public:
  GraphTracer(const Function1& f, double vMin, double vMax, const GraphTraceOptions& options)
      : f_(f),
        vMin_(vMin),
        vMax_(vMax),
        limit_(options.jumpFraction * (vMax - vMin)),
        maxDepth_(options.maxDepth) {}

  void Run(double tMin, double tMax, int samples) {
    // At least two samples, so the divisor samples - 1 below is never zero.
    samples = std::max(samples, 2);
    double t0 = tMin;
    double v0 = f_(t0);
    if (!std::isnan(v0)) Start(t0, v0);
    for (int i = 1; i < samples; ++i) {
      const double t1 = tMin + (tMax - tMin) * i / (samples - 1);
      const double v1 = f_(t1);
      if (std::isnan(v0) && !std::isnan(v1)) {
        // Entering the domain: start at its edge.
        const auto [te, ve] = DomainEdge(t1, v1, t0);
        Start(te, ve);
        Connect(te, ve, t1, v1, 0);
      } else if (!std::isnan(v0) && std::isnan(v1)) {
        const auto [te, ve] = DomainEdge(t0, v0, t1);
        Connect(t0, v0, te, ve, 0);
        End();
      } else if (!std::isnan(v0)) {
        Connect(t0, v0, t1, v1, 0);
      }
      t0 = t1;
      v0 = v1;
    }
    End();
  }

  std::vector<Polyline> TakeLines() { return std::move(lines_); }

 private:
  // The last defined point between a defined sample and an undefined one.
  std::pair<double, double> DomainEdge(double tIn, double vIn, double tOut) {
    for (int i = 0; i < maxDepth_; ++i) {
      const double tm = (tIn + tOut) / 2;
      // A midpoint equal to an end means the doubles cannot be split further.
      if (tm == tIn || tm == tOut) break;
      const double vm = f_(tm);
      if (std::isnan(vm)) {
        tOut = tm;
      } else {
        tIn = tm;
        vIn = vm;
      }
    }
    return {tIn, vIn};
  }

  bool Above(double v) const { return v > vMax_; }
  bool Below(double v) const { return v < vMin_; }

  void Connect(double t0, double v0, double t1, double v1, int depth) {
    // Both ends beyond the same edge of the band: nothing of it shows, no need to look closer.
    const bool hidden = (Above(v0) && Above(v1)) || (Below(v0) && Below(v1));
    // The limit is jumpFraction of the band. With a band of 0..10 and a fraction of 0.1 it is 1,
    // so a step from 2 to 5 is halved until no piece changes by more than 1.
    if (hidden || std::abs(v1 - v0) <= limit_) {
      Add(t1, v1);
      return;
    }
    const double tm = (t0 + t1) / 2;
    // Break begins a new raw line at t1, so a jump too steep to resolve, such as a pole, leaves a
    // gap instead of a vertical stroke.
    if (depth >= maxDepth_ || tm == t0 || tm == t1) {
      Break(t1, v1);
      return;
    }
    const double vm = f_(tm);
    if (std::isnan(vm)) {
      Break(t1, v1);
      return;
    }
    Connect(t0, v0, tm, vm, depth + 1);
    Connect(tm, vm, t1, v1, depth + 1);
  }

  void Start(double t, double v) {
    // Ending first closes and clips whatever line was open.
    End();
    raw_.push_back({t, v});
  }
  void Add(double t, double v) { raw_.push_back({t, v}); }
  void Break(double t, double v) { Start(t, v); }

  // Cuts the finished raw line to the band.
  void End() {
    if (raw_.size() >= 2) Clip(raw_);
    raw_.clear();
  }

  void Clip(const Polyline& line) {
    Polyline piece;
    auto flush = [&] {
      // A piece of one point draws nothing and is dropped.
      if (piece.size() >= 2) lines_.push_back(std::move(piece));
      piece.clear();
    };
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
      const PointD p = line[i];
      const PointD q = line[i + 1];
      // The part of the segment within the band, as parameters s0..s1 of p + s (q - p).
      double s0 = 0;
      double s1 = 1;
      const double dv = q.y - p.y;
      // A level segment lies wholly inside the band or wholly outside it.
      if (dv == 0) {
        if (Above(p.y) || Below(p.y)) {
          flush();
          continue;
        }
      } else {
        // These are the parameters where the segment meets each edge. For p.y = -5, q.y = 5 and a
        // band of 0..10, dv is 10, a is 0.5 and b is 1.5, giving s0 = 0.5 and s1 = 1.
        double a = (vMin_ - p.y) / dv;
        double b = (vMax_ - p.y) / dv;
        if (a > b) std::swap(a, b);
        s0 = std::max(s0, a);
        s1 = std::min(s1, b);
        if (s0 > s1) {
          flush();
          continue;
        }
      }
      auto at = [&](double s) {
        if (s == 0) return p;
        if (s == 1) return q;
        PointD r{p.x + s * (q.x - p.x), p.y + s * dv};
        // Exactly on the edge, not a rounding error beyond it.
        if (s == (vMin_ - p.y) / dv) r.y = vMin_;
        if (s == (vMax_ - p.y) / dv) r.y = vMax_;
        return r;
      };
      // A new piece starts when the segment enters mid-way or none is open; otherwise p already
      // ends the open piece.
      if (s0 > 0 || piece.empty()) {
        flush();
        piece.push_back(at(s0));
      }
      piece.push_back(at(s1));
      // The segment leaves the band before q, so the piece closes here.
      if (s1 < 1) flush();
    }
    flush();
  }

  const Function1& f_;
  double vMin_;
  double vMax_;
  double limit_;
  int maxDepth_;
  Polyline raw_;
  std::vector<Polyline> lines_;
};

}  // namespace

std::vector<Polyline> TraceGraph(const Function1& f, double tMin, double tMax, double vMin,
                                 double vMax, const GraphTraceOptions& options) {
  GraphTracer tracer(f, vMin, vMax, options);
  tracer.Run(tMin, tMax, options.samples);
  std::vector<Polyline> lines = tracer.TakeLines();
  // A tolerance of zero or less keeps every traced point.
  if (options.simplifyTolerance > 0) {
    for (Polyline& line : lines) line = SimplifyPolyline(line, options.simplifyTolerance);
  }
  return lines;
}

}  // namespace oblast
