// The probing: the lattice over the square (the compiled programs first, exact arithmetic where
// they may be wrong), the lattice lines halved, the task's graphs, and the points exactly on
// the boundaries the conditions draw.
#include "drill/verdict_probe.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "drill/exact_reading.h"
#include "plot/function_line.h"

namespace oblast::drill::probe {

namespace {

using pascal::Answer;

// Doubles in their order as integers, so that "halfway" and "next" work across zero.
std::int64_t OrderedBits(double v) {
  const auto bits = std::bit_cast<std::int64_t>(v);
  return bits < 0 ? std::numeric_limits<std::int64_t>::min() - bits : bits;
}
bool Adjacent(double lo, double hi) { return OrderedBits(hi) - OrderedBits(lo) <= 1; }

std::vector<Graph> CompileGraphs(const std::vector<std::string>& funcs) {
  std::vector<Graph> graphs;
  for (const std::string& typed : funcs) {
    const plot::FunctionLine line = plot::ReadFunctionLine(typed);
    if (line.empty) continue;
    pascal::CompileResult compiled =
        pascal::CompileRealExpression(std::string(line.Expression()), line.Variable());
    if (!compiled.expression) continue;
    auto reading = std::make_shared<const exact::Evaluator>(ExactReading(*compiled.expression));
    graphs.push_back({std::move(compiled.expression), std::move(reading), line.inverse});
  }
  return graphs;
}

// The roots of a polynomial of one variable, degree 1 or 2, that are rational.
std::vector<exact::Rational> RationalRoots(const std::vector<exact::Rational>& c) {
  // c[k] is the coefficient of t^k.
  std::size_t degree = c.size();
  while (degree > 0 && c[degree - 1] == 0) --degree;
  if (degree == 2) return {-c[0] / c[1]};
  if (degree != 3) return {};
  const exact::Rational& a = c[2];
  const exact::Rational& b = c[1];
  const exact::Rational disc = b * b - 4 * a * c[0];
  if (disc < 0) return {};
  const exact::Integer num = boost::multiprecision::numerator(disc);
  const exact::Integer den = boost::multiprecision::denominator(disc);
  const exact::Integer rn = boost::multiprecision::sqrt(num), rd = boost::multiprecision::sqrt(den);
  if (rn * rn != num || rd * rd != den) return {};
  const exact::Rational root(rn, rd);
  return {(-b - root) / (2 * a), (-b + root) / (2 * a)};
}

}  // namespace

Diff Classify(Reply::Kind target, Reply::Kind student) {
  if (target == Reply::Kind::Runtime) {
    // Outside the answer's region: only a yes (or a program that prints otherwise) differs.
    switch (student) {
      case Reply::Kind::Yes:
        return Diff::Extra;
      case Reply::Kind::Silent:
        return Diff::Silent;
      case Reply::Kind::Output:
        return Diff::Output;
      default:
        return Diff::None;
    }
  }
  switch (student) {
    case Reply::Kind::Runtime:
      return Diff::Runtime;
    case Reply::Kind::Silent:
      return Diff::Silent;
    case Reply::Kind::Output:
      return Diff::Output;
    default:
      break;
  }
  const bool inTarget = target == Reply::Kind::Yes;
  const bool inStudent = student == Reply::Kind::Yes;
  if (inTarget == inStudent) return Diff::None;
  return inTarget ? Diff::Missing : Diff::Extra;
}

Counterexample::Kind KindOf(Diff d) {
  switch (d) {
    case Diff::Extra:
      return Counterexample::Kind::Extra;
    case Diff::Runtime:
      return Counterexample::Kind::Runtime;
    case Diff::Silent:
      return Counterexample::Kind::Silent;
    case Diff::Output:
      return Counterexample::Kind::Output;
    default:
      return Counterexample::Kind::Missing;
  }
}

// A row's runs first, then the rows above and below; without branches, as it is asked at
// every point of the lattice.
std::vector<std::uint8_t> SureAnswers(const std::vector<std::uint8_t>& answers, int n,
                                      std::uint8_t stops) {
  const auto w = static_cast<std::size_t>(n);
  const std::size_t size = answers.size();
  std::vector<std::uint8_t> runs(size), sure(size);
  const std::uint8_t* __restrict c = answers.data();
  std::uint8_t* __restrict row = runs.data();
  std::uint8_t* __restrict out = sure.data();
  for (std::size_t i = 0; i < size; i += w) {
    const std::uint8_t* r = c + i;
    std::uint8_t* o = row + i;
    for (std::size_t j = 0; j < w; ++j) o[j] = r[j] != stops;
    for (std::size_t j = 1; j < w; ++j) o[j] &= r[j - 1] == r[j];
    for (std::size_t j = 0; j + 1 < w; ++j) o[j] &= r[j + 1] == r[j];
  }
  for (std::size_t k = 0; k < size; ++k) out[k] = row[k];
  for (std::size_t k = w; k < size; ++k) out[k] &= row[k - w] & (c[k - w] == c[k]);
  for (std::size_t k = 0; k + w < size; ++k) out[k] &= row[k + w] & (c[k + w] == c[k]);
  return sure;
}

int PlacesOf(const exact::Rational& v) {
  if (!exact::IsFiniteDecimal(v)) return 99;
  return exact::DecimalPlaces(v);
}

Prober::Prober(const Membership& target, const Membership& student, const ProbeShape& shape)
    : target_(target), student_(student), range_(std::clamp(shape.range, 1, 1000)) {
  // A lattice of binary steps, so that every whole number, half and quarter inside the
  // square is one of its points, with some 250 to 330 points a side.
  step_ = std::exp2(std::floor(std::log2(2.0 * range_ / 256.0)) + std::clamp(shape.coarser, 0, 4));
  const int n = static_cast<int>(std::lround(2.0 * range_ / step_)) + 1;
  lattice_.resize(n);
  for (int i = 0; i < n; ++i) lattice_[i] = -range_ + i * step_;
  graphs_ = CompileGraphs(shape.funcs);
  // Lines through the numbers written in either text, and through the whole numbers.
  std::vector<exact::Rational> fixed;
  for (int k = -range_; k <= range_ && range_ <= 20; ++k) fixed.emplace_back(k);
  for (const std::string& text : shape.numbers) {
    if (auto v = exact::ParseDecimal(text)) {
      fixed.push_back(*v);
      fixed.push_back(-*v);
    }
  }
  for (const exact::Rational& v : fixed) {
    if (boost::multiprecision::abs(v) <= range_ && fixed_.size() < kMaxFixed &&
        std::find(fixed_.begin(), fixed_.end(), v) == fixed_.end()) {
      fixed_.push_back(v);
      if (boost::multiprecision::denominator(v) != 1) lines_.push_back(v);
    }
  }
  // The decimal points of a curve lie mostly off those lines: lines a tenth apart (a hundredth
  // in a small square) meet them.
  const int per = range_ <= 2 ? 100 : 10;
  if (range_ <= 10) {
    for (int k = -range_ * per; k <= range_ * per; ++k) {
      if (k % per != 0) dense_.emplace_back(exact::Integer(k), exact::Integer(per));
    }
  }
}

Diff Prober::DiffAt(double x, double y) const {
  return Classify(target_.Exact(x, y).kind, student_.Exact(x, y).kind);
}
Diff Prober::DiffAt(const exact::Point& p) const {
  return Classify(target_.Exact(p).kind, student_.Exact(p).kind);
}
bool Prober::Inside(double x, double y) const {
  return std::abs(x) <= range_ && std::abs(y) <= range_ && std::isfinite(x) && std::isfinite(y);
}
bool Prober::Inside(const exact::Rational& x, const exact::Rational& y) const {
  return boost::multiprecision::abs(x) <= range_ && boost::multiprecision::abs(y) <= range_;
}

void Prober::AddCandidate(Class cls, int depth, double x, double y, double radius, Diff diff) {
  candidates_.push_back(
      {cls, depth, exact::FromDouble(x), exact::FromDouble(y), x, y, radius, diff, {}, {}, {}, 0, 0});
}
void Prober::AddCandidate(Class cls, const exact::Point& p, Diff diff) {
  candidates_.push_back({cls, 0, p.x, p.y, p.dx, p.dy, 0, diff, {}, {}, {}, 0, 0});
}

void Prober::ProbeLattice() {
  const std::size_t count = lattice_.size() * lattice_.size();
  const int n = N();
  t_.assign(count, Reply::Kind::No);
  s_.assign(count, Reply::Kind::No);
  std::vector<Diff> diff(count);
  auto exactAt = [&](int i, int j) {
    const std::size_t k = static_cast<std::size_t>(i) * n + j;
    t_[k] = target_.Exact(lattice_[j], lattice_[i]).kind;
    s_[k] = student_.Exact(lattice_[j], lattice_[i]).kind;
    diff[k] = Classify(t_[k], s_[k]);
  };
  if (!target_.FastGrid() || !student_.FastGrid()) {
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) exactAt(i, j);
    }
    ClassifyLattice(diff);
    return;
  }
  // The compiled programs' answers over the lattice first, fast; each program's answer stands
  // where it is sure: it does not stop, and no neighbour answers otherwise (rounding can only
  // move a point across a boundary it lies next to). So a difference over an area is found
  // here, and exact arithmetic is asked of each side only next to its own boundaries and where
  // it stops: a student's condition that stops everywhere costs the task's no exact answers
  // away from the task's boundaries.
  std::vector<std::uint8_t> tc(count), sc(count);
  target_.Grid(lattice_, lattice_, tc);
  student_.Grid(lattice_, lattice_, sc);
  constexpr auto kRuntime = static_cast<std::uint8_t>(Answer::Kind::Runtime);
  const std::vector<std::uint8_t> tSure = SureAnswers(tc, n, kRuntime),
                                  sSure = SureAnswers(sc, n, kRuntime);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const std::size_t k = static_cast<std::size_t>(i) * n + j;
      t_[k] =
          tSure[k] ? static_cast<Reply::Kind>(tc[k]) : target_.Exact(lattice_[j], lattice_[i]).kind;
      s_[k] = sSure[k] ? static_cast<Reply::Kind>(sc[k])
                       : student_.Exact(lattice_[j], lattice_[i]).kind;
      diff[k] = Classify(t_[k], s_[k]);
    }
  }
  ClassifyLattice(diff);
}

