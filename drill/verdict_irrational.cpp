// Exact points on a boundary that holds no decimal point: `x*x+y*y<3` against `<=3` differ
// only on a circle none of whose points has decimal coordinates. Along the simplest lines (x = 0,
// y = 1, the numbers written) the circle's points are m ± sqrt(s): written in Pascal notation,
// read back by the Pascal reading, and judged with the equality on the curve known.
#include <algorithm>
#include <cmath>

#include "drill/exact_reading.h"
#include "drill/verdict_probe.h"

namespace oblast::drill::probe {

namespace {

namespace mp = boost::multiprecision;

std::string RationalText(const exact::Rational& q) {
  if (exact::IsFiniteDecimal(q)) return exact::DecimalText(q);
  return mp::numerator(q).str() + "/" + mp::denominator(q).str();
}

// m + sqrt(s) or m - sqrt(s), as short as it goes: "sqrt(3)", "-sqrt(2)", "0.5+sqrt(0.75)".
std::string RootText(const exact::Rational& m, bool minus, const exact::Rational& s) {
  const std::string root = "sqrt(" + RationalText(s) + ")";
  if (m == 0) return minus ? "-" + root : root;
  return RationalText(m) + (minus ? "-" : "+") + root;
}

bool IsSquare(const exact::Rational& q) {
  const exact::Integer n = mp::numerator(q), d = mp::denominator(q);
  const exact::Integer rn = mp::sqrt(n), rd = mp::sqrt(d);
  return rn * rn == n && rd * rd == d;
}

// Enough exact points to choose from; each costs a compilation.
constexpr std::size_t kMaxIrrational = 24;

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
  }
}

void Prober::ProbeIrrationalLine(const exact::Poly& g, const exact::Rational& v, bool freeIsY) {
  const std::vector<exact::Rational> c = exact::AlongLine(g, v, freeIsY);
  if (c[3] != 0 || c[4] != 0 || c[2] == 0) return;
  const exact::Rational disc = c[1] * c[1] - 4 * c[2] * c[0];
  if (disc <= 0 || IsSquare(disc)) return;  // no point, or rational ones (probed before)
  const exact::Rational m = -c[1] / (2 * c[2]);
  const exact::Rational s = disc / (4 * c[2] * c[2]);
  for (const bool minus : {false, true}) {
    const double approx = exact::ToDouble(m) + (minus ? -1 : 1) * std::sqrt(exact::ToDouble(s));
    if (!(std::abs(approx) < range_)) continue;
    const std::string text = RootText(m, minus, s);
    const pascal::CompileResult compiled = pascal::CompileRealExpression(text, 'x');
    if (!compiled.expression) continue;
    exact::Evaluator reading = ExactReading(*compiled.expression);
    const auto value = reading.ApproxValue(reading.Tree().root, exact::Point{});
    if (!value) continue;
    auto at = std::make_shared<exact::Irrational>();
    (freeIsY ? at->y : at->x) = reading.Tree();
    at->zeros.push_back(g);
    const exact::Rational w = exact::FromDouble(*value);
    const exact::Point p =
        freeIsY ? exact::Point::Of(at, v, w, exact::ToDouble(v), *value)
                : exact::Point::Of(at, w, v, *value, exact::ToDouble(v));
    const Diff own = DiffAt(p);
    if (own == Diff::None) continue;
    const std::string fixedText = exact::DecimalText(v);
    candidates_.push_back({Class::Boundary, 0, p.x, p.y, p.dx, p.dy, 0, own, at,
                           freeIsY ? fixedText : text, freeIsY ? text : fixedText, 0, 0});
  }
}

}  // namespace oblast::drill::probe
