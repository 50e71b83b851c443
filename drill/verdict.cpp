#include "drill/verdict.h"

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

constexpr std::uint8_t kNo = static_cast<std::uint8_t>(Answer::Kind::No);
constexpr std::uint8_t kYes = static_cast<std::uint8_t>(Answer::Kind::Yes);
constexpr std::uint8_t kRuntime = static_cast<std::uint8_t>(Answer::Kind::Runtime);

// The difference at one point, from the two answers. A point where the task's own answer stops
// is not judged: the task says nothing there, and the student cannot be blamed.
enum class Diff : std::uint8_t { None, Missing, Extra, Runtime };

Diff Classify(std::uint8_t target, std::uint8_t student) {
  if (target == kRuntime) return Diff::None;
  if (student == kRuntime) return Diff::Runtime;
  const bool inTarget = target == kYes;
  const bool inStudent = student == kYes;
  if (inTarget == inStudent) return Diff::None;
  return inTarget ? Diff::Missing : Diff::Extra;
}

std::uint8_t Kind(const Answer& answer) {
  return static_cast<std::uint8_t>(answer.kind);
}

// Doubles in their order as integers, so that "halfway" and "next" work across zero.
std::int64_t OrderedBits(double v) {
  const auto bits = std::bit_cast<std::int64_t>(v);
  return bits < 0 ? std::numeric_limits<std::int64_t>::min() - bits : bits;
}
double FromOrderedBits(std::int64_t bits) {
  return std::bit_cast<double>(bits < 0 ? std::numeric_limits<std::int64_t>::min() - bits : bits);
}
double Halfway(double lo, double hi) {
  const std::int64_t a = OrderedBits(lo);
  const std::int64_t b = OrderedBits(hi);
  return FromOrderedBits(a + (b - a) / 2);
}
bool Adjacent(double lo, double hi) {
  return OrderedBits(hi) - OrderedBits(lo) <= 1;
}

// How many binary places a coordinate needs (0 for whole numbers, 1 for halves, ...); kUgly
// when more than ten. Points with both coordinates at most ten places are "nice": simple school
// formulas are computed exactly there, so a difference at such a point is a difference of the
// regions themselves, never of rounding.
constexpr int kNicePlaces = 10;
constexpr int kUgly = 99;
int Places(double v) {
  for (int k = 0; k <= kNicePlaces; ++k) {
    const double scaled = std::ldexp(v, k);
    if (scaled == std::floor(scaled)) return k;
  }
  return kUgly;
}
int Places(double x, double y) {
  return std::max(Places(x), Places(y));
}

// The order of telling: a point well inside a difference, then a point of a thin sliver, then
// a point of a boundary alone.
enum class Class : std::uint8_t { Area = 0, Sliver = 1, Boundary = 2 };

struct Candidate {
  Class cls;
  int depthBucket;  // larger is deeper inside its part
  int places;
  double x, y;
  Diff diff;
};