// Every lattice point where the two differ becomes a candidate: of an area (a neighbour differs
// the same way) with its depth, the chessboard distance to the nearest point of another kind,
// or of a boundary alone. Rows are y = lattice_[i], columns x = lattice_[j].
void Prober::ClassifyLattice(const std::vector<Diff>& diff) {
  const int n = N();
  std::vector<int> depth(diff.size(), 0);
  auto at = [&](int i, int j) -> std::size_t { return static_cast<std::size_t>(i) * n + j; };
  auto same = [&](int a, int b, Diff own) { return diff[at(a, b)] == own ? depth[at(a, b)] : 0; };
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const Diff own = diff[at(i, j)];
      if (own == Diff::None) continue;
      int d = 1;
      if (i > 0 && j > 0 && j < n - 1) {
        d = 1 + std::min({same(i - 1, j - 1, own), same(i - 1, j, own), same(i - 1, j + 1, own),
                          same(i, j - 1, own)});
      }
      depth[at(i, j)] = d;
    }
  }
  for (int i = n - 1; i >= 0; --i) {
    for (int j = n - 1; j >= 0; --j) {
      const Diff own = diff[at(i, j)];
      if (own == Diff::None) continue;
      int d = 1;
      if (i < n - 1 && j > 0 && j < n - 1) {
        d = 1 + std::min({same(i + 1, j - 1, own), same(i + 1, j, own), same(i + 1, j + 1, own),
                          same(i, j + 1, own)});
      }
      depth[at(i, j)] = std::min(depth[at(i, j)], d);
    }
  }
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const Diff own = diff[at(i, j)];
      if (own == Diff::None) continue;
      auto sameKind = [&](int a, int b) {
        return a >= 0 && b >= 0 && a < n && b < n && diff[at(a, b)] == own;
      };
      const bool area =
          sameKind(i - 1, j) || sameKind(i + 1, j) || sameKind(i, j - 1) || sameKind(i, j + 1);
      const int d = depth[at(i, j)];
      // Of an area, only the points deepest among their neighbours: every part keeps its
      // deepest point, and a difference over the whole square is not a candidate a point.
      bool deepest = true;
      for (int a = i - 1; area && deepest && a <= i + 1; ++a) {
        for (int b = j - 1; deepest && b <= j + 1; ++b) {
          if (sameKind(a, b) && depth[at(a, b)] > d) deepest = false;
        }
      }
      if (!deepest) continue;
      AddCandidate(area ? Class::Area : Class::Boundary, area ? d : 0, lattice_[j], lattice_[i],
                   area ? (d - 1) * step_ : 0, own);
    }
  }
}

