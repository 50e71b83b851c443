/*
 * Decides a Boolean expression in x and y at a point by interval arithmetic at rising precision:
 * doubles first, then 192-bit and 1200-bit binary floats that also keep exact rationals while
 * values stay rational. Run evaluates the node array recursively, and each node yields an exact
 * rational, an interval holding the true value, or a truth. A step that the intervals cannot
 * settle sets undecided, and a domain error sets fault; either one stops the walk. Evaluator::At
 * retries at the next level while the result is undecided, and only the last level forces
 * decisions, taking indistinguishable values as equal.
 */
#include "exact/evaluate.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <boost/math/constants/constants.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>

namespace oblast::exact {

namespace {

namespace mp = boost::multiprecision;

using Float1 = mp::number<mp::cpp_bin_float<192, mp::digit_base_2>, mp::et_off>;
using Float2 = mp::number<mp::cpp_bin_float<1200, mp::digit_base_2>, mp::et_off>;

// ---- one step of outward rounding, per floating type -------------------------------------

template <class F>
struct Rounding;

// Down and Up move to the adjacent double, one step outward past a single IEEE-rounded operation.
template <>
struct Rounding<double> {
  static double Down(double v) { return std::nextafter(v, -INFINITY); }
  static double Up(double v) { return std::nextafter(v, INFINITY); }
  // Around the result of a library function (correct to an ulp or two).
  static double FuncDown(double v) { return v - std::abs(v) * 0x1p-48 - 0x1p-1000; }
  static double FuncUp(double v) { return v + std::abs(v) * 0x1p-48 + 0x1p-1000; }
};

// Multi-precision results are widened by 16 epsilons relative plus an absolute Tiny, so that
// values near zero widen too. Library functions get FuncEps instead, leaving 24 bits of margin;
// for 192 digits that is 2^-168, and Tiny is 2^-576. Each constant is computed once per type.
template <class F>
struct Rounding {
  static const F& Eps() {
    static const F eps = std::numeric_limits<F>::epsilon() * 16;
    return eps;
  }
  static const F& Tiny() {
    static const F tiny = mp::ldexp(F(1), -3 * std::numeric_limits<F>::digits);
    return tiny;
  }
  static const F& FuncEps() {
    static const F eps = mp::ldexp(F(1), 24 - std::numeric_limits<F>::digits);
    return eps;
  }
  static F Down(const F& v) { return v - mp::abs(v) * Eps() - Tiny(); }
  static F Up(const F& v) { return v + mp::abs(v) * Eps() + Tiny(); }
  static F FuncDown(const F& v) { return v - mp::abs(v) * FuncEps() - Tiny(); }
  static F FuncUp(const F& v) { return v + mp::abs(v) * FuncEps() + Tiny(); }
};

// The functions of a number under one name for every precision: the standard library's for
// double, Boost's (found by argument-dependent lookup) for the multi-precision types.
#define OBLAST_EXACT_FUNCTION(Name, function) \
  template <class F>                          \
  F Name(const F& v) {                        \
    using std::function;                      \
    return function(v);                       \
  }
OBLAST_EXACT_FUNCTION(Sqrt, sqrt)
OBLAST_EXACT_FUNCTION(Sin, sin)
OBLAST_EXACT_FUNCTION(Cos, cos)
OBLAST_EXACT_FUNCTION(Atan, atan)
OBLAST_EXACT_FUNCTION(Exp, exp)
OBLAST_EXACT_FUNCTION(Log, log)
OBLAST_EXACT_FUNCTION(Trunc, trunc)
OBLAST_EXACT_FUNCTION(Floor, floor)
#undef OBLAST_EXACT_FUNCTION

// ---- intervals ---------------------------------------------------------------------------

template <class F>
struct Interval {
  // The true value lies in [lo, hi]. At the double level a point interval is the exact number.
  F lo{}, hi{};
  bool IsPoint() const { return lo == hi; }
};

template <class F>
Interval<F> Widened(const F& lo, const F& hi) {
  // Both ends move one rounding step outward.
  return {Rounding<F>::Down(lo), Rounding<F>::Up(hi)};
}

// A point's result that rounding may have moved: exact for doubles when the error term is 0.
bool ExactSum(double a, double b, double s) {
  // The two-sum error term: bb is the part of s that came from b, and a zero error means s is
  // exact. A non-finite s is excluded because its error term means nothing.
  const double bb = s - a;
  return (a - (s - bb)) + (b - bb) == 0 && std::isfinite(s);
}
// Below this a product or quotient may have lost digits to underflow unseen by the fma test.
constexpr double kSmallest = 0x1p-960;
bool ExactProduct(double a, double b, double p) {
  // A zero product is exact only when a factor is zero; otherwise it underflowed. The fma gives
  // the product's rounding error exactly.
  if (p == 0) return a == 0 || b == 0;
  return std::fma(a, b, -p) == 0 && std::isfinite(p) && std::abs(p) >= kSmallest;
}

template <class F>
Interval<F> Add(const Interval<F>& a, const Interval<F>& b) {
  // Two double points whose sum is exact stay a point; every other case is widened.
  if constexpr (std::is_same_v<F, double>) {
    if (a.IsPoint() && b.IsPoint()) {
      const double s = a.lo + b.lo;
      if (ExactSum(a.lo, b.lo, s)) return {s, s};
    }
  }
  return Widened<F>(a.lo + b.lo, a.hi + b.hi);
}
template <class F>
Interval<F> Negate(const Interval<F>& a) {
  return {-a.hi, -a.lo};
}
template <class F>
Interval<F> Multiply(const Interval<F>& a, const Interval<F>& b) {
  if constexpr (std::is_same_v<F, double>) {
    if (a.IsPoint() && b.IsPoint()) {
      const double p = a.lo * b.lo;
      if (ExactProduct(a.lo, b.lo, p)) return {p, p};
    }
  }
  // The extremes lie among the four corner products whatever the signs, e.g. [-1,2]*[3,4] gives
  // -3, -4, 6 and 8, so [-4, 8] before widening.
  const F p1 = a.lo * b.lo, p2 = a.lo * b.hi, p3 = a.hi * b.lo, p4 = a.hi * b.hi;
  return Widened<F>(std::min({p1, p2, p3, p4}), std::max({p1, p2, p3, p4}));
}
// b must not hold 0.
template <class F>
Interval<F> Divide(const Interval<F>& a, const Interval<F>& b) {
  if constexpr (std::is_same_v<F, double>) {
    if (a.IsPoint() && b.IsPoint()) {
      const double q = a.lo / b.lo;
      // The quotient is exact when q * b - a is exactly zero and q is neither non-finite nor in
      // the range where underflow could hide a loss.
      if (std::isfinite(q) && std::fma(q, b.lo, -a.lo) == 0 &&
          (a.lo == 0 || std::abs(q) >= kSmallest))
        return {q, q};
    }
  }
  const F q1 = a.lo / b.lo, q2 = a.lo / b.hi, q3 = a.hi / b.lo, q4 = a.hi / b.hi;
  return Widened<F>(std::min({q1, q2, q3, q4}), std::max({q1, q2, q3, q4}));
}
template <class F>
Interval<F> Square(const Interval<F>& a) {
  // For an interval straddling zero, e.g. [-3, 2], the result is [0, 9] with only the upper end
  // rounded, because the lower end 0 is exact.
  if (a.lo >= 0) return Multiply(a, a);
  if (a.hi <= 0) return Multiply(Negate(a), Negate(a));
  const F m = std::max(-a.lo, a.hi);
  return {F(0), Rounding<F>::Up(m * m)};
}
template <class F>
Interval<F> Absolute(const Interval<F>& a) {
  // Negation is exact, so no widening is needed; [-3, 2] becomes [0, 3].
  if (a.lo >= 0) return a;
  if (a.hi <= 0) return Negate(a);
  return {F(0), std::max(-a.lo, a.hi)};
}

// ---- the evaluation at one precision -----------------------------------------------------

enum class Sign : std::uint8_t { Less, Equal, Greater, Unknown };

// One evaluation at one precision. kRational adds exact rationals that fall back to F intervals
// once an operation leaves the rationals, such as sin or a root of a non-square.
template <class F, bool kRational>
class Run {
 public:
  struct Empty {};
  // exact selects q; otherwise iv holds the number. Boolean nodes use only truth.
  struct Value {
    bool exact = false;  // q holds the value (rational levels only)
    std::conditional_t<kRational, Rational, Empty> q;
    Interval<F> iv;
    bool truth = false;
  };