double ReadBack(const std::string& text) {
  double value = NAN;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

bool TellsMore(const Candidate& a, const Candidate& b) {
  if (a.cls != b.cls) return a.cls < b.cls;
  if (a.depthBucket != b.depthBucket) return a.depthBucket > b.depthBucket;
  if (a.places != b.places) return a.places < b.places;
  // Nearer the middle of the picture, where the eye looks first.
  const double da = std::abs(a.x) + std::abs(a.y), db = std::abs(b.x) + std::abs(b.y);
  if (da != db) return da < db;
  if (a.x != b.x) return a.x > b.x;
  return a.y > b.y;
}

// A function line of the task for probing: `y=EXPR`, `x=EXPR` or a bare expression of x.
struct Graph {
  std::shared_ptr<const pascal::CompiledExpression> expr;
  bool ofY;  // x = g(y)
};

std::vector<Graph> CompileGraphs(const std::vector<std::string>& funcs) {
  std::vector<Graph> graphs;
  for (const std::string& typed : funcs) {
    const FunctionLine line = ReadFunctionLine(typed);
    if (line.empty) continue;
    pascal::CompileResult compiled = pascal::CompileRealExpression(std::string(line.Expression()), line.Variable());
    if (compiled.expression) graphs.push_back({std::move(compiled.expression), line.inverse});
  }
  return graphs;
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
    for (double c : shape.coordinates) {
      for (double v : {c, -c}) {
        if (std::isfinite(v) && std::abs(v) <= range_ && extra_.size() < kMaxExtra)
          extra_.push_back(v);
      }
    }
    std::sort(extra_.begin(), extra_.end());
    extra_.erase(std::unique(extra_.begin(), extra_.end()), extra_.end());
  }

  Verdict Run() {
    ProbeLattice();
    ProbeLines();
    ProbeGraphs();
    ProbeExtraLines();
    return Choose();
  }

 private:
  int N() const { return static_cast<int>(lattice_.size()); }
  std::uint8_t& T(int i, int j) { return t_[static_cast<std::size_t>(i) * N() + j]; }
  std::uint8_t& S(int i, int j) { return s_[static_cast<std::size_t>(i) * N() + j]; }

  Diff DiffAt(double x, double y) const {
    return Classify(Kind(target_.At(x, y)), Kind(student_.At(x, y)));
  }
  bool Inside(double x, double y) const {
    return std::abs(x) <= range_ && std::abs(y) <= range_ && std::isfinite(x) && std::isfinite(y);
  }

  void ProbeLattice() {
    const std::size_t count = lattice_.size() * lattice_.size();
    t_.assign(count, kNo);
    s_.assign(count, kNo);
    target_.Grid(lattice_, lattice_, t_);
    student_.Grid(lattice_, lattice_, s_);
    // Rows are y = lattice_[i], columns x = lattice_[j]. Depth: chessboard distance to the
    // nearest point of another kind (or to the outside of the square).
    const int n = N();
    std::vector<Diff> diff(count);
    for (std::size_t k = 0; k < count; ++k) diff[k] = Classify(t_[k], s_[k]);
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
        candidates_.push_back({area ? Class::Area : Class::Boundary, area ? d : 0,
                               Places(lattice_[j], lattice_[i]), lattice_[j], lattice_[i], own});
      }
    }
  }

  // Along every lattice line, each cell where both agree at its two ends but the answers change
  // inside: follow the target's change down to two neighbouring doubles, asking the student at
  // every step. A disagreement met on the way is a difference the lattice did not see: a thin
  // sliver, or a boundary drawn with the other comparison.
  void ProbeLines() {
    const int n = N();
    for (int horizontal = 0; horizontal < 2; ++horizontal) {
      for (int line = 0; line < n; ++line) {
        for (int k = 0; k + 1 < n; ++k) {
          const int i0 = horizontal ? line : k, j0 = horizontal ? k : line;
          const int i1 = horizontal ? line : k + 1, j1 = horizontal ? k + 1 : line;
          const std::uint8_t ta = T(i0, j0), tb = T(i1, j1);
          if (ta == tb || ta != S(i0, j0) || tb != S(i1, j1)) continue;
          const double fixed = lattice_[line];
          auto point = [&](double v) {
            return horizontal ? std::pair{v, fixed} : std::pair{fixed, v};
          };
          double lo = lattice_[k], hi = lattice_[k + 1];
          while (!Adjacent(lo, hi)) {
            const double mid = Halfway(lo, hi);
            const auto [x, y] = point(mid);
            const std::uint8_t t = Kind(target_.At(x, y));
            const std::uint8_t s = Kind(student_.At(x, y));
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
    // The edges of the disagreement around v, each to within neighbouring doubles.
    double a = lo, b = v;
    while (!Adjacent(a, b)) {
      const double mid = Halfway(a, b);
      (differs(mid) ? b : a) = mid;
    }
    const double left = b;
    a = v;
    b = hi;
    while (!Adjacent(a, b)) {
      const double mid = Halfway(a, b);
      (differs(mid) ? a : b) = mid;
    }
    const double right = a;
    const double width = right - left;
    if (width > kSliverWidth * range_) {
      const double centre = left + width / 2;
      const double cx = horizontal ? centre : fixed, cy = horizontal ? fixed : centre;
      if (DiffAt(cx, cy) == own) {
        candidates_.push_back({Class::Sliver, 0, Places(cx, cy), cx, cy, own});
        return;
      }
    }
    Boundary(x, y, own);
  }

  // A difference on a boundary alone, at a point that is not on the lattice: rounding noise of
  // two formulas unless the point is nice, or both conditions compare exactly equal sides there
  // (the difference is then the comparison itself, `<` for `<=`).
  void Boundary(double x, double y, Diff own) {
    if (own != Diff::Runtime && Places(x, y) == kUgly &&
        (Tiny(x) || Tiny(y) || !(target_.OnOwnBoundary(x, y) && student_.OnOwnBoundary(x, y)))) {
      return;
    }
    candidates_.push_back({Class::Boundary, 0, Places(x, y), x, y, own});
  }

  // A coordinate so close to zero, yet not zero, that products of it underflow: what two
  // formulas say there is rounding, not geometry.
  bool Tiny(double v) const { return v != 0 && std::abs(v) < std::ldexp(range_, -30); }

  void Probe(double x, double y) {
    if (!Inside(x, y)) return;
    const Diff own = DiffAt(x, y);
    if (own != Diff::None) Boundary(x, y, own);
  }

  void ProbeAround(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    Probe(x, y);
    Probe(x, std::nextafter(y, -INFINITY));
    Probe(x, std::nextafter(y, INFINITY));
    Probe(std::nextafter(x, -INFINITY), y);
    Probe(std::nextafter(x, INFINITY), y);
  }

  // Lines through the numbers of the conditions, across the lattice and across each other. A
  // difference there that also holds a little way off in all four directions is a small part
  // of its own; otherwise it is a boundary point like any other.
  void ProbeExtraLines() {
    std::vector<std::pair<double, double>> points;
    for (double c : extra_) {
      for (double v : lattice_) {
        points.emplace_back(c, v);
        points.emplace_back(v, c);
      }
      for (double d : extra_) points.emplace_back(c, d);
    }
    const double step = kSliverWidth * range_;
    for (const auto& [x, y] : points) {
      const Diff own = DiffAt(x, y);
      if (own == Diff::None) continue;
      const bool part = DiffAt(x + step, y) == own && DiffAt(x - step, y) == own &&
                        DiffAt(x, y + step) == own && DiffAt(x, y - step) == own;
      if (part) {
        candidates_.push_back({Class::Sliver, 0, Places(x, y), x, y, own});
      } else {
        Boundary(x, y, own);
      }
    }
  }

  // The value of a graph at its free coordinate, or NaN where it stops.
  static double ValueOf(const Graph& g, double v) {
    const pascal::RealValue r =
        g.ofY ? pascal::EvaluateReal(*g.expr, 0, v) : pascal::EvaluateReal(*g.expr, v, 0);
    return r.error == pascal::RuntimeError::None ? r.value : NAN;
  }
  // The point of a graph at free coordinate v.
  static std::pair<double, double> PointOf(const Graph& g, double v) {
    const double w = ValueOf(g, v);
    return g.ofY ? std::pair{w, v} : std::pair{v, w};
  }

  // Points on the task's graphs and where two graphs meet.
  void ProbeGraphs() {
    for (const Graph& g : graphs_) {
      for (double v : lattice_) {
        const auto [x, y] = PointOf(g, v);
        ProbeAround(x, y);
      }
    }
    for (std::size_t a = 0; a < graphs_.size(); ++a) {
      for (std::size_t b = a + 1; b < graphs_.size(); ++b) Intersect(graphs_[a], graphs_[b]);
    }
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
      if (previous == 0) ProbeAround(PointOf(g, lattice_[k]).first, PointOf(g, lattice_[k]).second);
      if (std::isfinite(previous) && std::isfinite(next) && previous * next < 0) {
        double lo = lattice_[k], hi = lattice_[k + 1];
        const bool loNegative = previous < 0;
        while (!Adjacent(lo, hi)) {
          const double mid = Halfway(lo, hi);
          const double m = gap(mid);
          if (!std::isfinite(m)) break;
          ((m < 0) == loNegative ? lo : hi) = mid;
        }
        for (double v : {lo, hi}) {
          const auto [x, y] = PointOf(g, v);
          ProbeAround(x, y);
        }
      }
      previous = next;
    }
  }

  Verdict Choose() {
    // Depth counts in quarters of the deepest: every point at least three quarters as deep as
    // the deepest is "well inside", and among those the nicest coordinates win.
    int deepest = 1;
    for (const Candidate& c : candidates_) deepest = std::max(deepest, c.depthBucket);
    for (Candidate& c : candidates_) c.depthBucket = std::min(3, 4 * c.depthBucket / deepest);
    std::sort(candidates_.begin(), candidates_.end(), TellsMore);
    Verdict verdict;
    // Different parts of the difference rather than five neighbours of one point.
    const double apart = range_ / 4.0;
    for (const Candidate& c : candidates_) {
      if (verdict.examples.size() >= kMaxCounterexamples) break;
      bool near = false;
      for (const Counterexample& e : verdict.examples) {
        if (std::hypot(e.x - c.x, e.y - c.y) < apart) near = true;
      }
      if (near) continue;
      // What is printed is what was checked: the point read back from its %.17g text.
      const double x = ReadBack(FormatCoordinate(c.x));
      const double y = ReadBack(FormatCoordinate(c.y));
      if (!Inside(x, y)) continue;
      const Answer student = student_.At(x, y);
      const Diff d = Classify(Kind(target_.At(x, y)), Kind(student));
      if (d == Diff::None) continue;
      Counterexample e;
      e.kind = d == Diff::Runtime   ? Counterexample::Kind::Runtime
               : d == Diff::Missing ? Counterexample::Kind::Missing
                                    : Counterexample::Kind::Extra;
      e.x = x;
      e.y = y;
      e.error = d == Diff::Runtime ? student.error : pascal::RuntimeError::None;
      verdict.examples.push_back(e);
    }
    verdict.kind = verdict.examples.empty() ? Verdict::Kind::Correct : Verdict::Kind::Wrong;
    return verdict;
  }

  // A disagreement narrower than this part of the range along a line is a boundary, not a part.
  static constexpr double kSliverWidth = 1e-6;
  // Enough disagreements along lines to choose from; a condition that disagrees in every cell
  // is shown wrong by the first of them as well.
  static constexpr int kMaxFound = 256;
  int found_ = 0;

  const TMembership& target_;
  const TMembership& student_;
  int range_;
  double step_ = 1;
  std::vector<double> lattice_;
  std::vector<Graph> graphs_;
  static constexpr std::size_t kMaxExtra = 32;
  std::vector<double> extra_;
  std::vector<std::uint8_t> t_, s_;
  std::vector<Candidate> candidates_;
};

}  // namespace

void TMembership::Grid(std::span<const double> xs, std::span<const double> ys,
                       std::span<std::uint8_t> out) const {
  for (std::size_t i = 0; i < ys.size(); ++i) {
    for (std::size_t j = 0; j < xs.size(); ++j) out[i * xs.size() + j] = Kind(At(xs[j], ys[i]));
  }
}

Answer TConditionMembership::At(double x, double y) const {
  return pascal::Evaluate(*condition_, x, y);
}

void TConditionMembership::Grid(std::span<const double> xs, std::span<const double> ys,
                                std::span<std::uint8_t> out) const {
  pascal::EvaluateGrid(*condition_, xs, ys, out);
}

bool TConditionMembership::OnOwnBoundary(double x, double y) const {
  for (const pascal::TraceStep& step : pascal::Trace(*condition_, x, y)) {
    if (step.evaluated && step.left && step.right && *step.left == *step.right) return true;
  }
  return false;
}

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
    for (double v : NumbersIn(*text)) probes.coordinates.push_back(v);
  }
  return CompareRegions(TConditionMembership(t.expression), TConditionMembership(s.expression),
                        probes);
}

std::vector<double> NumbersIn(const std::string& text) {
  std::vector<double> numbers;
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
    double value = NAN;
    std::from_chars(text.data() + i, text.data() + end, value);
    if (std::isfinite(value)) numbers.push_back(value);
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

std::string DescribeCounterexample(const Counterexample& example) {
  const std::string point =
      "точка (" + RussianNumber(example.x) + "; " + RussianNumber(example.y) + ")";
  switch (example.kind) {
    case Counterexample::Kind::Missing:
      return point + " принадлежит области, а условие её не включает";
    case Counterexample::Kind::Extra:
      return point + " не принадлежит области, а условие её включает";
    case Counterexample::Kind::Runtime:
      return "в точке (" + RussianNumber(example.x) + "; " + RussianNumber(example.y) +
             ") программа останавливается: " + pascal::RuntimeMessage(example.error);
  }
  return point;
}

}  // namespace oblast::drill