// Along every lattice line, each cell where both agree at its two ends but the answers change
// inside: follow the target's change down, asking the student at every step. A disagreement
// met on the way is a difference the lattice did not see: a thin sliver, or a boundary drawn
// with the other comparison.
void Prober::ProbeLines() {
  const int n = N();
  for (int horizontal = 0; horizontal < 2; ++horizontal) {
    for (int line = 0; line < n; ++line) {
      for (int k = 0; k + 1 < n; ++k) {
        const int i0 = horizontal ? line : k, j0 = horizontal ? k : line;
        const int i1 = horizontal ? line : k + 1, j1 = horizontal ? k + 1 : line;
        const Reply::Kind ta = T(i0, j0), tb = T(i1, j1);
        if (ta == tb || ta != S(i0, j0) || tb != S(i1, j1)) continue;
        const double fixed = lattice_[line];
        auto point = [&](double v) {
          return horizontal ? std::pair{v, fixed} : std::pair{fixed, v};
        };
        double lo = lattice_[k], hi = lattice_[k + 1];
        for (int steps = 0; steps < kBisections && !Adjacent(lo, hi); ++steps) {
          const double mid = lo + (hi - lo) / 2;
          const auto [x, y] = point(mid);
          const Reply::Kind t = target_.Exact(x, y).kind;
          const Reply::Kind s = student_.Exact(x, y).kind;
          if (Classify(t, s) != Diff::None) {
            if (++found_ > kMaxFound) return;
            Found(x, y, horizontal != 0, fixed, lattice_[k], lattice_[k + 1], mid);
            break;
          }
          (t == ta ? lo : hi) = mid;
        }
      }
    }
  }
}