  Run(const Expr& expr, const Point& p, bool last, const std::vector<std::optional<Poly>>* polys)
      : expr_(expr), p_(p), last_(last), polys_(polys) {
    // Rational levels start with exact coordinates. An irrational point's coordinates come from
    // their constant expressions, and they may leave the run undecided before Eval is called.
    if constexpr (kRational) {
      x_.exact = y_.exact = true;
      x_.q = p.x;
      y_.q = p.y;
      if (p.irrational) {
        Coordinate(p.irrational->x, x_);
        Coordinate(p.irrational->y, y_);
      }
    } else {
      x_.iv = InputInterval(p.dx, p.exactDoubles);
      y_.iv = InputInterval(p.dy, p.exactDoubles);
    }
  }

  // Set when this precision cannot decide a step; the caller retries at a higher level. fault
  // records a domain error and is final.
  bool undecided = false;
  Fault fault = Fault::None;
  bool Stopped() const { return undecided || fault != Fault::None; }

  // Children are node indices, and right < 0 marks a unary node. Each child's result is checked
  // with Stopped, so the first stop returns at once with a meaningless Value.
  Value Eval(int i) {
    const Node& n = expr_.nodes[static_cast<std::size_t>(i)];
    switch (n.op) {
      case Op::Const:
        return Constant(n);
      case Op::X:
        return x_;
      case Op::Y:
        return y_;
      case Op::Pi: {
        Value v;
        v.iv = PiInterval();
        return v;
      }
      case Op::Identity:
        return Eval(n.left);
      case Op::And:
      case Op::Or: {
        Value a = Eval(n.left);
        if (Stopped()) return a;
        if (n.type == Type::Boolean) {
          // Or with a true left side, or And with a false one, returns the left side without
          // evaluating the right, so faults on the right are never raised. Otherwise the right
          // side's truth is the answer.
          if (a.truth == (n.op == Op::Or)) return a;  // short-circuit
          return Eval(n.right);
        }
        Value b = Eval(n.right);
        if (Stopped()) return b;
        return Bitwise(n.op, a, b);
      }
      default:
        break;
    }
    Value a = Eval(n.left);
    if (Stopped()) return a;
    if (n.right < 0) return Unary(n, a);
    Value b = Eval(n.right);
    if (Stopped()) return b;
    return Binary(n, a, b);
  }

