// The functions of the math module and the builtins a condition uses, with CPython's checks:
// math_1's domain and range errors, math.pow's special cases, the conversions to int.

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "python/advice.h"
#include "python/operations.h"

namespace oblast::python {

namespace {

// One tag per callable name; whether a tag belongs to the math module or to the builtins is
// decided by FnEntry::math, not by the tag.
enum class Fn : std::uint8_t {
  Sqrt, Sin, Cos, Tan, Asin, Acos, Atan, Atan2, Exp, Exp2, Expm1, Log, Log2, Log10, Log1p,
  Fabs, Floor, Ceil, Trunc, Pow, Hypot, Degrees, Radians, Fmod, Copysign, Cbrt,
  Sinh, Cosh, Tanh,
  Abs, Min, Max, Round, Int, Float, Bool,
};

struct FnEntry {
  std::string_view name;
  Fn fn;
  bool math;  // in the math module (else a builtin)
};

// Find searches these 36 entries linearly by exact, case-sensitive name; 29 are math functions and
// 7 builtins.
constexpr std::array<FnEntry, 36> kFunctions = {{
    {"sqrt", Fn::Sqrt, true},   {"sin", Fn::Sin, true},         {"cos", Fn::Cos, true},
    {"tan", Fn::Tan, true},     {"asin", Fn::Asin, true},       {"acos", Fn::Acos, true},
    {"atan", Fn::Atan, true},   {"atan2", Fn::Atan2, true},     {"exp", Fn::Exp, true},
    {"exp2", Fn::Exp2, true},   {"expm1", Fn::Expm1, true},     {"log", Fn::Log, true},
    {"log2", Fn::Log2, true},   {"log10", Fn::Log10, true},     {"log1p", Fn::Log1p, true},
    {"fabs", Fn::Fabs, true},   {"floor", Fn::Floor, true},     {"ceil", Fn::Ceil, true},
    {"trunc", Fn::Trunc, true}, {"pow", Fn::Pow, true},         {"hypot", Fn::Hypot, true},
    {"degrees", Fn::Degrees, true}, {"radians", Fn::Radians, true}, {"fmod", Fn::Fmod, true},
    {"copysign", Fn::Copysign, true}, {"cbrt", Fn::Cbrt, true}, {"sinh", Fn::Sinh, true},
    {"cosh", Fn::Cosh, true},   {"tanh", Fn::Tanh, true},
    {"abs", Fn::Abs, false},    {"min", Fn::Min, false},        {"max", Fn::Max, false},
    {"round", Fn::Round, false}, {"int", Fn::Int, false},       {"float", Fn::Float, false},
    {"bool", Fn::Bool, false},
}};

const FnEntry* Find(std::string_view name) {
  for (const FnEntry& e : kFunctions) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

// A function value carries only its name, and each call looks the entry up again by that name.
Value FunctionValue(std::string_view name) {
  Value v;
  v.kind = Value::Kind::Function;
  v.text = std::string(name);
  return v;
}

// Shared by math.name and bare names, so "pi" and "math.pi" give the same float; inf is HUGE_VAL
// and nan a quiet NaN.
std::optional<Value> MathConstant(std::string_view name) {
  if (name == "pi") return Value::Float(3.141592653589793);
  if (name == "e") return Value::Float(2.718281828459045);
  if (name == "tau") return Value::Float(6.283185307179586);
  if (name == "inf") return Value::Float(HUGE_VAL);
  if (name == "nan") return Value::Float(std::nan(""));
  return std::nullopt;
}

// A real argument: a complex one, or no number at all, is a TypeError.
Raised RealError(const Value& v, std::string_view function) {
  if (v.kind == Value::Kind::Complex) return {Exception::TypeError, ComplexArgumentMessage(function)};
  return {Exception::TypeError, "функции «" + std::string(function) + "» нужно число, а досталось " +
                                    std::string(TypeName(v)) + " (TypeError)"};
}

// Any number becomes a double through AsDouble; any other value throws the TypeError built by
// RealError.
double Real(const Value& v, std::string_view function) {
  if (v.IsNumber()) return v.AsDouble();
  throw RealError(v, function);
}

// math_1: NaN out of a number is a domain error; infinity out of a finite number a range
// error where the function can overflow, else a domain error.
std::optional<Raised> MathOneError(double x, double r, bool canOverflow, std::string_view text) {
  if (std::isnan(r) && !std::isnan(x)) return Raised{Exception::ValueError, DomainMessage(text)};
  if (std::isinf(r) && std::isfinite(x)) {
    if (canOverflow) return Raised{Exception::OverflowError, OverflowMessage(text)};
    return Raised{Exception::ValueError, DomainMessage(text)};
  }
  return std::nullopt;
}

double MathOne(double x, double r, bool canOverflow, std::string_view text) {
  if (auto raised = MathOneError(x, r, canOverflow, text)) throw std::move(*raised);
  return r;
}

// m_log and its kin: zero and negative numbers are domain errors.
double LogOf(const Value& v, double (*f)(double), std::string_view text, std::string_view name) {
  const double x = Real(v, name);
  // Zero and negatives are refused before f runs; -inf is not finite, so it reaches f and its NaN
  // result becomes a domain error in MathOne.
  if (std::isfinite(x) && x <= 0) Raise(Exception::ValueError, DomainMessage(text));
  return MathOne(x, f(x), false, text);
}

Value ToInt(double d, std::string_view text) {
  // NaN is a ValueError and ±inf an OverflowError, the two wordings of ConversionMessage.
  if (std::isnan(d)) Raise(Exception::ValueError, ConversionMessage(text, true));
  if (std::isinf(d)) Raise(Exception::OverflowError, ConversionMessage(text, false));
  return IntOrFloat(d);
}

// math.pow
double MathPow(double x, double y, std::string_view text) {
  double r = 0;
  // Non-finite operands never reach std::pow; e.g. pow(nan, 0) is 1, pow(1, nan) is 1, pow(-inf,
  // 3) is -inf and pow(-inf, -3) is -0.0.
  if (!std::isfinite(x) || !std::isfinite(y)) {
    if (std::isnan(x)) {
      r = y == 0.0 ? 1.0 : x;
    } else if (std::isnan(y)) {
      r = x == 1.0 ? 1.0 : y;
    } else if (std::isinf(x)) {
      // y is an odd integer when |y| mod 2 is exactly 1, e.g. 3 gives 1 but 2.5 gives 0.5.
      const bool oddY = std::isfinite(y) && std::fmod(std::fabs(y), 2.0) == 1.0;
      if (y > 0.) r = oddY ? x : std::fabs(x);
      else if (y == 0.) r = 1.;
      else r = oddY ? std::copysign(0., x) : 0.;
    } else {
      // Finite x with infinite y: |x| of 1 gives 1, pow(2, inf) is inf through r = y, pow(0.5,
      // -inf) is inf through r = -y, and pow(2, -inf) is 0.
      if (std::fabs(x) == 1.0) r = 1.;
      else if (y > 0. && std::fabs(x) > 1.0) r = y;
      else if (y < 0. && std::fabs(x) < 1.0) r = -y;
      else r = 0.;
    }
    return r;
  }
  r = std::pow(x, y);
  if (!std::isfinite(r)) {
    // With finite operands a non-finite result is an error: pow(0, -1) or pow(-8, 1/3) is a
    // ValueError, pow(10, 400) an OverflowError.
    if (std::isnan(r) || x == 0.) Raise(Exception::ValueError, DomainMessage(text));
    Raise(Exception::OverflowError, OverflowMessage(text));
  }
  return r;
}

// round(x, n) as CPython rounds a float to n decimals: the exact value rounded half to even.
double RoundDigits(double x, std::int64_t n) {
  // Zero, NaN and infinities come back as they are; beyond the digit bounds x itself is returned,
  // or a zero with x's sign.
  if (!std::isfinite(x) || x == 0) return x;
  if (n > 323) return x;
  if (n < -308) return std::copysign(0.0, x);
  char buf[512];
  if (n >= 0) {
    // For n of zero or more, the text printf writes with n decimals is read back as the double.
    std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(n), x);
    return std::strtod(buf, nullptr);
  }
  const double p = std::pow(10.0, static_cast<double>(-n));
  const double y = x / p;
  double z = std::round(y);
  // std::round sends ties away from zero, so a tie is rounded to even instead, e.g. round(250.0,
  // -2): y = 2.5, z = 3, a tie, z = 2 * round(1.25) = 2, result 200.0.
  if (std::fabs(y - z) == 0.5) z = 2.0 * std::round(y / 2.0);
  const double r = z * p;
  if (std::isinf(r)) Raise(Exception::OverflowError, "rounded value too large to represent (OverflowError)");
  return r;
}

// Both bounds are inclusive; a count outside them is a TypeError.
void Arity(std::span<const Value> args, std::size_t low, std::size_t high, std::string_view name) {
  if (args.size() < low || args.size() > high) Raise(Exception::TypeError, ArgumentCountMessage(name));
}

}  // namespace

std::optional<Value> MathName(std::string_view name) {
  if (auto c = MathConstant(name)) return c;
  // Only entries flagged math count, so math.abs finds nothing and becomes an AttributeError in
  // the evaluation.
  if (const FnEntry* e = Find(name); e && e->math) return FunctionValue(name);
  return std::nullopt;
}

// Every table entry also resolves as a bare name, math or builtin, so sqrt(x) needs no math.
// prefix; x and y are looked up by the evaluator before this.
std::optional<Value> BareName(std::string_view name) {
  if (name == "True") return Value::Bool(true);
  if (name == "False") return Value::Bool(false);
  if (name == "None") return Value{};
  if (name == "math") {
    Value m;
    m.kind = Value::Kind::Module;
    m.text = "math";
    return m;
  }
  if (auto c = MathConstant(name)) return c;
  if (Find(name)) return FunctionValue(name);
  return std::nullopt;
}

namespace {

// The math functions of one argument that math_1 checks; no `f` for the others.
struct MathOneFn {
  // Null for the math functions CallMath handles, which is how CallMathOne tells the two groups
  // apart.
  double (*f)(double) = nullptr;
  // True where an infinite result from a finite argument is an OverflowError rather than a domain
  // error: exp, exp2, expm1, sinh and cosh.
  bool canOverflow = false;
};

// Covers 15 of the 29 math tags; the other 14 each have a case in CallMath, so every math function
// has exactly one path.
MathOneFn MathOneOf(Fn fn) {
  switch (fn) {
    case Fn::Sqrt: return {[](double v) { return std::sqrt(v); }, false};
    case Fn::Sin: return {[](double v) { return std::sin(v); }, false};
    case Fn::Cos: return {[](double v) { return std::cos(v); }, false};
    case Fn::Tan: return {[](double v) { return std::tan(v); }, false};
    case Fn::Asin: return {[](double v) { return std::asin(v); }, false};
    case Fn::Acos: return {[](double v) { return std::acos(v); }, false};
    case Fn::Atan: return {[](double v) { return std::atan(v); }, false};
    case Fn::Exp: return {[](double v) { return std::exp(v); }, true};
    case Fn::Exp2: return {[](double v) { return std::exp2(v); }, true};
    case Fn::Expm1: return {[](double v) { return std::expm1(v); }, true};
    case Fn::Fabs: return {[](double v) { return std::fabs(v); }, false};
    case Fn::Cbrt: return {[](double v) { return std::cbrt(v); }, false};
    case Fn::Sinh: return {[](double v) { return std::sinh(v); }, true};
    case Fn::Cosh: return {[](double v) { return std::cosh(v); }, true};
    case Fn::Tanh: return {[](double v) { return std::tanh(v); }, false};
    default: return {};
  }
}

// The other math functions, each with its own checks.
Value CallMath(Fn fn, std::span<const Value> args, std::string_view text, std::string_view name) {
  switch (fn) {
    case Fn::Log1p: {
      Arity(args, 1, 1, name);
      const double x = Real(args[0], name);
      // log1p is refused at -1 and below before std::log1p runs.
      if (x <= -1) Raise(Exception::ValueError, DomainMessage(text));
      return Value::Float(MathOne(x, std::log1p(x), false, text));
    }
    case Fn::Log: {
      Arity(args, 1, 2, name);
      const double num = LogOf(args[0], [](double v) { return std::log(v); }, text, name);
      if (args.size() == 1) return Value::Float(num);
      const double den = LogOf(args[1], [](double v) { return std::log(v); }, text, name);
      // log(x, b) is ln x / ln b, e.g. log(8, 2) = 3; base 1 makes the divisor 0, a
      // ZeroDivisionError.
      if (den == 0) Raise(Exception::ZeroDivisionError, DivisionByZeroMessage(text));
      return Value::Float(num / den);
    }
    case Fn::Log2:
      Arity(args, 1, 1, name);
      return Value::Float(LogOf(args[0], [](double v) { return std::log2(v); }, text, name));
    case Fn::Log10:
      Arity(args, 1, 1, name);
      return Value::Float(LogOf(args[0], [](double v) { return std::log10(v); }, text, name));
    case Fn::Floor:
    case Fn::Ceil:
    case Fn::Trunc: {
      Arity(args, 1, 1, name);
      // An int comes back unchanged as an int, e.g. floor(7) is 7 without passing through a
      // double.
      if (args[0].IsInt()) return Value::Int(args[0].i);
      const double x = Real(args[0], name);
      return ToInt(fn == Fn::Floor ? std::floor(x) : fn == Fn::Ceil ? std::ceil(x) : std::trunc(x), text);
    }
    case Fn::Pow:
      Arity(args, 2, 2, name);
      return Value::Float(MathPow(Real(args[0], name), Real(args[1], name), text));
    case Fn::Atan2:
      Arity(args, 2, 2, name);
      return Value::Float(std::atan2(Real(args[0], name), Real(args[1], name)));
    case Fn::Hypot: {
      // No Arity check: any count is accepted, and no argument gives 0.
      double r = 0;
      std::vector<double> v;
      for (const Value& a : args) v.push_back(Real(a, name));
      if (v.size() == 2) r = std::hypot(v[0], v[1]);
      else if (v.size() == 1) r = std::fabs(v[0]);
      else {
        double s = 0;
        for (double d : v) s += d * d;
        r = std::sqrt(s);
      }
      // An infinite result is an OverflowError only when every argument is finite; hypot(inf, 1)
      // stays inf.
      if (std::isinf(r)) {
        bool finite = true;
        for (double d : v) finite = finite && std::isfinite(d);
        if (finite) Raise(Exception::OverflowError, OverflowMessage(text));
      }
      return Value::Float(r);
    }
    case Fn::Degrees:
      Arity(args, 1, 1, name);
      return Value::Float(Real(args[0], name) * (180.0 / 3.141592653589793));
    case Fn::Radians:
      Arity(args, 1, 1, name);
      return Value::Float(Real(args[0], name) * (3.141592653589793 / 180.0));
    case Fn::Fmod: {
      Arity(args, 2, 2, name);
      const double x = Real(args[0], name), y = Real(args[1], name);
      // fmod(x, ±inf) with finite x is x; a NaN from non-NaN operands, e.g. fmod(1, 0) or
      // fmod(inf, 1), is a ValueError.
      if (std::isinf(y) && std::isfinite(x)) return Value::Float(x);
      const double r = std::fmod(x, y);
      if (std::isnan(r) && !std::isnan(x) && !std::isnan(y)) Raise(Exception::ValueError, DomainMessage(text));
      return Value::Float(r);
    }
    case Fn::Copysign:
      Arity(args, 2, 2, name);
      return Value::Float(std::copysign(Real(args[0], name), Real(args[1], name)));
    default:
      break;
  }
  // Every math tag without a MathOneFn has a case above, so CallFunction never gets this default
  // Value.
  return {};
}

// The builtins: int, float, bool, abs, min, max, round.
Value CallBuiltin(Fn fn, std::span<const Value> args, std::string_view text, std::string_view name) {
  switch (fn) {
    case Fn::Int: {
      Arity(args, 1, 1, name);
      if (args[0].IsInt()) return Value::Int(args[0].i);
      // Truncated toward zero, e.g. -2.7 to -2.0, before ToInt checks it.
      return ToInt(std::trunc(Real(args[0], name)), text);
    }
    case Fn::Float:
      Arity(args, 0, 1, name);
      return Value::Float(args.empty() ? 0.0 : Real(args[0], name));
    case Fn::Bool:
      Arity(args, 0, 1, name);
      return Value::Bool(!args.empty() && Truth(args[0]));
    case Fn::Abs: {
      Arity(args, 1, 1, name);
      const Value& a = args[0];
      // A negative int is negated by the same UnaryOp as unary minus.
      if (a.IsInt()) return a.i < 0 ? UnaryOp(NodeOp::Negate, a, text) : Value::Int(a.i);
      if (a.kind == Value::Kind::Float) return Value::Float(std::fabs(a.re));
      if (a.kind == Value::Kind::Complex) {
        const double r = std::hypot(a.re, a.im);
        // abs of a complex is its modulus; overflow is raised only when both parts are finite.
        if (std::isinf(r) && std::isfinite(a.re) && std::isfinite(a.im)) Raise(Exception::OverflowError, OverflowMessage(text));
        return Value::Float(r);
      }
      Raise(Exception::TypeError, "abs не применяется к " + std::string(TypeName(a)) + " (TypeError)");
    }
    case Fn::Min:
    case Fn::Max: {
      if (args.size() < 2) {
        Raise(Exception::TypeError, args.empty() ? ArgumentCountMessage(name)
                                                 : "«" + std::string(name) + "» одного числа: нужно два или больше (TypeError)");
      }
      Value best = args[0];
      for (std::size_t k = 1; k < args.size(); ++k) {
        // Best is replaced only on a strict win, so of equal values the first stays, e.g. max(1,
        // 1.0) gives the int 1.
        const CmpOp op = fn == Fn::Min ? CmpOp::Less : CmpOp::Greater;
        if (Compare(op, args[k], best, text, text)) best = args[k];
      }
      return best;
    }
    case Fn::Round: {
      Arity(args, 1, 2, name);
      const Value& a = args[0];
      // A second argument of None behaves as if it were absent.
      if (args.size() == 2 && args[1].kind != Value::Kind::None) {
        if (!args[1].IsInt()) Raise(Exception::TypeError, "второй аргумент round должен быть целым (TypeError)");
        if (a.IsInt()) return Value::Int(a.i);
        return Value::Float(RoundDigits(Real(a, name), args[1].i));
      }
      if (a.IsInt()) return Value::Int(a.i);
      const double x = Real(a, name);
      double r = std::round(x);
      // Ties go to even, e.g. 2.5 gives 2, -2.5 gives -2 and 3.5 gives 4.
      if (std::fabs(x - std::trunc(x)) == 0.5) r = 2.0 * std::round(x / 2.0);
      return ToInt(r, text);
    }
    default:
      break;
  }
  return {};
}

}  // namespace

// Returns nullopt for a non-function, a builtin or a math function without a MathOneFn; otherwise
// the result, or an empty Value with `raised` set, all without throwing.
std::optional<Value> CallMathOne(const Value& function, std::span<const Value> args, std::string_view text,
                                 std::optional<Raised>& raised) {
  if (function.kind != Value::Kind::Function) return std::nullopt;
  const std::string_view name = function.text;
  const FnEntry* entry = Find(name);
  if (!entry->math) return std::nullopt;
  const MathOneFn one = MathOneOf(entry->fn);
  if (!one.f) return std::nullopt;
  if (args.size() != 1) {
    raised = Raised{Exception::TypeError, ArgumentCountMessage(name)};
  } else if (!args[0].IsNumber()) {
    raised = RealError(args[0], name);
  } else {
    const double x = args[0].AsDouble();
    const double r = one.f(x);
    raised = MathOneError(x, r, one.canOverflow, text);
    if (!raised) return Value::Float(r);
  }
  return Value{};
}

// Sends a non-function to a TypeError, a builtin to CallBuiltin, a one-argument math function to
// CallMathOne with its raise rethrown, and any other math function to CallMath.
Value CallFunction(const Value& function, std::span<const Value> args, std::string_view text) {
  if (function.kind != Value::Kind::Function) {
    // The quoted callee is the call's text up to its first bracket, e.g. "2(x+1)" quotes "2".
    Raise(Exception::TypeError, NotCallableMessage(text.substr(0, text.find('('))));
  }
  const std::string_view name = function.text;
  const FnEntry* entry = Find(name);
  if (!entry->math) return CallBuiltin(entry->fn, args, text, name);
  std::optional<Raised> raised;
  if (auto v = CallMathOne(function, args, text, raised)) {
    if (raised) throw std::move(*raised);
    return *v;
  }
  return CallMath(entry->fn, args, text, name);
}

}  // namespace oblast::python