// A disagreement at v on a lattice line inside the cell lo..hi: how wide is it along the line?
void Prober::Found(double x, double y, bool horizontal, double fixed, double lo, double hi,
                   double v) {
  const Diff own = DiffAt(x, y);
  auto differs = [&](double w) {
    return horizontal ? DiffAt(w, fixed) == own : DiffAt(fixed, w) == own;
  };
  // The edges of the disagreement around v.
  double a = lo, b = v;
  for (int steps = 0; steps < kBisections && !Adjacent(a, b); ++steps) {
    const double mid = a + (b - a) / 2;
    (differs(mid) ? b : a) = mid;
  }
  const double left = b;
  a = v;
  b = hi;
  for (int steps = 0; steps < kBisections && !Adjacent(a, b); ++steps) {
    const double mid = a + (b - a) / 2;
    (differs(mid) ? a : b) = mid;
  }
  const double right = a;
  const double width = right - left;
  const double centre = left + width / 2;
  const double cx = horizontal ? centre : fixed, cy = horizontal ? fixed : centre;
  if (width > kSliverWidth * range_ && DiffAt(cx, cy) == own) {
    AddCandidate(Class::Sliver, 0, cx, cy, width / 2, own);
    return;
  }
  AddCandidate(Class::Boundary, 0, x, y, 0, own);
}

void Prober::Probe(const exact::Point& p) {
  if (!Inside(p.x, p.y)) return;
  const Reply t = target_.Exact(p);
  const Reply s = student_.Exact(p);
  const Diff own = Classify(t.kind, s.kind);
  if (own != Diff::None) {
    AddCandidate(Class::Boundary, p, own);
    return;
  }
  // Both right here in exact arithmetic: do the compiled programs print differently?
  if (!rounding_ && t.kind != Reply::Kind::Runtime && Inside(p.dx, p.dy)) {
    const Answer ct = target_.At(p.dx, p.dy), cs = student_.At(p.dx, p.dy);
    if (ct.kind != Answer::Kind::Runtime && cs.kind != Answer::Kind::Runtime &&
        ct.kind != cs.kind && PlacesOf(p.x) < 12 && PlacesOf(p.y) < 12) {
      rounding_ = std::pair{p, ct.kind == Answer::Kind::Yes};
    }
  }
}