 private:
  // An irrational coordinate at this precision: its constant expression evaluated.
  void Coordinate(const Expr& e, Value& v) {
    // Without an expression the coordinate keeps the rational taken from the point.
    if (e.root < 0) return;
    // A constant expression reads neither x nor y, so any point serves.
    static const Point nowhere;
    Run<F, kRational> run(e, nowhere, last_, nullptr);
    const Value value = run.Eval(e.root);
    // Any stop, a fault included, only makes this run undecided.
    if (run.Stopped()) {
      undecided = true;
      return;
    }
    v = value;
  }

  // The comparison node lies on a boundary the point is known to be on.
  bool KnownEqual(const Node& n) const {
    // The point carries the polynomials it is a zero of. When this comparison's boundary, found by
    // the node's index in the array, is one of them, both sides are equal at the point.
    if (!p_.irrational || !polys_ || p_.irrational->zeros.empty()) return false;
    const auto& poly = (*polys_)[static_cast<std::size_t>(&n - expr_.nodes.data())];
    if (!poly) return false;
    const auto& zeros = p_.irrational->zeros;
    return std::find(zeros.begin(), zeros.end(), *poly) != zeros.end();
  }

  // d is the nearest double: the point's own number is exactly d, or lies between d's
  // neighbours.
  static Interval<double> InputInterval(double d, bool exact) {
    // Two steps outward on each side give an interval that contains both neighbours of d.
    if (exact) return {d, d};
    return {Rounding<double>::Down(Rounding<double>::Down(d)),
            Rounding<double>::Up(Rounding<double>::Up(d))};
  }

  static Interval<F> ToInterval(const Rational& q) {
    // The conversions and the division may each round, and the one widening covers them.
    const F v = F(mp::numerator(q)) / F(mp::denominator(q));
    return Widened<F>(v, v);
  }

  static Interval<F> PiInterval() {
    if constexpr (std::is_same_v<F, double>) {
      // M_PI is pi rounded to a double, so one step each way brackets pi.
      return {Rounding<double>::Down(M_PI), Rounding<double>::Up(M_PI)};
    } else {
      const F pi = boost::math::constants::pi<F>();
      return Widened<F>(pi, pi);
    }
  }

  Value Constant(const Node& n) {
    Value v;
    if (n.type == Type::Boolean) {
      v.truth = n.truth;
      return v;
    }
    if constexpr (kRational) {
      v.exact = true;
      v.q = n.value;
    } else {
      // Bounds precomputed by the Evaluator constructor.
      v.iv = {n.approxLo, n.approxHi};
    }
    return v;
  }

  Interval<F> Iv(const Value& v) const {
    // An exact rational becomes an interval only when an operation needs one.
    if constexpr (kRational) {
      if (v.exact) return ToInterval(v.q);
    }
    return v.iv;
  }

