// Exact points on a boundary that holds no decimal point: `x*x+y*y<3` against `<=3` differ
// only on a circle none of whose points has decimal coordinates. Along the simplest lines (x = 0,
// y = 1, the numbers written) the circle's points are m ± sqrt(s): written in Pascal notation,
// read back by the Pascal reading, and judged with the equality on the curve known.
#include <algorithm>
#include <cmath>

#include "drill/exact_reading.h"
#include "drill/verdict_probe.h"
#include "exact/print.h"

namespace oblast::drill::probe {

namespace {

namespace mp = boost::multiprecision;

// m + sqrt(s) or m - sqrt(s), as short as it goes: "sqrt(3)", "-sqrt(2)", "0.5+sqrt(0.75)".
std::string RootText(const exact::Rational& m, bool minus, const exact::Rational& s) {
  const std::string root = "sqrt(" + exact::RationalText(s) + ")";
  if (m == 0) return minus ? "-" + root : root;
  return exact::RationalText(m) + (minus ? "-" : "+") + root;
}

bool IsSquare(const exact::Rational& q) {
  const exact::Integer n = mp::numerator(q), d = mp::denominator(q);
  const exact::Integer rn = mp::sqrt(n), rd = mp::sqrt(d);
  return rn * rn == n && rd * rd == d;
}

// Enough exact points to choose from, and a bound on the points tried (each costs a
// compilation).
constexpr std::size_t kMaxIrrational = 24;
constexpr int kMaxReadings = 256;

}  // namespace

void Prober::ProbeIrrational() {
  // The simplest lines first: the whole numbers by size, then the numbers written.
  std::vector<exact::Rational> values = fixed_;
  std::stable_sort(values.begin(), values.end(), [](const auto& a, const auto& b) {
    const bool wa = mp::denominator(a) == 1, wb = mp::denominator(b) == 1;
    if (wa != wb) return wa;
    return mp::abs(a) < mp::abs(b);
  });
  std::size_t found = 0;
  for (const exact::Rational& v : values) {
    for (const exact::Poly& g : boundaries_) {
      for (int freeIsY = 1; freeIsY >= 0; --freeIsY) {
        if (found >= kMaxIrrational) return;
        const std::size_t before = candidates_.size();
        ProbeIrrationalLine(g, v, freeIsY != 0);
        found += candidates_.size() - before;
      }
    }
    for (const Curve& c : curves_) {
      if (found >= kMaxIrrational) return;
      const std::size_t before = candidates_.size();
      ProbeCurve(c, v);
      found += candidates_.size() - before;
    }
  }
}

// An exact coordinate written in Pascal notation: its reading, and its nearest double.
std::optional<std::pair<exact::Expr, double>> Prober::ReadCoordinate(const std::string& text) {
  // A right answer is tried at every such point: a bound keeps it quick.
  if (++readings_ > kMaxReadings) return std::nullopt;
  const pascal::CompileResult compiled = pascal::CompileRealExpression(text, 'x');
  if (!compiled.expression) return std::nullopt;
  exact::Evaluator reading = ExactReading(*compiled.expression);
  const auto value = reading.ApproxValue(reading.Tree().root, exact::Point{});
  if (!value || !(std::abs(*value) <= range_)) return std::nullopt;
  return std::pair{reading.Tree(), *value};
}

// The point of a curve y = f(x) (or x = f(y)) above x = v, where f(v) is no decimal: pi-1,
// sqrt(2).
void Prober::ProbeCurve(const Curve& c, const exact::Rational& v) {
  const auto text = exact::PascalText(*c.expr, c.side, c.ofY ? nullptr : &v, c.ofY ? &v : nullptr);
  if (!text || exact::ParseDecimal(*text)) return;
  const auto read = ReadCoordinate(*text);
  if (!read) return;
  auto at = std::make_shared<exact::Irrational>();
  (c.ofY ? at->x : at->y) = read->first;
  const exact::Rational w = exact::FromDouble(read->second);
  const double dv = exact::ToDouble(v);
  const exact::Point p = c.ofY ? exact::Point::Of(at, w, v, read->second, dv)
                               : exact::Point::Of(at, v, w, dv, read->second);
  const Diff own = DiffAt(p);
  if (own == Diff::None) return;
  const std::string fixedText = exact::DecimalText(v);
  candidates_.push_back({Class::Boundary, 0, p.x, p.y, p.dx, p.dy, 0, own, at,
                         c.ofY ? *text : fixedText, c.ofY ? fixedText : *text, 0, 0});
}

void Prober::ProbeIrrationalLine(const exact::Poly& g, const exact::Rational& v, bool freeIsY) {
  const std::vector<exact::Rational> c = exact::AlongLine(g, v, freeIsY);
  if (c[3] != 0 || c[4] != 0 || (c[2] == 0 && c[1] == 0)) return;
  if (c[2] == 0) return ProbeRationalPoint(g, v, -c[0] / c[1], freeIsY);
  const exact::Rational disc = c[1] * c[1] - 4 * c[2] * c[0];
  if (disc < 0) return;
  if (IsSquare(disc)) {
    const exact::Rational root(mp::sqrt(mp::numerator(disc)), mp::sqrt(mp::denominator(disc)));
    for (const exact::Rational& r : {(-c[1] - root) / (2 * c[2]), (-c[1] + root) / (2 * c[2])})
      ProbeRationalPoint(g, v, r, freeIsY);
    return;
  }
  const exact::Rational m = -c[1] / (2 * c[2]);
  const exact::Rational s = disc / (4 * c[2] * c[2]);
  for (const bool minus : {false, true}) {
    const double approx = exact::ToDouble(m) + (minus ? -1 : 1) * std::sqrt(exact::ToDouble(s));
    if (!(std::abs(approx) < range_)) continue;
    const std::string text = RootText(m, minus, s);
    const auto read = ReadCoordinate(text);
    if (!read) continue;
    const double value = read->second;
    auto at = std::make_shared<exact::Irrational>();
    (freeIsY ? at->y : at->x) = read->first;
    at->zeros.push_back(g);
    const exact::Rational w = exact::FromDouble(value);
    const exact::Point p =
        freeIsY ? exact::Point::Of(at, v, w, exact::ToDouble(v), value)
                : exact::Point::Of(at, w, v, value, exact::ToDouble(v));
    const Diff own = DiffAt(p);
    if (own == Diff::None) continue;
    const std::string fixedText = exact::DecimalText(v);
    candidates_.push_back({Class::Boundary, 0, p.x, p.y, p.dx, p.dy, 0, own, at,
                           freeIsY ? fixedText : text, freeIsY ? text : fixedText, 0, 0});
  }
}

// A rational point of a boundary that is no decimal (x = 1/3): exact as it stands, written as
// a fraction.
void Prober::ProbeRationalPoint(const exact::Poly& g, const exact::Rational& v,
                                const exact::Rational& root, bool freeIsY) {
  if (exact::IsFiniteDecimal(root) || mp::abs(root) > range_) return;
  const exact::Point q = freeIsY ? exact::Point::Of(v, root) : exact::Point::Of(root, v);
  const Diff own = DiffAt(q);
  if (own == Diff::None) return;
  const std::string fixedText = exact::DecimalText(v), text = exact::RationalText(root);
  // The fraction as the point's own expression, so that the counterexample reads it back.
  const auto read = ReadCoordinate(text);
  if (!read) return;
  auto at = std::make_shared<exact::Irrational>();
  (freeIsY ? at->y : at->x) = read->first;
  at->zeros.push_back(g);
  candidates_.push_back({Class::Boundary, 0, q.x, q.y, q.dx, q.dy, 0, own, at,
                         freeIsY ? fixedText : text, freeIsY ? text : fixedText, 0, 0});
}

}  // namespace oblast::drill::probe
