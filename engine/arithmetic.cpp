#include "engine/arithmetic.h"

#include <array>
#include <cmath>

#include "engine/errors.h"

namespace oblast {

namespace {

constexpr long double kEqualTolerance = 1e-6L;
// The x87 trigonometric instructions take arguments below 2^63 only.
constexpr long double kTrigLimit = 9223372036854775808.0L;

Real6 Truth(bool b) {
  return Real6::FromExtended(b ? 1.0L : 0.0L);
}

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
// The values must be the ones the FPU's own instructions give: they differ from a correctly
// rounded sine in the last bits of the extended result, which can show after rounding to
// 6 bytes, and near pi/2 fptan's reduction decides the size of the result.
long double Sine(long double v) {
  long double r;
  asm("fsin" : "=t"(r) : "0"(v));
  return r;
}
long double Cosine(long double v) {
  long double r;
  asm("fcos" : "=t"(r) : "0"(v));
  return r;
}
long double Tangent(long double v) {
  long double r;
  asm("fptan\n\tfstp %%st(0)" : "=t"(r) : "0"(v));
  return r;
}
long double ArcTangent(long double v) {
  long double r;
  asm("fld1\n\tfpatan" : "=t"(r) : "0"(v));
  return r;
}
#else
long double Sine(long double v) {
  return std::sin(v);
}
long double Cosine(long double v) {
  return std::cos(v);
}
long double Tangent(long double v) {
  return std::tan(v);
}
long double ArcTangent(long double v) {
  return std::atan(v);
}
#endif

}  // namespace

bool IsOperatorChar(char c) {
  switch (c) {
    case '+':
    case '-':
    case '*':
    case '/':
    case '<':
    case '>':
    case '=':
    case '&':
    case '^':
    case '|':
    case '!':
      return true;
    default:
      return false;
  }
}

Real6 ApplyOperator(char op, Real6 l, Real6 r) {
  const long double a = l.Ext();
  const long double b = r.Ext();
  switch (op) {
    case '+':
      return Real6::FromExtended(a + b);
    case '-':
      return Real6::FromExtended(a - b);
    case '*':
      return Real6::FromExtended(a * b);
    case '/':
      if (b == 0.0L) {
        if (a == 0.0L) throw EInvalidOpError(kInvalidOpText);
        throw EZeroDivideError(kZeroDivideText);
      }
      return Real6::FromExtended(a / b);
    case '<':
      return Truth(a < b);
    case '>':
      return Truth(a > b);
    case '=':
      return Truth(std::fabs(a - b) < kEqualTolerance);
    case '&':
      return Truth(a != 0.0L && b != 0.0L);
    case '^':
      return Truth((a != 0.0L) != (b != 0.0L));
    case '|':
      return Truth(a != 0.0L || b != 0.0L);
    case '!':
      return Truth(b == 0.0L);
    default:
      throw EInvalidOpError(kInvalidOpText);
  }
}

bool IsFunctionName(std::string_view name) {
  static constexpr std::array<std::string_view, 7> kNames = {"SIN", "COS", "SQRT",  "SQR",
                                                             "ABS", "TAN", "ARCTAN"};
  for (std::string_view n : kNames) {
    if (n == name) return true;
  }
  return false;
}

Real6 ApplyFunction(std::string_view name, Real6 v) {
  const long double a = v.Ext();
  if (name == "SIN") return Real6::FromExtended(std::fabs(a) >= kTrigLimit ? 0.0L : Sine(a));
  if (name == "COS") return Real6::FromExtended(std::fabs(a) >= kTrigLimit ? 0.0L : Cosine(a));
  if (name == "TAN") {
    if (std::fabs(a) >= kTrigLimit) throw EInvalidOpError(kInvalidOpText);
    return Real6::FromExtended(Tangent(a));
  }
  if (name == "ARCTAN") return Real6::FromExtended(ArcTangent(a));
  if (name == "ABS") return Real6::FromExtended(std::fabs(a));
  if (name == "SQR") return Real6::FromExtended(a * a);
  if (name == "SQRT") {
    if (a < 0.0L) throw EOOError();
    return Real6::FromExtended(std::sqrt(a));
  }
  throw EInvalidOpError(kInvalidOpText);
}

}  // namespace oblast