  // A value known to be zero: an exact 0 in rationals, a point interval at 0 in floats.
  bool KnownZero(const Value& v) const {
    if constexpr (kRational) {
      return v.exact && v.q == 0;
    } else {
      return v.iv.IsPoint() && v.iv.lo == 0;
    }
  }

  Value Exact(Rational q) {
    Value v;
    v.exact = true;
    v.q = std::move(q);
    return v;
  }
  Value Approx(Interval<F> iv) {
    Value v;
    v.iv = iv;
    return v;
  }
  Value Truth(bool t) {
    Value v;
    v.truth = t;
    return v;
  }
  // Stop and Undecided return an empty Value; callers must check Stopped before using it.
  Value Stop(Fault f) {
    fault = f;
    return {};
  }
  Value Undecided() {
    undecided = true;
    return {};
  }

  // A value known as an interval that holds an integer (or, at the last level, is taken as
  // one): that integer, or nullopt while undecided.
  std::optional<Rational> IntegerOf(const Interval<F>& iv, bool round) {
    // Halves go to even: 2.5 gives f = 2, d = 0.5 and stays 2; 3.5 gives f = 3, and since
    // floor(1.5) * 2 = 2 differs from 3, it gives 4.
    auto integer = [&](const F& v) {
      if (!round) return Trunc(v);
      // halves to even
      const F f = Floor(v);
      const F d = v - f;
      if (d < F(0.5)) return f;
      if (d > F(0.5)) return F(f + 1);
      return Floor(f / 2) * 2 == f ? f : F(f + 1);
    };
    F a = integer(iv.lo), b = integer(iv.hi);
    // Ends that map to different integers leave the step undecided, except at the last level,
    // where the middle of the interval decides.
    if (a != b) {
      if (!last_) return std::nullopt;
      a = integer((iv.lo + iv.hi) / 2);
      if (round) {
        using std::round;
        a = round((iv.lo + iv.hi) / 2);
      }
    }
    if constexpr (std::is_same_v<F, double>) {
      // Doubles beyond 2^52 are left undecided.
      if (std::abs(a) > 0x1p52) return std::nullopt;
      return Rational(Integer(static_cast<std::int64_t>(a)));
    } else {
      return Rational(a.template convert_to<Integer>());
    }
  }

  // A value as an integer (Integer nodes are always exact at the rational levels; at the
  // double level they are points).
  std::optional<std::int64_t> SmallInteger(const Value& v) {
    // The bound keeps bitwise and int64 arithmetic on these values from overflowing; the double
    // level also requires an exact integral point below 2^52.
    if constexpr (kRational) {
      if (v.exact && mp::denominator(v.q) == 1 && mp::abs(v.q) < Rational(Integer(1) << 62))
        return mp::numerator(v.q).template convert_to<std::int64_t>();
      return std::nullopt;
    } else {
      if (v.iv.IsPoint() && std::abs(v.iv.lo) < 0x1p52 && v.iv.lo == std::trunc(v.iv.lo))
        return static_cast<std::int64_t>(v.iv.lo);
      return std::nullopt;
    }
  }
  Value IntegerValue(std::int64_t k) {
    if constexpr (kRational) {
      return Exact(Rational(Integer(k)));
    } else {
      const auto d = static_cast<double>(k);
      return Approx({d, d});
    }
  }
  Value IntegerValue(const Rational& k) {
    if constexpr (kRational) {
      return Exact(k);
    } else {
      const double d = k.template convert_to<double>();
      return Approx({d, d});
    }
  }

  // Both operands must be known small integers; Xor shares this path.
  Value Bitwise(Op op, const Value& a, const Value& b) {
    const auto x = SmallInteger(a), y = SmallInteger(b);
    if (!x || !y) return Undecided();
    const std::int64_t r = op == Op::And ? (*x & *y) : op == Op::Or ? (*x | *y) : (*x ^ *y);
    return IntegerValue(r);
  }

  Sign Compare(const Value& a, const Value& b) {
    if constexpr (kRational) {
      // Exact rationals compare exactly; otherwise disjoint intervals decide.
      if (a.exact && b.exact) return a.q < b.q ? Sign::Less : a.q > b.q ? Sign::Greater : Sign::Equal;
    }
    const Interval<F> x = Iv(a), y = Iv(b);
    if (x.hi < y.lo) return Sign::Less;
    if (x.lo > y.hi) return Sign::Greater;
    if (x.IsPoint() && y.IsPoint() && x.lo == y.lo) {
      // Points at the double level are exact numbers; at the others they are only rounded.
      if constexpr (std::is_same_v<F, double>) return Sign::Equal;
    }
    return Sign::Unknown;
  }