void Prober::ProbeDouble(double x, double y) {
  if (!Inside(x, y)) return;
  const Diff own = DiffAt(x, y);
  if (own != Diff::None) AddCandidate(Class::Boundary, 0, x, y, 0, own);
}

void Prober::ProbeAround(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  ProbeDouble(x, y);
  ProbeDouble(x, std::nextafter(y, -INFINITY));
  ProbeDouble(x, std::nextafter(y, INFINITY));
  ProbeDouble(std::nextafter(x, -INFINITY), y);
  ProbeDouble(std::nextafter(x, INFINITY), y);
}

namespace {

// The value of a graph at its free coordinate (as the compiled program computes it), or NaN
// where it stops.
double ValueOf(const Graph& g, double v) {
  const pascal::RealValue r =
      g.ofY ? pascal::EvaluateReal(*g.expr, 0, v) : pascal::EvaluateReal(*g.expr, v, 0);
  return r.error == pascal::RuntimeError::None ? r.value : NAN;
}
std::pair<double, double> PointOf(const Graph& g, double v) {
  const double w = ValueOf(g, v);
  return g.ofY ? std::pair{w, v} : std::pair{v, w};
}

}  // namespace

// Points on the task's graphs: exactly on them where the graph's value is a short decimal,
// else the doubles around them; and where two graphs meet.
void Prober::ProbeGraphs() {
  for (const Graph& g : graphs_) {
    for (double v : lattice_) {
      const exact::Point at = exact::Point::Of(v, v);
      if (auto w = g.exact->RationalValue(g.exact->Tree().root, at);
          w && PlacesOf(*w) <= kMaxPlaces) {
        const exact::Rational free = exact::FromDouble(v);
        Probe(g.ofY ? exact::Point::Of(*w, free) : exact::Point::Of(free, *w));
        continue;
      }
      const auto [x, y] = PointOf(g, v);
      ProbeAround(x, y);
    }
  }
  for (std::size_t a = 0; a < graphs_.size(); ++a) {
    for (std::size_t b = a + 1; b < graphs_.size(); ++b) Intersect(graphs_[a], graphs_[b]);
  }
}

void Prober::Intersect(const Graph& g, const Graph& h) {
  // Walk along g by its free coordinate; the gap is h's distance from g's point along h's
  // own free coordinate.
  auto gap = [&](double v) -> double {
    const auto [x, y] = PointOf(g, v);
    if (!std::isfinite(x) || !std::isfinite(y)) return NAN;
    return h.ofY ? x - ValueOf(h, y) : y - ValueOf(h, x);
  };
  double previous = gap(lattice_[0]);
  for (int k = 0; k + 1 < N(); ++k) {
    const double next = gap(lattice_[k + 1]);
    if (std::isfinite(previous) && std::isfinite(next) && previous * next < 0) {
      double lo = lattice_[k], hi = lattice_[k + 1];
      const bool loNegative = previous < 0;
      for (int steps = 0; steps < 64 && !Adjacent(lo, hi); ++steps) {
        const double mid = lo + (hi - lo) / 2;
        const double m = gap(mid);
        if (!std::isfinite(m)) break;
        ((m < 0) == loNegative ? lo : hi) = mid;
      }
      // The meeting point as a short decimal where it is one (1.1 rather than its doubles).
      for (int places = 0; places <= kMaxPlaces; ++places) {
        const exact::Rational r = exact::RoundToPlaces(exact::FromDouble(lo), places);
        if (auto w = g.exact->RationalValue(g.exact->Tree().root, exact::Point::Of(r, r));
            w && PlacesOf(*w) <= kMaxPlaces) {
          const exact::Point p = g.ofY ? exact::Point::Of(*w, r) : exact::Point::Of(r, *w);
          const auto hv = h.exact->RationalValue(h.exact->Tree().root, p);
          if (hv && *hv == (h.ofY ? p.x : p.y)) {
            Probe(p);
            break;
          }
        }
      }
      for (double v : {lo, hi}) {
        const auto [x, y] = PointOf(g, v);
        ProbeAround(x, y);
      }
    }
    previous = next;
  }
}

