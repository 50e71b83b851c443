#include "drill/verdict.h"

#include <map>

#include "drill/exact_reading.h"
#include "pascal/compiled.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "plot/function_line.h"

namespace oblast::drill {

namespace {

using pascal::Answer;

// The difference at one point, from the two replies. A point where the task's own answer stops
// is not judged: the task says nothing there, and the student cannot be blamed.
enum class Diff : std::uint8_t { None, Missing, Extra, Runtime, Silent, Output };

Diff Classify(Reply::Kind target, Reply::Kind student) {
  if (target == Reply::Kind::Runtime) return Diff::None;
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

// Doubles in their order as integers, so that "halfway" and "next" work across zero.
std::int64_t OrderedBits(double v) {
  const auto bits = std::bit_cast<std::int64_t>(v);
  return bits < 0 ? std::numeric_limits<std::int64_t>::min() - bits : bits;
}
bool Adjacent(double lo, double hi) {
  return OrderedBits(hi) - OrderedBits(lo) <= 1;
}

// The order of telling: a point well inside a difference, then a point of a thin sliver, then
// a point of a boundary alone.
enum class Class : std::uint8_t { Area = 0, Sliver = 1, Boundary = 2 };

// A point where the two differ, exactly.
struct Candidate {
  Class cls;
  int depthBucket;  // larger is deeper inside its part
  exact::Rational x, y;
  double dx, dy;
  double radius;  // how far around it the same difference surely extends (lattice steps)
  Diff diff;
};

// A polynomial in x and y with exact coefficients: (power of x, power of y) -> coefficient.
using Poly = std::map<std::pair<int, int>, exact::Rational>;
constexpr int kMaxDegree = 4;

Poly Times(const Poly& a, const Poly& b, bool& ok) {
  Poly out;
  for (const auto& [pa, ca] : a) {
    for (const auto& [pb, cb] : b) {
      const std::pair<int, int> p{pa.first + pb.first, pa.second + pb.second};
      if (p.first + p.second > kMaxDegree) {
        ok = false;
        return {};
      }
      out[p] += ca * cb;
    }
  }
  return out;
}

// The polynomial a node computes, where it is one (+ - * on x, y and numbers, sqr, division
// by a number); nullopt otherwise.
std::optional<Poly> PolyOf(const exact::Expr& e, int i, int& budget) {
  if (--budget < 0) return std::nullopt;
  const exact::Node& n = e.nodes[static_cast<std::size_t>(i)];
  switch (n.op) {
    case exact::Op::Const:
      if (n.type == exact::Type::Boolean) return std::nullopt;
      return Poly{{{0, 0}, n.value}};
    case exact::Op::X:
      return Poly{{{1, 0}, exact::Rational(1)}};
    case exact::Op::Y:
      return Poly{{{0, 1}, exact::Rational(1)}};
    case exact::Op::Identity:
      return PolyOf(e, n.left, budget);
    case exact::Op::Negate: {
      auto a = PolyOf(e, n.left, budget);
      if (!a) return a;
      for (auto& [p, c] : *a) c = -c;
      return a;
    }
    case exact::Op::Add:
    case exact::Op::Subtract: {
      auto a = PolyOf(e, n.left, budget);
      auto b = a ? PolyOf(e, n.right, budget) : std::nullopt;
      if (!b) return std::nullopt;
      for (const auto& [p, c] : *b) (*a)[p] += n.op == exact::Op::Add ? c : exact::Rational(-c);
      return a;
    }
    case exact::Op::Multiply:
    case exact::Op::Sqr: {
      auto a = PolyOf(e, n.left, budget);
      auto b = !a ? std::nullopt : n.op == exact::Op::Sqr ? a : PolyOf(e, n.right, budget);
      if (!b) return std::nullopt;
      bool ok = true;
      Poly r = Times(*a, *b, ok);
      if (!ok) return std::nullopt;
      return r;
    }
    case exact::Op::Divide: {
      auto a = PolyOf(e, n.left, budget);
      auto b = a ? PolyOf(e, n.right, budget) : std::nullopt;
      if (!b) return std::nullopt;
      exact::Rational d = 0;
      for (const auto& [p, c] : *b) {
        if (c == 0) continue;
        if (p != std::pair{0, 0}) return std::nullopt;
        d = c;
      }
      if (d == 0) return std::nullopt;
      for (auto& [p, c] : *a) c /= d;
      return a;
    }
    default:
      return std::nullopt;
  }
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

// A function line of the task for probing: `y=EXPR`, `x=EXPR` or a bare expression of x.
struct Graph {
  std::shared_ptr<const pascal::CompiledExpression> expr;
  std::shared_ptr<const exact::Evaluator> exact;
  bool ofY;  // x = g(y)
};

std::vector<Graph> CompileGraphs(const std::vector<std::string>& funcs) {
  std::vector<Graph> graphs;
  for (const std::string& typed : funcs) {
    const FunctionLine line = ReadFunctionLine(typed);
    if (line.empty) continue;
    pascal::CompileResult compiled =
        pascal::CompileRealExpression(std::string(line.Expression()), line.Variable());
    if (!compiled.expression) continue;
    auto reading = std::make_shared<const exact::Evaluator>(ExactReading(*compiled.expression));
    graphs.push_back({std::move(compiled.expression), std::move(reading), line.inverse});
  }
  return graphs;
}

// The decimal places a coordinate needs, 99 when it is not a short decimal.
int PlacesOf(const exact::Rational& v) {
  if (!exact::IsFiniteDecimal(v)) return 99;
  return exact::DecimalPlaces(v);
}

class Prober {
 public:
  Prober(const TMembership& target, const TMembership& student, const TProbeShape& shape)
      : target_(target), student_(student), range_(std::clamp(shape.range, 1, 1000)) {
    // A lattice of binary steps, so that every whole number, half and quarter inside the
    // square is one of its points, with some 250 to 330 points a side.
    step_ =
        std::exp2(std::floor(std::log2(2.0 * range_ / 256.0)) + std::clamp(shape.coarser, 0, 4));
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
  }

  Verdict Run() {
    ProbeLattice();
    ProbeLines();
    ProbeGraphs();
    ProbeBoundaries();
    ProbeNumberLines();
    return Choose();
  }

 private:
  int N() const { return static_cast<int>(lattice_.size()); }
  Reply::Kind& T(int i, int j) { return t_[static_cast<std::size_t>(i) * N() + j]; }
  Reply::Kind& S(int i, int j) { return s_[static_cast<std::size_t>(i) * N() + j]; }

  Diff DiffAt(double x, double y) const {
    return Classify(target_.Exact(x, y).kind, student_.Exact(x, y).kind);
  }
  Diff DiffAt(const exact::Point& p) const {
    return Classify(target_.Exact(p).kind, student_.Exact(p).kind);
  }
  bool Inside(double x, double y) const {
    return std::abs(x) <= range_ && std::abs(y) <= range_ && std::isfinite(x) && std::isfinite(y);
  }
  bool Inside(const exact::Rational& x, const exact::Rational& y) const {
    return boost::multiprecision::abs(x) <= range_ && boost::multiprecision::abs(y) <= range_;
  }

  void AddCandidate(Class cls, int depth, double x, double y, double radius, Diff diff) {
    candidates_.push_back({cls, depth, exact::FromDouble(x), exact::FromDouble(y), x, y, radius,
                           diff});
  }
  void AddCandidate(Class cls, const exact::Point& p, Diff diff) {
    candidates_.push_back({cls, 0, p.x, p.y, p.dx, p.dy, 0, diff});
  }

  void ProbeLattice() {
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
    } else {
      // The compiled programs' answers over the lattice first, fast; they stand where they are
      // sure: both agree, neither stops, and no neighbour answers otherwise (rounding can only
      // move a point across a boundary it lies next to). Everywhere else exact arithmetic.
      std::vector<std::uint8_t> tc(count), sc(count);
      target_.Grid(lattice_, lattice_, tc);
      student_.Grid(lattice_, lattice_, sc);
      constexpr auto kRuntime = static_cast<std::uint8_t>(Answer::Kind::Runtime);
      auto at = [&](int i, int j) { return static_cast<std::size_t>(i) * n + j; };
      for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
          const std::size_t k = at(i, j);
          bool sure = tc[k] == sc[k] && tc[k] != kRuntime;
          for (int a = std::max(0, i - 1); sure && a <= std::min(n - 1, i + 1); ++a) {
            for (int b = std::max(0, j - 1); sure && b <= std::min(n - 1, j + 1); ++b) {
              if (tc[at(a, b)] != tc[k] || sc[at(a, b)] != sc[k]) sure = false;
            }
          }
          if (sure) {
            t_[k] = s_[k] = static_cast<Reply::Kind>(tc[k]);
            diff[k] = Diff::None;
          } else {
            exactAt(i, j);
          }
        }
      }
    }
    // Rows are y = lattice_[i], columns x = lattice_[j]. Depth: chessboard distance to the
    // nearest point of another kind (or to the outside of the square).
    std::vector<int> depth(count, 0);
    auto at = [&](int i, int j) -> std::size_t { return static_cast<std::size_t>(i) * n + j; };
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        if (diff[at(i, j)] == Diff::None) continue;
        int d = 1;
        if (i > 0 && j > 0 && j < n - 1) {
          const Diff own = diff[at(i, j)];
          auto same = [&](int a, int b) { return diff[at(a, b)] == own ? depth[at(a, b)] : 0; };
          d = 1 + std::min({same(i - 1, j - 1), same(i - 1, j), same(i - 1, j + 1),
                            j > 0 ? same(i, j - 1) : 0});
        }
        depth[at(i, j)] = d;
      }
    }
    for (int i = n - 1; i >= 0; --i) {
      for (int j = n - 1; j >= 0; --j) {
        if (diff[at(i, j)] == Diff::None) continue;
        const Diff own = diff[at(i, j)];
        int d = 1;
        if (i < n - 1 && j > 0 && j < n - 1) {
          auto same = [&](int a, int b) { return diff[at(a, b)] == own ? depth[at(a, b)] : 0; };
          d = 1 +
              std::min({same(i + 1, j - 1), same(i + 1, j), same(i + 1, j + 1), same(i, j + 1)});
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
        AddCandidate(area ? Class::Area : Class::Boundary, area ? d : 0, lattice_[j], lattice_[i],
                     area ? (d - 1) * step_ : 0, own);
      }
    }
  }