  // A comparison the intervals decide only in part: a <= b is true as soon as a.hi <= b.lo.
  std::optional<bool> Relation(Op op, const Value& a, const Value& b) {
    const Sign s = Compare(a, b);
    if (s != Sign::Unknown) {
      switch (op) {
        case Op::Equal:
          return s == Sign::Equal;
        case Op::NotEqual:
          return s != Sign::Equal;
        case Op::Less:
          return s == Sign::Less;
        case Op::Greater:
          return s == Sign::Greater;
        case Op::LessEqual:
          return s != Sign::Greater;
        default:
          return s != Sign::Less;
      }
    }
    const Interval<F> x = Iv(a), y = Iv(b);
    // Touching intervals still decide some relations: with a = [1,2] and b = [2,3], Compare is
    // Unknown, but a <= b is true and a > b is false.
    if (op == Op::LessEqual && x.hi <= y.lo) return true;
    if (op == Op::GreaterEqual && x.lo >= y.hi) return true;
    if (op == Op::Less && x.lo >= y.hi) return false;
    if (op == Op::Greater && x.hi <= y.lo) return false;
    if (!last_) return std::nullopt;
    // Some twelve hundred bits cannot tell them apart: they are equal.
    return op == Op::Equal || op == Op::LessEqual || op == Op::GreaterEqual;
  }

  // The sign of a value, for the domain of sqrt, ln and the divisor: Unknown while undecided.
  Sign SignOf(const Value& v) {
    if constexpr (kRational) {
      if (v.exact) return v.q < 0 ? Sign::Less : v.q > 0 ? Sign::Greater : Sign::Equal;
    }
    const Interval<F> iv = Iv(v);
    if (iv.hi < 0) return Sign::Less;
    if (iv.lo > 0) return Sign::Greater;
    // At the double level a point at 0 is exactly zero.
    if constexpr (std::is_same_v<F, double>) {
      if (iv.lo == 0 && iv.hi == 0) return Sign::Equal;
    }
    // At the last level an interval still holding zero counts as zero.
    return last_ ? Sign::Equal : Sign::Unknown;
  }

  Value SquareRoot(const Value& a) {
    const Sign s = SignOf(a);
    if (s == Sign::Unknown) return Undecided();
    // A negative argument is InvalidOp, and a zero gives an exact 0.
    if (s == Sign::Less) return Stop(Fault::InvalidOp);
    if (s == Sign::Equal) return IntegerValue(0);
    if constexpr (kRational) {
      if (a.exact) {
        // A rational's root is rational when numerator and denominator are squares.
        const Integer num = mp::numerator(a.q), den = mp::denominator(a.q);
        const Integer rn = mp::sqrt(num), rd = mp::sqrt(den);
        // For example 9/4 gives exactly 3/2.
        if (rn * rn == num && rd * rd == den) return Exact(Rational(rn, rd));
      }
    }
    const Interval<F> iv = Iv(a);
    // The interval of a positive exact rational may, once widened, reach below zero, so the lower
    // end is clamped before and after the root.
    const F lo = iv.lo > 0 ? Sqrt(iv.lo) : F(0);
    Interval<F> r = Widened<F>(lo, Sqrt(iv.hi));
    if (r.lo < 0) r.lo = 0;
    return Approx(r);
  }

  Value Logarithm(const Value& a) {
    const Sign s = SignOf(a);
    if (s == Sign::Unknown) return Undecided();
    if (s == Sign::Less) return Stop(Fault::InvalidOp);
    // A zero argument is DivByZero, and ln of an exact 1 is an exact 0.
    if (s == Sign::Equal) return Stop(Fault::DivByZero);
    if constexpr (kRational) {
      if (a.exact && a.q == 1) return IntegerValue(0);
    }
    const Interval<F> iv = Iv(a);
    // A widened interval of an exact positive value can still touch 0. Because log increases, the
    // ends map to the ends.
    if (iv.lo <= 0) return Undecided();
    return Approx({Rounding<F>::FuncDown(Log(iv.lo)), Rounding<F>::FuncUp(Log(iv.hi))});
  }

