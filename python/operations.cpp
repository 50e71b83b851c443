// The arithmetic of CPython's numbers: int (exact), float (double), complex; each operation and
// each exception as CPython's own C code computes and raises it.

#include "python/operations.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>

#include "python/advice.h"

namespace oblast::python {

// The name Python's type() shows for each kind; builtin functions all report
// builtin_function_or_method.
std::string_view TypeName(const Value& v) {
  switch (v.kind) {
    case Value::Kind::None: return "NoneType";
    case Value::Kind::Bool: return "bool";
    case Value::Kind::Int: return "int";
    case Value::Kind::Float: return "float";
    case Value::Kind::Complex: return "complex";
    case Value::Kind::String: return "str";
    case Value::Kind::Tuple: return "tuple";
    case Value::Kind::Function: return "builtin_function_or_method";
    case Value::Kind::Module: return "module";
  }
  return "";
}

// Bool and Int keep their value in `i`; functions and modules are always true.
bool Truth(const Value& v) {
  switch (v.kind) {
    case Value::Kind::None: return false;
    case Value::Kind::Bool:
    case Value::Kind::Int: return v.i != 0;
    case Value::Kind::Float: return v.re != 0;
    case Value::Kind::Complex: return v.re != 0 || v.im != 0;
    case Value::Kind::String: return !v.text.empty();
    case Value::Kind::Tuple: return !v.items.empty();
    default: return true;
  }
}

namespace {

bool IsOddInteger(double d) {
  return std::fmod(std::fabs(d), 2.0) == 1.0;
}

struct Cx {
  double re, im;
};

// Divides by the larger part of the divisor, so b.re² + b.im² is never formed. Example
// (1+2i)/(3+4i): ratio 0.75, denom 6.25, re (0.75+2)/6.25 = 0.44, im (1.5-1)/6.25 = 0.08.
Cx CxQuot(Cx a, Cx b, std::string_view text) {
  // _Py_c_quot: Smith's method
  const double absBr = std::fabs(b.re), absBi = std::fabs(b.im);
  Cx r{};
  if (absBr >= absBi) {
    // Only here can the divisor be zero: the larger part is 0, so both are.
    if (absBr == 0.0) Raise(Exception::ZeroDivisionError, DivisionByZeroMessage(text));
    const double ratio = b.im / b.re;
    const double denom = b.re + b.im * ratio;
    r.re = (a.re + a.im * ratio) / denom;
    r.im = (a.im - a.re * ratio) / denom;
  } else if (absBi >= absBr) {
    const double ratio = b.re / b.im;
    const double denom = b.re * ratio + b.im;
    r.re = (a.re * ratio + a.im) / denom;
    r.im = (a.im * ratio - a.re) / denom;
  } else {
    // Reached only when a NaN makes both comparisons false.
    r.re = r.im = std::numeric_limits<double>::quiet_NaN();
  }
  return r;
}

Cx CxProd(Cx a, Cx b) {
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

// Square and multiply over n's bits; `mask > 0` stops before the shift overflows. n = 5: bit 1
// takes x, bit 4 takes x⁴, giving x⁵.
Cx CxPowU(Cx x, long n) {
  Cx r{1, 0}, p = x;
  long mask = 1;
  while (mask > 0 && n >= mask) {
    if (n & mask) r = CxProd(r, p);
    mask <<= 1;
    p = CxProd(p, p);
  }
  return r;
}

// complex_pow: whole exponents up to 100 by multiplying, the rest by polar form.
Cx CxPow(Cx a, Cx b, std::string_view text) {
  // Whole exponents up to 100 in size use exact multiplication; negative ones take the reciprocal
  // through CxQuot.
  if (b.im == 0.0 && b.re == std::floor(b.re) && std::fabs(b.re) <= 100.0) {
    const long n = static_cast<long>(b.re);
    if (n > 0) return CxPowU(a, n);
    if (n == 0) return {1, 0};
    // Zero to a negative whole power raises before the division.
    if (a.re == 0 && a.im == 0) Raise(Exception::ZeroDivisionError, ZeroPowerMessage(text));
    return CxQuot({1, 0}, CxPowU(a, -n), text);
  }
  if (b.re == 0 && b.im == 0) return {1, 0};
  if (a.re == 0 && a.im == 0) {
    // Zero to a power with an imaginary part or a negative real part raises; otherwise it is 0.
    if (b.im != 0 || b.re < 0) Raise(Exception::ZeroDivisionError, ZeroPowerMessage(text));
    return {0, 0};
  }
  const double vabs = std::hypot(a.re, a.im);
  // Polar form: the length is |a|^b.re divided by e^(arg·b.im), the angle arg·b.re plus
  // b.im·ln|a|.
  double len = std::pow(vabs, b.re);
  const double at = std::atan2(a.im, a.re);
  double phase = at * b.re;
  if (b.im != 0.0) {
    len /= std::exp(at * b.im);
    phase += b.im * std::log(vabs);
  }
  const Cx r{len * std::cos(phase), len * std::sin(phase)};
  // An infinite part raises OverflowError instead of returning inf.
  if (std::isinf(r.re) || std::isinf(r.im)) Raise(Exception::OverflowError, OverflowMessage(text));
  return r;
}

Cx AsCx(const Value& v) {
  return v.kind == Value::Kind::Complex ? Cx{v.re, v.im} : Cx{v.AsDouble(), 0};
}

Value FromCx(Cx c) {
  return Value::Complex(c.re, c.im);
}

// float_pow
Value FloatPow(double iv, double iw, std::string_view text) {
  // x ** 0 is 1 even for a NaN base, so this check comes first.
  if (iw == 0) return Value::Float(1.0);
  if (std::isnan(iv)) return Value::Float(iv);
  // 1 ** nan is 1; any other base with a NaN exponent gives NaN.
  if (std::isnan(iw)) return Value::Float(iv == 1.0 ? 1.0 : iw);
  if (std::isinf(iw)) {
    iv = std::fabs(iv);
    if (iv == 1.0) return Value::Float(1.0);
    // An infinite exponent: |base| > 1 with +inf, or |base| < 1 with -inf, gives inf (0.5 **
    // -inf); the other mixes give 0.
    if ((iw > 0.0) == (iv > 1.0)) return Value::Float(std::fabs(iw));
    return Value::Float(0.0);
  }
  if (std::isinf(iv)) {
    const bool odd = IsOddInteger(iw);
    // An infinite base keeps its sign only for odd whole exponents: (-inf) ** 3 is -inf, (-inf) **
    // -3 is -0.0.
    if (iw > 0) return Value::Float(odd ? iv : std::fabs(iv));
    return Value::Float(odd ? std::copysign(0.0, iv) : 0.0);
  }
  if (iv == 0.0) {
    const bool odd = IsOddInteger(iw);
    // A zero base raises for a negative exponent; an odd exponent keeps the zero's sign.
    if (iw < 0.0) Raise(Exception::ZeroDivisionError, ZeroPowerMessage(text));
    return Value::Float(odd ? iv : 0.0);
  }
  bool negate = false;
  if (iv < 0.0) {
    // A negative base with a fractional exponent gives a complex result: (-8) ** 0.5 goes through
    // CxPow.
    if (iw != std::floor(iw)) return FromCx(CxPow({iv, 0}, {iw, 0}, text));
    iv = -iv;
    negate = IsOddInteger(iw);
  }
  // A base of ±1 is exact: (-1) ** 3 is -1.0.
  if (iv == 1.0) return Value::Float(negate ? -1.0 : 1.0);
  double ix = std::pow(iv, iw);
  // An infinite result raises OverflowError instead of returning inf.
  if (std::isinf(ix)) Raise(Exception::OverflowError, OverflowMessage(text));
  return Value::Float(negate ? -ix : ix);
}

std::int64_t FloorDivInt(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  // C++ division truncates toward zero; a nonzero remainder with mixed signs moves one step down:
  // -7 / 2 gives -3, then -4.
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// _float_div_mod
void FloatDivMod(double vx, double wx, double& floordiv, double& mod) {
  mod = std::fmod(vx, wx);
  double div = (vx - mod) / wx;
  if (mod != 0) {
    // The remainder takes the divisor's sign: fmod(-7, 2) is -1, becomes 1, and the quotient
    // (-7+1)/2 = -3 becomes -4.
    if ((wx < 0) != (mod < 0)) {
      mod += wx;
      div -= 1.0;
    }
  } else {
    // A zero remainder gets the divisor's sign.
    mod = std::copysign(0.0, wx);
  }
  if (div != 0) {
    floordiv = std::floor(div);
    // The quotient is near a whole number but may be inexact; more than 0.5 above its floor it
    // rounds up.
    if (div - floordiv > 0.5) floordiv += 1.0;
  } else {
    // A zero quotient gets the sign of vx / wx.
    floordiv = std::copysign(0.0, vx / wx);
  }
}

Raised UnsupportedError(std::string_view op, const Value& a, const Value& b, std::string_view text) {
  // Numbers refused by `^` or by `&`/`|` get a message of their own; every other refusal names
  // both types.
  if (op == "^" && a.IsNumber() && b.IsNumber()) return {Exception::TypeError, CaretMessage(text)};
  if ((op == "&" || op == "|") && a.IsNumber() && b.IsNumber()) return {Exception::TypeError, AmpersandMessage(op)};
  return {Exception::TypeError, OperandTypesMessage(op, TypeName(a), TypeName(b))};
}

[[noreturn]] void Unsupported(std::string_view op, const Value& a, const Value& b,
                              std::string_view text) {
  throw UnsupportedError(op, a, b, text);
}

bool IsNumeric(const Value& v) {
  return v.IsNumber() || v.kind == Value::Kind::Complex;
}

}  // namespace

Value IntOrFloat(double d) {
  // The bounds stay under 2^63 (about 9.223e18), so the cast cannot overflow; larger magnitudes
  // stay floats.
  if (d >= -9.2e18 && d <= 9.2e18) return Value::Int(static_cast<std::int64_t>(d));
  return Value::Float(d);  // beyond 64 bits: the whole number the double holds
}

namespace {

// & | ^ << >> on ints (bools give a bool for & | ^); on anything else CPython's TypeError.
Value Bitwise(NodeOp op, const Value& a, const Value& b, std::string_view text, std::string_view sign) {
  if (!a.IsInt() || !b.IsInt()) Unsupported(sign, a, b, text);
  // Only two bools give a bool from & | ^: True & False is False; shifts always give an int.
  const bool bools = a.kind == Value::Kind::Bool && b.kind == Value::Kind::Bool;
  std::int64_t r = 0;
  switch (op) {
    case NodeOp::BitAnd: r = a.i & b.i; break;
    case NodeOp::BitOr: r = a.i | b.i; break;
    case NodeOp::BitXor: r = a.i ^ b.i; break;
    default: {
      if (b.i < 0) Raise(Exception::ValueError, "отрицательный сдвиг в «" + std::string(text) + "» (ValueError)");
      if (op == NodeOp::ShiftRight) {
        // Shifting by 63 or more fills with the sign: -5 >> 100 is -1.
        r = b.i >= 63 ? (a.i < 0 ? -1 : 0) : (a.i >> b.i);
      } else {
        if (a.i == 0) return Value::Int(0);
        // Large shifts become a float through ldexp; the exponent is capped at 2000 so the cast to
        // int fits.
        if (b.i >= 63) return Value::Float(std::ldexp(static_cast<double>(a.i), static_cast<int>(std::min<std::int64_t>(b.i, 2000))));
        r = a.i * (std::int64_t{1} << b.i);
        // Shifting back reveals lost bits: when 3 << 62 does not return 3, the float 3·2^62 is
        // returned instead.
        if ((r >> b.i) != a.i) return Value::Float(std::ldexp(static_cast<double>(a.i), static_cast<int>(b.i)));
      }
      return Value::Int(r);
    }
  }
  return bools ? Value::Bool(r != 0) : Value::Int(r);
}

std::string_view SignOf(NodeOp op) {
  static constexpr std::string_view kSigns[] = {"+", "-", "*", "@", "/", "//", "%", "**",
                                                "&", "|", "^", "<<", ">>"};
  // The table is indexed by the offset from Add, so NodeOp must list Add through ShiftRight in
  // this table's order.
  return kSigns[static_cast<int>(op) - static_cast<int>(NodeOp::Add)];
}

}  // namespace

// MatMul is always refused; bitwise operators need ints or bools; the rest need two numbers
// (complex included) or, for `+`, two strings; complex is refused in `//` and `%`: `1.5 ^ 2`, `1j
// // 2`.
bool OperandKindRefused(NodeOp op, const Value& a, const Value& b) {
  bool refused = false;
  switch (op) {
    case NodeOp::MatMul:
      refused = true;
      break;
    case NodeOp::BitAnd: case NodeOp::BitOr: case NodeOp::BitXor:
    case NodeOp::ShiftLeft: case NodeOp::ShiftRight:
      refused = !a.IsInt() || !b.IsInt();
      break;
    default:
      if (!IsNumeric(a) || !IsNumeric(b)) {
        refused = op != NodeOp::Add || a.kind != Value::Kind::String || b.kind != Value::Kind::String;
      } else {
        refused = (a.kind == Value::Kind::Complex || b.kind == Value::Kind::Complex) &&
                  (op == NodeOp::FloorDiv || op == NodeOp::Mod);
      }
      break;
  }
  return refused;
}

std::optional<Raised> OperandKindError(NodeOp op, const Value& a, const Value& b, std::string_view text) {
  if (!OperandKindRefused(op, a, b)) return std::nullopt;
  return UnsupportedError(SignOf(op), a, b, text);
}

Value Arithmetic(NodeOp op, const Value& a, const Value& b, std::string_view text) {
  // Kind errors come before any value is examined, so `"a" - 0` raises TypeError, not a value
  // error.
  if (auto refused = OperandKindError(op, a, b, text)) throw std::move(*refused);
  const std::string_view sign = SignOf(op);
  if (op == NodeOp::BitAnd || op == NodeOp::BitOr || op == NodeOp::BitXor ||
      op == NodeOp::ShiftLeft || op == NodeOp::ShiftRight) {
    return Bitwise(op, a, b, text, sign);
  }
  if (!IsNumeric(a) || !IsNumeric(b)) {
    // After the kind check, two strings with `+` are the only non-numeric pair left.
    if (op == NodeOp::Add && a.kind == b.kind && a.kind == Value::Kind::String) {
      Value v = a;
      v.text += b.text;
      return v;
    }
    Unsupported(sign, a, b, text);
  }
  if (a.kind == Value::Kind::Complex || b.kind == Value::Kind::Complex) {
    const Cx x = AsCx(a), y = AsCx(b);
    switch (op) {
      case NodeOp::Add: return FromCx({x.re + y.re, x.im + y.im});
      case NodeOp::Subtract: return FromCx({x.re - y.re, x.im - y.im});
      case NodeOp::Multiply: return FromCx(CxProd(x, y));
      case NodeOp::Divide: return FromCx(CxQuot(x, y, text));
      case NodeOp::Power: return FromCx(CxPow(x, y, text));
      default: Unsupported(sign, a, b, text);
    }
  }
  if (a.IsInt() && b.IsInt()) {
    std::int64_t r = 0;
    switch (op) {
      case NodeOp::Add:
        // An int overflow falls back to a float: 9223372036854775807 + 1 gives
        // 9.223372036854776e18.
        if (!__builtin_add_overflow(a.i, b.i, &r)) return Value::Int(r);
        return Value::Float(static_cast<double>(a.i) + static_cast<double>(b.i));
      case NodeOp::Subtract:
        if (!__builtin_sub_overflow(a.i, b.i, &r)) return Value::Int(r);
        return Value::Float(static_cast<double>(a.i) - static_cast<double>(b.i));
      case NodeOp::Multiply:
        if (!__builtin_mul_overflow(a.i, b.i, &r)) return Value::Int(r);
        return Value::Float(static_cast<double>(a.i) * static_cast<double>(b.i));
      case NodeOp::Divide:
        if (b.i == 0) Raise(Exception::ZeroDivisionError, DivisionByZeroMessage(text));
        return Value::Float(static_cast<double>(a.i) / static_cast<double>(b.i));
      case NodeOp::FloorDiv:
      case NodeOp::Mod:
        if (b.i == 0) Raise(Exception::ZeroDivisionError, DivisionByZeroMessage(text));
        // Divisor -1 is handled apart, avoiding the division INT64_MIN / -1, which overflows in
        // C++.
        if (b.i == -1) return Value::Int(op == NodeOp::Mod ? 0 : -a.i);
        r = FloorDivInt(a.i, b.i);
        // The remainder follows from the floor quotient: 7 % -2 has quotient -4 and remainder 7 -
        // 8 = -1.
        return Value::Int(op == NodeOp::FloorDiv ? r : a.i - r * b.i);
      case NodeOp::Power: {
        // A negative exponent gives a float: 2 ** -1 is 0.5.
        if (b.i < 0) {
          if (a.i == 0) Raise(Exception::ZeroDivisionError, ZeroPowerMessage(text));
          return FloatPow(static_cast<double>(a.i), static_cast<double>(b.i), text);
        }
        // Square and multiply, stopping at the first overflow; the double pow then gives the
        // float: 10 ** 20 becomes 1e20.
        std::int64_t result = 1, base = a.i, e = b.i;
        bool overflow = false;
        while (e > 0 && !overflow) {
          if (e & 1) overflow |= __builtin_mul_overflow(result, base, &result);
          e >>= 1;
          if (e > 0) overflow |= __builtin_mul_overflow(base, base, &base);
        }
        if (!overflow) return Value::Int(result);
        return Value::Float(std::pow(static_cast<double>(a.i), static_cast<double>(b.i)));
      }
      default: break;
    }
  }
  // Left are pairs with a float, where ints and bools are taken as doubles.
  const double x = a.AsDouble(), y = b.AsDouble();
  switch (op) {
    case NodeOp::Add: return Value::Float(x + y);
    case NodeOp::Subtract: return Value::Float(x - y);
    case NodeOp::Multiply: return Value::Float(x * y);
    case NodeOp::Divide:
      if (y == 0) Raise(Exception::ZeroDivisionError, DivisionByZeroMessage(text));
      return Value::Float(x / y);
    case NodeOp::FloorDiv:
    case NodeOp::Mod: {
      if (y == 0) Raise(Exception::ZeroDivisionError, DivisionByZeroMessage(text));
      double q = 0, m = 0;
      FloatDivMod(x, y, q, m);
      return Value::Float(op == NodeOp::FloorDiv ? q : m);
    }
    case NodeOp::Power: return FloatPow(x, y, text);
    default: break;
  }
  Unsupported(sign, a, b, text);
}

bool UnaryKindRefused(NodeOp op, const Value& a) {
  return op == NodeOp::Invert ? !a.IsInt() : !IsNumeric(a);
}

std::optional<Raised> UnaryKindError(NodeOp op, const Value& a, std::string_view text) {
  if (!UnaryKindRefused(op, a)) return std::nullopt;
  const char* sign = op == NodeOp::Invert ? "~" : op == NodeOp::Negate ? "-" : "+";
  return Raised{Exception::TypeError, "знак «" + std::string(sign) + "» не применяется к " +
                                          std::string(TypeName(a)) + " в «" + std::string(text) + "» (TypeError)"};
}

Value UnaryOp(NodeOp op, const Value& a, std::string_view text) {
  if (auto refused = UnaryKindError(op, a, text)) throw std::move(*refused);
  if (a.kind == Value::Kind::Complex) return op == NodeOp::Negate ? Value::Complex(-a.re, -a.im) : a;
  if (a.kind == Value::Kind::Float) return Value::Float(op == NodeOp::Negate ? -a.re : a.re);
  if (op == NodeOp::Invert) return Value::Int(~a.i);
  // -INT64_MIN does not fit in 64 bits, so it becomes the float 2^63.
  if (op == NodeOp::Negate) return a.i == std::numeric_limits<std::int64_t>::min() ? Value::Float(9223372036854775808.0) : Value::Int(-a.i);
  return Value::Int(a.i);
}

namespace {

// An int against a float exactly, as CPython's float_richcompare: -1, 0, 1; 2 when unordered.
int CompareIntFloat(std::int64_t i, double d) {
  // Compares without turning the int into a double, which would round large ints; NaN is
  // unordered.
  if (std::isnan(d)) return 2;
  // A double at or beyond ±2^63 is beyond every int64.
  if (d >= 9223372036854775808.0) return -1;
  if (d < -9223372036854775808.0) return 1;
  const double t = std::trunc(d);
  const auto ti = static_cast<std::int64_t>(t);
  // Whole parts differ: they decide. Equal: the fraction does: 3 against 3.5 gives -1.
  if (i != ti) return i < ti ? -1 : 1;
  if (d == t) return 0;
  return d > t ? -1 : 1;
}

int CompareNumbers(const Value& a, const Value& b) {
  if (a.IsInt() && b.IsInt()) return a.i < b.i ? -1 : a.i > b.i ? 1 : 0;
  if (a.IsInt()) return CompareIntFloat(a.i, b.re);
  if (b.IsInt()) {
    const int c = CompareIntFloat(b.i, a.re);
    // Swapped operands flip the sign; unordered stays 2.
    return c == 2 ? 2 : -c;
  }
  if (a.re < b.re) return -1;
  if (a.re > b.re) return 1;
  // Only NaN fails all three tests.
  if (a.re == b.re) return 0;
  return 2;
}

bool Equal(const Value& a, const Value& b) {
  if (a.IsNumber() && b.IsNumber()) return CompareNumbers(a, b) == 0;
  if (IsNumeric(a) && IsNumeric(b)) {
    const Value ra = a.kind == Value::Kind::Complex ? Value::Float(a.re) : a;
    const Value rb = b.kind == Value::Kind::Complex ? Value::Float(b.re) : b;
    const double ia = a.kind == Value::Kind::Complex ? a.im : 0;
    const double ib = b.kind == Value::Kind::Complex ? b.im : 0;
    // A complex equals a real number when its imaginary part is 0 and the real parts match: 1 ==
    // 1+0j.
    return ia == ib && CompareNumbers(ra, rb) == 0;
  }
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case Value::Kind::None: return true;
    case Value::Kind::String:
    case Value::Kind::Function:
    case Value::Kind::Module: return a.text == b.text;
    case Value::Kind::Tuple:
      if (a.items.size() != b.items.size()) return false;
      for (std::size_t k = 0; k < a.items.size(); ++k) {
        if (!Equal(a.items[k], b.items[k])) return false;
      }
      return true;
    default: return false;
  }
}

}  // namespace

// Equality and identity are never refused; `in` needs a tuple or two strings; ordering needs two
// of int, bool, float, or two strings.
bool CompareKindRefused(CmpOp op, const Value& a, const Value& b) {
  const bool strings = a.kind == Value::Kind::String && b.kind == Value::Kind::String;
  switch (op) {
    case CmpOp::Equal:
    case CmpOp::NotEqual:
    case CmpOp::Is:
    case CmpOp::IsNot:
      return false;
    case CmpOp::In:
    case CmpOp::NotIn:
      return b.kind != Value::Kind::Tuple && !strings;
    default:
      return !(a.IsNumber() && b.IsNumber()) && !strings;
  }
}

std::optional<Raised> CompareKindError(CmpOp op, const Value& a, const Value& b,
                                       std::string_view leftText, std::string_view rightText) {
  if (!CompareKindRefused(op, a, b)) return std::nullopt;
  if (op == CmpOp::In || op == CmpOp::NotIn) {
    return Raised{Exception::TypeError, "оператор in: справа должна стоять последовательность, а стоит " +
                                            std::string(TypeName(b)) + " (TypeError)"};
  }
  if (a.kind == Value::Kind::Complex) return Raised{Exception::TypeError, ComplexComparisonMessage(leftText)};
  if (b.kind == Value::Kind::Complex) return Raised{Exception::TypeError, ComplexComparisonMessage(rightText)};
  // Indexed by the CmpOp value, so CmpOp's first six members must stay in this order.
  static constexpr std::string_view kSigns[] = {"<", ">", "==", ">=", "<=", "!="};
  return Raised{Exception::TypeError, "сравнение «" + std::string(kSigns[static_cast<int>(op)]) +
                                          "» не применяется к " + std::string(TypeName(a)) + " и " +
                                          std::string(TypeName(b)) + " (TypeError)"};
}

bool Compare(CmpOp op, const Value& a, const Value& b, std::string_view leftText,
             std::string_view rightText) {
  if (auto refused = CompareKindError(op, a, b, leftText, rightText)) throw std::move(*refused);
  switch (op) {
    case CmpOp::Equal: return Equal(a, b);
    case CmpOp::NotEqual: return !Equal(a, b);
    case CmpOp::Is:
    case CmpOp::IsNot: {
      // Only None, bools of equal value, and functions or modules of equal text count as the same
      // object; ints, floats, strings and tuples never do.
      const bool same = a.kind == b.kind && (a.kind == Value::Kind::None || (a.kind == Value::Kind::Bool && a.i == b.i) ||
                                             ((a.kind == Value::Kind::Function || a.kind == Value::Kind::Module) && a.text == b.text));
      return op == CmpOp::Is ? same : !same;
    }
    case CmpOp::In:
    case CmpOp::NotIn: {
      bool found = false;
      if (b.kind == Value::Kind::Tuple) {
        for (const Value& item : b.items) found = found || Equal(a, item);
      } else {
        // The kind check lets only a string on the left reach here: a substring test, and the
        // empty string is found in any string.
        found = b.text.find(a.text) != std::string::npos;
      }
      return op == CmpOp::In ? found : !found;
    }
    default: break;
  }
  int c = 2;
  if (a.IsNumber() && b.IsNumber()) {
    c = CompareNumbers(a, b);
  } else {
    // Strings compare bytewise as unsigned chars, which on UTF-8 matches code point order.
    c = a.text < b.text ? -1 : a.text > b.text ? 1 : 0;
  }
  // Any order with NaN is false, as in Python.
  if (c == 2) return false;
  switch (op) {
    case CmpOp::Less: return c < 0;
    case CmpOp::Greater: return c > 0;
    case CmpOp::GreaterEqual: return c >= 0;
    case CmpOp::LessEqual: return c <= 0;
    default: return false;
  }
}

}  // namespace oblast::python