  // Along every lattice line, each cell where both agree at its two ends but the answers change
  // inside: follow the target's change down, asking the student at every step. A disagreement
  // met on the way is a difference the lattice did not see: a thin sliver, or a boundary drawn
  // with the other comparison.
  void ProbeLines() {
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
  void Found(double x, double y, bool horizontal, double fixed, double lo, double hi, double v) {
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

  void Probe(const exact::Point& p) {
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
  void ProbeDouble(double x, double y) {
    if (!Inside(x, y)) return;
    const Diff own = DiffAt(x, y);
    if (own != Diff::None) AddCandidate(Class::Boundary, 0, x, y, 0, own);
  }
  void ProbeAround(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    ProbeDouble(x, y);
    ProbeDouble(x, std::nextafter(y, -INFINITY));
    ProbeDouble(x, std::nextafter(y, INFINITY));
    ProbeDouble(std::nextafter(x, -INFINITY), y);
    ProbeDouble(std::nextafter(x, INFINITY), y);
  }

  // Points on the task's graphs: exactly on them where the graph's value is a short decimal,
  // else the doubles around them; and where two graphs meet.
  void ProbeGraphs() {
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

  // The value of a graph at its free coordinate (as the compiled program computes it), or NaN
  // where it stops.
  static double ValueOf(const Graph& g, double v) {
    const pascal::RealValue r =
        g.ofY ? pascal::EvaluateReal(*g.expr, 0, v) : pascal::EvaluateReal(*g.expr, v, 0);
    return r.error == pascal::RuntimeError::None ? r.value : NAN;
  }
  static std::pair<double, double> PointOf(const Graph& g, double v) {
    const double w = ValueOf(g, v);
    return g.ofY ? std::pair{w, v} : std::pair{v, w};
  }

  void Intersect(const Graph& g, const Graph& h) {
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
          const auto [x, y] = PointOf(g, exact::ToDouble(r));
          (void)x;
          (void)y;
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

  // Points exactly on the boundaries the conditions draw: every comparison of two polynomials
  // of x and y (a line, a circle, a parabola written with decimals), solved exactly along the
  // lines through the whole numbers and the numbers written, where the solution is a short
  // decimal. There `<` against `<=` shows.
  void ProbeBoundaries() {
    std::vector<Poly> boundaries;
    for (const TMembership* m : {&target_, &student_}) {
      for (const exact::Evaluator* reading : m->Readings()) {
        const exact::Expr& e = reading->Tree();
        int comparisons = 0;
        for (const exact::Node& n : e.nodes) {
          if (n.op < exact::Op::Equal || n.op > exact::Op::GreaterEqual || n.left < 0 ||
              e.nodes[static_cast<std::size_t>(n.left)].type == exact::Type::Boolean)
            continue;
          if (++comparisons > kMaxComparisons) break;
          int budget = 256;
          auto l = PolyOf(e, n.left, budget);
          auto r = l ? PolyOf(e, n.right, budget) : std::nullopt;
          if (!r) continue;
          for (const auto& [p, c] : *r) (*l)[p] -= c;
          std::erase_if(*l, [](const auto& term) { return term.second == 0; });
          if (l->empty() || std::find(boundaries.begin(), boundaries.end(), *l) != boundaries.end())
            continue;
          boundaries.push_back(std::move(*l));
        }
      }
    }
    for (const Poly& g : boundaries) {
      for (const exact::Rational& v : fixed_) {
        for (int freeIsY = 0; freeIsY < 2; ++freeIsY) {
          // g at x = v (free y) or at y = v (free x), as coefficients of the free variable.
          std::vector<exact::Rational> c(kMaxDegree + 1);
          for (const auto& [p, coefficient] : g) {
            const int fixedPower = freeIsY ? p.first : p.second;
            const int freePower = freeIsY ? p.second : p.first;
            exact::Rational term = coefficient;
            for (int k = 0; k < fixedPower; ++k) term *= v;
            c[static_cast<std::size_t>(freePower)] += term;
          }
          for (std::size_t k = 3; k < c.size(); ++k) {
            if (c[k] != 0) c.clear();
          }
          if (c.empty()) continue;
          c.resize(3);
          for (const exact::Rational& root : RationalRoots(c)) {
            if (boost::multiprecision::abs(root) > range_ || PlacesOf(root) > kMaxPlaces) continue;
            Probe(freeIsY ? exact::Point::Of(v, root) : exact::Point::Of(root, v));
          }
        }
      }
    }
  }

  // Lines through the numbers of the conditions, across the lattice and across each other. A
  // difference there that also holds a little way off in all four directions is a small part
  // of its own; otherwise it is a boundary point like any other.
  void ProbeNumberLines() {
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
                             part ? kSliverWidth * range_ : 0, own});
    }
  }

  // The simplest decimal point near a candidate where the two still differ: fewest decimal
  // places, then nearest the candidate (the middle of its part).
  std::optional<std::pair<exact::Point, Diff>> Simplest(const Candidate& c) const {
    const exact::Rational radius = exact::FromDouble(c.radius);
    for (int places = 0; places <= kMaxPlaces; ++places) {
      const exact::Rational unit(exact::Integer(1), exact::PowerOfTen(places));
      const exact::Rational rx = exact::RoundToPlaces(c.x, places);
      const exact::Rational ry = exact::RoundToPlaces(c.y, places);
      // The grid points of this many places nearest the candidate, nearest first.
      std::vector<std::pair<exact::Rational, exact::Point>> near;
      for (int a = -1; a <= 1; ++a) {
        for (int b = -1; b <= 1; ++b) {
          const exact::Rational x = rx + a * unit, y = ry + b * unit;
          const exact::Rational ex = boost::multiprecision::abs(x - c.x);
          const exact::Rational ey = boost::multiprecision::abs(y - c.y);
          if (!(x == c.x && y == c.y) && (ex > radius || ey > radius)) continue;
          if (!Inside(x, y)) continue;
          near.emplace_back(ex * ex + ey * ey, exact::Point::Of(x, y));
        }
      }
      std::sort(near.begin(), near.end(),
                [](const auto& a, const auto& b) { return a.first < b.first; });
      for (const auto& [distance, p] : near) {
        const Diff d = DiffAt(p);
        if (d != Diff::None) return std::pair{p, d};
      }
    }
    // The candidate itself, written out in full (a double is a finite decimal): told only when
    // no short decimal shows a difference.
    if (!allowLong_) return std::nullopt;
    const Diff d = DiffAt(exact::Point::Of(c.x, c.y));
    if (d == Diff::None || !exact::IsFiniteDecimal(c.x) || !exact::IsFiniteDecimal(c.y))
      return std::nullopt;
    return std::pair{exact::Point::Of(c.x, c.y), d};
  }

  static int Places(const exact::Point& p) { return std::max(PlacesOf(p.x), PlacesOf(p.y)); }

  Verdict Choose() {
    if (!allowLong_) SortCandidates();
    return Tell();
  }

  void SortCandidates() {
    // Depth counts in quarters of the deepest: every point at least three quarters as deep as
    // the deepest is "well inside".
    int deepest = 1;
    for (const Candidate& c : candidates_) deepest = std::max(deepest, c.depthBucket);
    for (Candidate& c : candidates_) c.depthBucket = std::min(3, 4 * c.depthBucket / deepest);
    std::stable_sort(candidates_.begin(), candidates_.end(),
                     [](const Candidate& a, const Candidate& b) {
                       if (a.cls != b.cls) return a.cls < b.cls;
                       if (a.depthBucket != b.depthBucket) return a.depthBucket > b.depthBucket;
                       const int pa = std::max(PlacesOf(a.x), PlacesOf(a.y));
                       const int pb = std::max(PlacesOf(b.x), PlacesOf(b.y));
                       if (pa != pb) return pa < pb;
                       // Nearer the middle of the picture, where the eye looks first.
                       const double da = std::abs(a.dx) + std::abs(a.dy);
                       const double db = std::abs(b.dx) + std::abs(b.dy);
                       if (da != db) return da < db;
                       if (a.dx != b.dx) return a.dx > b.dx;
                       return a.dy > b.dy;
                     });
  }

  Verdict Tell() {
    Verdict verdict;
    // Different parts of the difference rather than five neighbours of one point.
    const double apart = range_ / 4.0;
    auto nearChosen = [&](double x, double y) {
      for (const Counterexample& e : verdict.examples) {
        if (std::hypot(e.x - x, e.y - y) < apart) return true;
      }
      return false;
    };
    std::size_t next = 0;
    while (verdict.examples.size() < kMaxCounterexamples && next < candidates_.size()) {
      // One standing (class and depth) at a time: a candidate of each part, made as simple as
      // it goes; the simplest are told first.
      const Candidate& lead = candidates_[next];
      const Class cls = lead.cls;
      const int bucket = lead.depthBucket;
      std::vector<const Candidate*> tried;
      std::vector<std::pair<exact::Point, Diff>> simple;
      for (; next < candidates_.size(); ++next) {
        const Candidate& c = candidates_[next];
        if (c.cls != cls || c.depthBucket != bucket) break;
        if (nearChosen(c.dx, c.dy) || tried.size() >= kSimplify) continue;
        bool near = false;
        for (const Candidate* t : tried) {
          if (std::hypot(t->dx - c.dx, t->dy - c.dy) < apart) near = true;
        }
        if (near) continue;
        tried.push_back(&c);
        if (auto s = Simplest(c)) simple.push_back(std::move(*s));
      }
      std::stable_sort(simple.begin(), simple.end(), [](const auto& a, const auto& b) {
        return Places(a.first) < Places(b.first);
      });
      for (const auto& [p, diff] : simple) {
        if (verdict.examples.size() >= kMaxCounterexamples) break;
        if (nearChosen(p.dx, p.dy)) continue;
        const Reply s = student_.Exact(p);
        Counterexample e;
        e.kind = KindOf(diff);
        e.x = p.dx;
        e.y = p.dy;
        e.xText = exact::DecimalText(p.x);
        e.yText = exact::DecimalText(p.y);
        e.error = diff == Diff::Runtime ? s.error : pascal::RuntimeError::None;
        if (diff == Diff::Output) e.written = s.text;
        verdict.examples.push_back(std::move(e));
      }
    }
    if (verdict.examples.empty() && !candidates_.empty() && !allowLong_) {
      allowLong_ = true;
      return Tell();
    }
    verdict.kind = verdict.examples.empty() ? Verdict::Kind::Correct : Verdict::Kind::Wrong;
    if (rounding_) verdict.notes.push_back(RoundingNote(rounding_->first, rounding_->second));
    return verdict;
  }

  // The decimals of either text that a computer stores inexactly (0.2, 1.1).
  std::vector<std::string> InexactNumbers() const {
    std::vector<std::string> out;
    for (const TMembership* m : {&target_, &student_}) {
      for (const exact::Evaluator* reading : m->Readings()) {
        for (const exact::Node& n : reading->Tree().nodes) {
          if (n.op != exact::Op::Const || n.type != exact::Type::Real ||
              !exact::IsFiniteDecimal(n.value) ||
              exact::FromDouble(exact::ToDouble(n.value)) == n.value)
            continue;
          const std::string text = RussianDecimal(exact::DecimalText(boost::multiprecision::abs(n.value)));
          if (std::find(out.begin(), out.end(), text) == out.end() && out.size() < 3)
            out.push_back(text);
        }
      }
    }
    return out;
  }

  std::string RoundingNote(const exact::Point& p, bool targetSaysYes) const {
    const std::string yes = "«принадлежит»", no = "«не принадлежит»";
    const std::vector<std::string> inexact = InexactNumbers();
    std::string numbers;
    for (std::size_t k = 0; k < inexact.size(); ++k)
      numbers += (k == 0 ? "" : k + 1 == inexact.size() ? " и " : ", ") + inexact[k];
    return "в точке (" + RussianDecimal(exact::DecimalText(p.x)) + "; " +
           RussianDecimal(exact::DecimalText(p.y)) +
           ") программа с ответом задачи выводит " + (targetSaysYes ? yes : no) +
           ", а программа с вашим условием — " + (targetSaysYes ? no : yes) +
           ": точка лежит на границе, а " +
           (inexact.empty()       ? std::string("десятичные дроби хранятся")
            : inexact.size() > 1 ? "числа " + numbers + " хранятся"
                                 : "число " + numbers + " хранится") +
           " в компьютере неточно (в двоичной записи такая дробь бесконечна). В точной "
           "арифметике оба условия здесь верны, и ответ засчитан";
  }

  // A disagreement narrower than this part of the range along a line is a boundary, not a part.
  static constexpr double kSliverWidth = 1e-6;
  // Halvings of a lattice cell: a difference thinner than 2^-44 of a cell is not looked for
  // by halving (points exactly on the boundaries are probed on their own).
  static constexpr int kBisections = 44;
  // Enough disagreements along lines to choose from; a condition that disagrees in every cell
  // is shown wrong by the first of them as well.
  static constexpr int kMaxFound = 256;
  static constexpr int kMaxPlaces = 12;
  static constexpr int kSimplify = 12;
  static constexpr int kMaxComparisons = 64;
  static constexpr std::size_t kMaxFixed = 96;
  int found_ = 0;

  const TMembership& target_;
  const TMembership& student_;
  int range_;
  double step_ = 1;
  std::vector<double> lattice_;
  std::vector<Graph> graphs_;
  std::vector<exact::Rational> fixed_;  // whole numbers and the numbers written
  std::vector<exact::Rational> lines_;  // the numbers written that are not whole
  std::vector<Reply::Kind> t_, s_;
  std::vector<Candidate> candidates_;
  std::optional<std::pair<exact::Point, bool>> rounding_;
  bool allowLong_ = false;
};

}  // namespace

void TMembership::Grid(std::span<const double> xs, std::span<const double> ys,
                       std::span<std::uint8_t> out) const {
  for (std::size_t i = 0; i < ys.size(); ++i) {
    for (std::size_t j = 0; j < xs.size(); ++j) out[i * xs.size() + j] = static_cast<std::uint8_t>(At(xs[j], ys[i]).kind);
  }
}

TConditionMembership::TConditionMembership(
    std::shared_ptr<const pascal::CompiledExpression> condition)
    : condition_(std::move(condition)), exact_(ExactReading(*condition_)) {}

Answer TConditionMembership::At(double x, double y) const {
  return pascal::Evaluate(*condition_, x, y);
}

void TConditionMembership::Grid(std::span<const double> xs, std::span<const double> ys,
                                std::span<std::uint8_t> out) const {
  pascal::EvaluateGrid(*condition_, xs, ys, out);
}

namespace {
Reply ReplyOf(const exact::Result& r) {
  const Answer a = AnswerOf(r);
  Reply reply;
  reply.kind = static_cast<Reply::Kind>(a.kind);
  reply.error = a.error;
  return reply;
}
}  // namespace

bool TConditionMembership::FastGrid() const { return condition_->grid != nullptr; }

Reply TConditionMembership::Exact(const exact::Point& p) const { return ReplyOf(exact_.At(p)); }

Reply TConditionMembership::Exact(double x, double y) const { return ReplyOf(exact_.At(x, y)); }

Verdict CompareRegions(const TMembership& target, const TMembership& student,
                       const TProbeShape& shape) {
  return Prober(target, student, shape).Run();
}

Verdict CompareConditions(const std::string& target, const std::string& student,
                          const TProbeShape& shape) {
  pascal::CompileResult t = pascal::CompileCondition(target);
  if (!t.expression) throw std::invalid_argument("the target does not compile");
  pascal::CompileResult s = pascal::CompileCondition(student);
  if (!s.expression) {
    Verdict verdict;
    verdict.kind = Verdict::Kind::CompileError;
    verdict.error = s.error.value_or(pascal::CompileError{});
    return verdict;
  }
  TProbeShape probes = shape;
  // The work grows with the length of the conditions times the points probed: a condition of
  // thousands of characters gets a lattice a few times wider, so that the verdict still comes
  // within a second.
  const std::size_t length = std::max(target.size(), student.size());
  while (probes.coarser < 4 && (length >> (2 * probes.coarser)) > 300) ++probes.coarser;
  for (const std::string* text : {&target, &student}) {
    for (std::string& v : NumbersIn(*text)) probes.numbers.push_back(std::move(v));
  }
  return CompareRegions(TConditionMembership(t.expression), TConditionMembership(s.expression),
                        probes);
}

std::vector<std::string> NumbersIn(const std::string& text) {
  std::vector<std::string> numbers;
  std::size_t i = 0;
  while (i < text.size() && numbers.size() < 64) {
    const bool wordBefore =
        i > 0 && (std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '_');
    if (!std::isdigit(static_cast<unsigned char>(text[i])) || wordBefore) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    if (end + 1 < text.size() && text[end] == '.' &&
        std::isdigit(static_cast<unsigned char>(text[end + 1]))) {
      ++end;
      while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    }
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
      std::size_t e = end + 1;
      if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
      if (e < text.size() && std::isdigit(static_cast<unsigned char>(text[e]))) {
        while (e < text.size() && std::isdigit(static_cast<unsigned char>(text[e]))) ++e;
        end = e;
      }
    }
    numbers.push_back(text.substr(i, end - i));
    i = end;
  }
  return numbers;
}