  Value SineOrCosine(Op op, const Value& a) {
    if (KnownZero(a)) return IntegerValue(op == Op::Cos ? 1 : 0);
    const Interval<F> iv = Iv(a);
    // Lipschitz with constant 1: the value at the middle, give or take half the width.
    const F mid = (iv.lo + iv.hi) / 2;
    // For example [1, 1.2] gives mid 1.1 and radius 0.1, and the result is clamped to [-1, 1].
    const F radius = Rounding<F>::Up(std::max(F(iv.hi - mid), F(mid - iv.lo)));
    const F v = op == Op::Sin ? Sin(mid) : Cos(mid);
    F lo = Rounding<F>::FuncDown(F(v - radius)), hi = Rounding<F>::FuncUp(F(v + radius));
    if (lo < -1) lo = -1;
    if (hi > 1) hi = 1;
    return Approx({lo, hi});
  }

  // int and trunc (toward zero) and round (half to even).
  Value ToInteger(Op op, const Value& a) {
    if constexpr (kRational) {
      if (a.exact) {
        const Integer num = mp::numerator(a.q), den = mp::denominator(a.q);
        // Integer division truncates toward zero. round then corrects it: -2.5 gives t = -2, rest
        // 1/2 and an even t, so -2 stays; 3.5 gives t = 3, which is odd, so 4.
        Integer t = num / den;  // toward zero
        if (op == Op::Round) {
          const Rational rest = mp::abs(a.q - Rational(t));
          const int sign = a.q < 0 ? -1 : 1;
          if (rest > Rational(1, 2) || (rest == Rational(1, 2) && t % 2 != 0)) t += sign;
        }
        return Exact(Rational(t));
      }
    }
    const auto k = IntegerOf(Iv(a), op == Op::Round);
    if (!k) return Undecided();
    return IntegerValue(*k);
  }

  Value FractionalPart(const Value& a) {
    if constexpr (kRational) {
      if (a.exact) {
        // x minus its truncation, so the result has x's sign: -2.25 gives -0.25.
        const Integer t = mp::numerator(a.q) / mp::denominator(a.q);
        return Exact(a.q - Rational(t));
      }
    }
    const auto k = IntegerOf(Iv(a), false);
    if (!k) return Undecided();
    return Approx(Add(Iv(a), Negate(Iv(IntegerValue(*k)))));
  }

  Value Unary(const Node& n, const Value& a) {
    switch (n.op) {
      case Op::Negate:
        if constexpr (kRational) {
          if (a.exact) return Exact(-a.q);
        }
        return Approx(Negate(Iv(a)));
      case Op::Not:
        // On an integer, Not is the bitwise complement.
        if (n.type == Type::Boolean) return Truth(!a.truth);
        {
          const auto k = SmallInteger(a);
          if (!k) return Undecided();
          return IntegerValue(~*k);
        }
      case Op::Abs:
        if constexpr (kRational) {
          if (a.exact) return Exact(mp::abs(a.q));
        }
        return Approx(Absolute(Iv(a)));
      case Op::Sqr:
        if constexpr (kRational) {
          if (a.exact) return Exact(a.q * a.q);
        }
        return Approx(Square(Iv(a)));
      case Op::Sqrt:
        return SquareRoot(a);
      case Op::Ln:
        return Logarithm(a);
      case Op::Exp:
      case Op::Arctan: {
        // Exp and arctan both increase, so the ends map to the ends, widened for the library's
        // error.
        if (KnownZero(a)) return IntegerValue(n.op == Op::Exp ? 1 : 0);
        const Interval<F> iv = Iv(a);
        auto f = [&](const F& v) { return n.op == Op::Exp ? Exp(v) : Atan(v); };
        return Approx({Rounding<F>::FuncDown(f(iv.lo)), Rounding<F>::FuncUp(f(iv.hi))});
      }
      case Op::Sin:
      case Op::Cos:
        return SineOrCosine(n.op, a);
      case Op::Int:
      case Op::Trunc:
      case Op::Round:
        return ToInteger(n.op, a);
      case Op::Frac:
        return FractionalPart(a);
      case Op::Odd: {
        const auto k = SmallInteger(a);
        if (!k) return Undecided();
        // The low bit of the two's complement, so negative odd numbers are odd too.
        return Truth((*k & 1) != 0);
      }
      case Op::Ord:
        // Ord of a Boolean gives 0 or 1; on anything else Ord and the default case return the
        // operand unchanged.
        if (n.type == Type::Integer && expr_.nodes[static_cast<std::size_t>(n.left)].type ==
                                           Type::Boolean) {
          return IntegerValue(a.truth ? 1 : 0);
        }
        return a;
      default:
        return a;
    }
  }