// The boundaries the conditions draw that are polynomials of x and y (a line, a circle, a
// parabola written with decimals), each once.
void Prober::CollectBoundaries() {
  for (const Membership* m : {&target_, &student_}) {
    for (const exact::Evaluator* reading : m->Readings()) {
      const exact::Expr& e = reading->Tree();
      int comparisons = 0;
      for (int i = 0; i < static_cast<int>(e.nodes.size()); ++i) {
        const exact::Node& n = e.nodes[static_cast<std::size_t>(i)];
        if (n.op < exact::Op::Equal || n.op > exact::Op::GreaterEqual) continue;
        if (++comparisons > kMaxComparisons) break;
        auto g = exact::ComparisonPoly(e, i);
        if (g && std::find(boundaries_.begin(), boundaries_.end(), *g) == boundaries_.end())
          boundaries_.push_back(std::move(*g));
        if (!g) AddCurve(e, n);
      }
    }
  }
}

// A comparison with x or y alone on one side and the other side free of it: a curve whose
// points are written by substituting the free coordinate.
void Prober::AddCurve(const exact::Expr& e, const exact::Node& n) {
  auto bare = [&](int i) {
    while (i >= 0 && e.nodes[static_cast<std::size_t>(i)].op == exact::Op::Identity)
      i = e.nodes[static_cast<std::size_t>(i)].left;
    return i < 0 ? exact::Op::Const : e.nodes[static_cast<std::size_t>(i)].op;
  };
  auto uses = [&](auto&& self, int i, exact::Op variable) -> bool {
    if (i < 0) return false;
    const exact::Node& m = e.nodes[static_cast<std::size_t>(i)];
    return m.op == variable || self(self, m.left, variable) || self(self, m.right, variable);
  };
  for (const auto& [alone, other] : {std::pair{n.left, n.right}, std::pair{n.right, n.left}}) {
    const exact::Op v = bare(alone);
    if ((v == exact::Op::X || v == exact::Op::Y) && !uses(uses, other, v)) {
      curves_.push_back({&e, other, v == exact::Op::X});
      return;
    }
  }
}

// Points exactly on those boundaries, solved exactly along the lines through the whole numbers,
// the numbers written and the dense decimal lines, where the solution is a short decimal.
// There `<` against `<=` shows.
void Prober::ProbeBoundaries() {
  CollectBoundaries();
  for (const exact::Poly& g : boundaries_) {
    for (const auto* values : {&fixed_, &dense_}) {
      for (const exact::Rational& v : *values) {
        for (int freeIsY = 0; freeIsY < 2; ++freeIsY) {
          std::vector<exact::Rational> c = exact::AlongLine(g, v, freeIsY != 0);
          if (c[3] != 0 || c[4] != 0) continue;
          c.resize(3);
          for (const exact::Rational& root : RationalRoots(c)) {
            if (boost::multiprecision::abs(root) > range_ || PlacesOf(root) > kMaxPlaces) continue;
            Probe(freeIsY ? exact::Point::Of(v, root) : exact::Point::Of(root, v));
          }
        }
      }
    }
  }
}

// Lines through the numbers of the conditions, across the lattice and across each other. A
// difference there that also holds a little way off in all four directions is a small part
// of its own; otherwise it is a boundary point like any other.
void Prober::ProbeNumberLines() {
  std::vector<exact::Point> points;
  for (const exact::Rational& c : lines_) {
    for (double v : lattice_) {
      const exact::Rational w = exact::FromDouble(v);
      points.push_back(exact::Point::Of(c, w));
      points.push_back(exact::Point::Of(w, c));
    }
    for (const exact::Rational& d : lines_) points.push_back(exact::Point::Of(c, d));
  }
  const exact::Rational step = exact::FromDouble(kSliverWidth * range_);
  for (const exact::Point& p : points) {
    const Diff own = DiffAt(p);
    if (own == Diff::None) {
      Probe(p);  // for the note on rounding
      continue;
    }
    const bool part = DiffAt(exact::Point::Of(p.x + step, p.y)) == own &&
                      DiffAt(exact::Point::Of(p.x - step, p.y)) == own &&
                      DiffAt(exact::Point::Of(p.x, p.y + step)) == own &&
                      DiffAt(exact::Point::Of(p.x, p.y - step)) == own;
    candidates_.push_back({part ? Class::Sliver : Class::Boundary, 0, p.x, p.y, p.dx, p.dy,
                           part ? kSliverWidth * range_ : 0, own, {}, {}, {}, 0, 0});
  }
}

}  // namespace oblast::drill::probe