std::vector<std::uint8_t> AnswerRaster(const TMembership& region, int size, int range) {
  const int origin = size / 2;
  const double k = static_cast<double>(origin) / range;
  std::vector<double> xs(size), ys(size);
  for (int j = 0; j < size; ++j) xs[j] = (j - origin) / k;
  for (int i = 0; i < size; ++i) ys[i] = (origin - i) / k;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * size);
  region.Grid(xs, ys, out);
  return out;
}

std::string FormatCoordinate(double value) {
  // As %.17g prints in the C locale, whatever locale the process runs under.
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17);
  return std::string(text, end.ptr);
}

std::string RussianNumber(double value) {
  // The shortest form that reads back as the same double.
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value);
  std::string out(text, end.ptr);
  if (out == "-0") out = "0";
  // A true minus sign, as in print.
  if (!out.empty() && out[0] == '-') out = "\u2212" + out.substr(1);
  std::replace(out.begin(), out.end(), '.', ',');
  return out;
}

std::string RussianDecimal(std::string text) {
  if (text == "-0") text = "0";
  std::replace(text.begin(), text.end(), '.', ',');
  // A true minus sign, as in print.
  if (!text.empty() && text[0] == '-') text = "\u2212" + text.substr(1);
  return text;
}

std::string DecimalX(const Counterexample& e) {
  return e.xText.empty() ? exact::DecimalText(exact::FromDouble(e.x)) : e.xText;
}
std::string DecimalY(const Counterexample& e) {
  return e.yText.empty() ? exact::DecimalText(exact::FromDouble(e.y)) : e.yText;
}