  Value Binary(const Node& n, const Value& a, const Value& b) {
    switch (n.op) {
      case Op::Add:
      case Op::Subtract:
        if constexpr (kRational) {
          if (a.exact && b.exact) return Exact(n.op == Op::Add ? a.q + b.q : a.q - b.q);
        }
        return Approx(Add(Iv(a), n.op == Op::Add ? Iv(b) : Negate(Iv(b))));
      case Op::Multiply:
        if constexpr (kRational) {
          if (a.exact && b.exact) return Exact(a.q * b.q);
        }
        return Approx(Multiply(Iv(a), Iv(b)));
      case Op::Divide: {
        // 0/0 is InvalidOp and x/0 is DivByZero. An undecided sign of the divisor, or of the
        // dividend when the divisor is zero, waits for more precision.
        const Sign s = SignOf(b);
        if (s == Sign::Unknown) return Undecided();
        if (s == Sign::Equal) {
          const Sign top = SignOf(a);
          if (top == Sign::Unknown) return Undecided();
          return Stop(top == Sign::Equal ? Fault::InvalidOp : Fault::DivByZero);
        }
        if constexpr (kRational) {
          if (a.exact && b.exact) return Exact(a.q / b.q);
        }
        return Approx(Divide(Iv(a), Iv(b)));
      }
      case Op::IntDiv:
      case Op::Mod: {
        if constexpr (kRational) {
          if (a.exact && b.exact) {
            // Only numerators are used, since integer operands are exact integers at these levels.
            // Division truncates and the remainder takes the dividend's sign: -7 div 2 is -3, and
            // -7 mod 2 is -1.
            const Integer x = mp::numerator(a.q), y = mp::numerator(b.q);
            if (y == 0) return Stop(Fault::IntDivByZero);
            return Exact(Rational(n.op == Op::IntDiv ? Integer(x / y) : Integer(x % y)));
          }
        }
        const auto x = SmallInteger(a), y = SmallInteger(b);
        if (!x || !y) return Undecided();
        if (*y == 0) return Stop(Fault::IntDivByZero);
        // SmallInteger's bounds keep this int64 division from overflowing.
        return IntegerValue(n.op == Op::IntDiv ? *x / *y : *x % *y);
      }
      case Op::Xor:
        if (n.type == Type::Boolean) return Truth(a.truth != b.truth);
        return Bitwise(Op::Xor, a, b);
      case Op::Equal:
      case Op::NotEqual:
      case Op::Less:
      case Op::Greater:
      case Op::LessEqual:
      case Op::GreaterEqual: {
        // Booleans compare as 0 and 1.
        if (expr_.nodes[static_cast<std::size_t>(n.left)].type == Type::Boolean) {
          // Booleans compare as false < true.
          const int x = a.truth ? 1 : 0, y = b.truth ? 1 : 0;
          switch (n.op) {
            case Op::Equal:
              return Truth(x == y);
            case Op::NotEqual:
              return Truth(x != y);
            case Op::Less:
              return Truth(x < y);
            case Op::Greater:
              return Truth(x > y);
            case Op::LessEqual:
              return Truth(x <= y);
            default:
              return Truth(x >= y);
          }
        }
        const std::optional<bool> r =
            KnownEqual(n) ? Relation(n.op, IntegerValue(0), IntegerValue(0)) : Relation(n.op, a, b);
        if (!r) return Undecided();
        return Truth(*r);
      }
      default:
        return a;
    }
  }

  // expr_ and p_ are references and must outlive the Run. polys_ may be null, and then KnownEqual
  // never applies.
  const Expr& expr_;
  const Point& p_;
  bool last_;
  const std::vector<std::optional<Poly>>* polys_;  // each comparison's boundary, by node
  Value x_, y_;
};

template <class F, bool kRational>
struct Outcome {
  bool undecided = false;
  Fault fault = Fault::None;
  typename Run<F, kRational>::Value value;
};

template <class F, bool kRational>
Outcome<F, kRational> EvaluateAt(const Expr& expr, int node, const Point& p, bool last,
                                 const std::vector<std::optional<Poly>>* polys = nullptr) {
  Run<F, kRational> run(expr, p, last, polys);
  Outcome<F, kRational> out;
  // The constructor may already have stopped the run, and then Eval is skipped.
  if (!run.Stopped()) out.value = run.Eval(node);
  out.undecided = run.undecided;
  out.fault = run.fault;
  return out;
}

template <class F, bool kRational>
Result ConditionResult(const Outcome<F, kRational>& o) {
  // The truth of the evaluated node is read as the condition's answer.
  if (o.fault != Fault::None) return {Result::Kind::Fault, o.fault};
  return {o.value.truth ? Result::Kind::Yes : Result::Kind::No, Fault::None};
}

}  // namespace

Point Point::Of(const Rational& x, const Rational& y) {
  Point p{x, y, ToDouble(x), ToDouble(y), false, nullptr};
  // The doubles are exact when both rationals round-trip through them; the double level then uses
  // point intervals.
  p.exactDoubles = FromDouble(p.dx) == x && FromDouble(p.dy) == y;
  return p;
}

Point Point::Of(std::shared_ptr<const Irrational> at, const Rational& x, const Rational& y,
                double dx, double dy) {
  // An irrational point's doubles are never marked exact.
  Point p{x, y, dx, dy, false, std::move(at)};
  return p;
}

Point Point::Of(double x, double y) {
  Point p;
  p.dx = x;
  p.dy = y;
  p.x = FromDouble(x);
  p.y = FromDouble(y);
  p.exactDoubles = true;
  return p;
}

struct Evaluator::Impl {
  Expr expr;
  std::vector<std::optional<Poly>> polys;  // the boundary of each comparison node
};

Evaluator::Evaluator(Expr expr) : impl_(std::make_unique<Impl>()) {
  impl_->expr = std::move(expr);
  // Each node gets its comparison boundary for KnownEqual, and each numeric constant gets double
  // bounds: a point when the value is a double, otherwise two steps outward on each side.
  impl_->polys.resize(impl_->expr.nodes.size());
  for (std::size_t i = 0; i < impl_->expr.nodes.size(); ++i) {
    impl_->polys[i] = ComparisonPoly(impl_->expr, static_cast<int>(i));
  }
  for (Node& n : impl_->expr.nodes) {
    if (n.op != Op::Const || n.type == Type::Boolean) continue;
    const double d = ToDouble(n.value);
    if (FromDouble(d) == n.value) {
      n.approxLo = n.approxHi = d;
    } else {
      n.approxLo = Rounding<double>::Down(Rounding<double>::Down(d));
      n.approxHi = Rounding<double>::Up(Rounding<double>::Up(d));
    }
  }
}
Evaluator::~Evaluator() = default;
Evaluator::Evaluator(Evaluator&&) noexcept = default;
Evaluator& Evaluator::operator=(Evaluator&&) noexcept = default;

const Expr& Evaluator::Tree() const { return impl_->expr; }

// Doubles, then Float1 and then Float2; each level runs only when the one before stayed undecided,
// and only Float2 runs as the last level.
Result Evaluator::At(const Point& p) const {
  const Expr& e = impl_->expr;
  {
    const auto o = EvaluateAt<double, false>(e, e.root, p, false, &impl_->polys);
    if (!o.undecided) return ConditionResult(o);
  }
  const auto o1 = EvaluateAt<Float1, true>(e, e.root, p, false, &impl_->polys);
  if (!o1.undecided) return ConditionResult(o1);
  return ConditionResult(EvaluateAt<Float2, true>(e, e.root, p, true, &impl_->polys));
}

Result Evaluator::At(double x, double y) const {
  const Expr& e = impl_->expr;
  Point p;
  p.dx = x;
  p.dy = y;
  p.exactDoubles = true;
  // A fast try with doubles only, without rationals or boundaries; the full Point is built only
  // when it is undecided.
  const auto o = EvaluateAt<double, false>(e, e.root, p, false);
  if (!o.undecided) return ConditionResult(o);
  return At(Point::Of(x, y));
}

std::optional<Rational> Evaluator::RationalValue(int node, const Point& p) const {
  // Only Float1 is tried, and the node must have stayed an exact rational.
  const auto o = EvaluateAt<Float1, true>(impl_->expr, node, p, false);
  if (o.undecided || o.fault != Fault::None || !o.value.exact) return std::nullopt;
  return o.value.q;
}

std::optional<double> Evaluator::ApproxValue(int node, const Point& p) const {
  auto o1 = EvaluateAt<Float1, true>(impl_->expr, node, p, false);
  if (o1.fault != Fault::None) return std::nullopt;
  if (!o1.undecided) {
    if (o1.value.exact) return ToDouble(o1.value.q);
    // An interval's midpoint; Float2 is tried only when Float1 stays undecided.
    return ((o1.value.iv.lo + o1.value.iv.hi) / 2).convert_to<double>();
  }
  auto o2 = EvaluateAt<Float2, true>(impl_->expr, node, p, true);
  if (o2.fault != Fault::None) return std::nullopt;
  if (o2.value.exact) return ToDouble(o2.value.q);
  return ((o2.value.iv.lo + o2.value.iv.hi) / 2).convert_to<double>();
}

}  // namespace oblast::exact