namespace {

const char* Said(Reply::Kind kind) {
  switch (kind) {
    case Reply::Kind::Yes:
      return "принадлежит";
    case Reply::Kind::No:
      return "не принадлежит";
    case Reply::Kind::Runtime:
      return "не определено (деление на ноль, корень или логарифм вне области определения)";
    case Reply::Kind::Silent:
      return "ничего не выводит";
    case Reply::Kind::Output:
      break;
  }
  return "выводит другой текст";
}

std::string TwoDecimals(const std::string& text) {
  const auto value = exact::ParseDecimal(text);
  if (!value) return text;
  const exact::Rational rounded = exact::RoundToPlaces(*value, 2);
  return (rounded == *value ? "" : "≈") + RussianDecimal(exact::DecimalText(rounded));
}

}  // namespace

std::string CounterexampleSentence(const Counterexample& example, const TMembership& target,
                                   const TMembership& student) {
  const auto x = exact::ParseDecimal(DecimalX(example));
  const auto y = exact::ParseDecimal(DecimalY(example));
  if (!x || !y) return {};
  const exact::Point p = exact::Point::Of(*x, *y);
  std::string out = std::string("ответ задачи: ") + Said(target.Exact(p).kind) +
                    "; ваше условие: " + Said(student.Exact(p).kind);
  const Answer compiled = student.At(p.dx, p.dy);
  out += "; программа с вашим условием при вводе " + DecimalX(example) + " " + DecimalY(example);
  if (compiled.kind == Answer::Kind::Runtime) {
    out += " остановится: " + pascal::RuntimeMessage(compiled.error);
  } else {
    out += std::string(" выведет '") +
           (compiled.kind == Answer::Kind::Yes ? "принадлежит" : "не принадлежит") + "'";
    const bool rightByRounding =
        (compiled.kind == Answer::Kind::Yes) == (target.Exact(p).kind == Reply::Kind::Yes) &&
        example.kind != Counterexample::Kind::Runtime;
    if (rightByRounding) out += " — лишь потому, что компьютер хранит эти числа с округлением";
  }
  return out;
}

std::string TwoDecimalCaption(const Counterexample& example) {
  return "(" + TwoDecimals(DecimalX(example)) + "; " + TwoDecimals(DecimalY(example)) + ")";
}

std::string DescribeCounterexample(const Counterexample& example) {
  const std::string at =
      "(" + RussianDecimal(DecimalX(example)) + "; " + RussianDecimal(DecimalY(example)) + ")";
  const std::string point = "точка " + at;
  switch (example.kind) {
    case Counterexample::Kind::Missing:
      return point + " принадлежит области, а условие её не включает";
    case Counterexample::Kind::Extra:
      return point + " не принадлежит области, а условие её включает";
    case Counterexample::Kind::Runtime:
      return "в точке " + at + " программа останавливается: " +
             pascal::RuntimeMessage(example.error);
    case Counterexample::Kind::Silent:
      return "в точке " + at + " программа ничего не выводит";
    case Counterexample::Kind::Output:
      return "в точке " + at + " программа выводит '" + example.written +
             "' — это не 'принадлежит' и не 'не принадлежит'";
  }
  return point;
}

}  // namespace oblast::drill
