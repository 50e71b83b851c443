/*
 * Evaluates the binary operators and the named functions on 6-byte reals. It widens both operands
 * to Extended, computes, and rounds back through Real6::FromExtended. Comparisons and logic return
 * 1 or 0, and any nonzero operand counts as true. Faults are raised as engine exceptions before
 * the arithmetic could produce an infinity or a NaN.
 */
#include "engine/arithmetic.h"

#include <array>

#include "engine/errors.h"

namespace oblast::engine {

namespace {

Real6 Truth(bool b) {
  return Real6::FromExtended(b ? 1.0 : 0.0);
}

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
  const Extended a = l.Ext();
  const Extended b = r.Ext();
  switch (op) {
    case '+':
      return Real6::FromExtended(a + b);
    case '-':
      return Real6::FromExtended(a - b);
    case '*':
      return Real6::FromExtended(a * b);
    case '/':
      // The divisor is tested before dividing, so no infinity or NaN is formed. 0/0 is an invalid
      // operation, and any other zero divisor is a zero divide.
      if (b == 0.0) {
        if (a == 0.0) throw EInvalidOpError(kInvalidOpText);
        throw EZeroDivideError(kZeroDivideText);
      }
      return Real6::FromExtended(a / b);
    case '<':
      return Truth(a < b);
    case '>':
      return Truth(a > b);
    case '=':
      // Equality allows for rounding. For example, 0.1+0.2 = 0.3 is true, because the difference
      // is far below 1e-6.
      return Truth(ext::Abs(a - b) < kEqualTolerance);
    case '&':
      return Truth(a != 0.0 && b != 0.0);
    case '^':
      return Truth((a != 0.0) != (b != 0.0));
    case '|':
      return Truth(a != 0.0 || b != 0.0);
    case '!':
      // The left operand is ignored. For a leading "-" or "!", BuildTree stores "0" as the left
      // child, so "!x" and "-x" read as 0 op x.
      return Truth(b == 0.0);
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
  const Extended a = v.Ext();
  // The x87 trigonometric instructions take arguments below 2^63 only.
  const bool beyond = ext::Abs(a) >= ext::kTrigLimit;
  if (name == "SIN") return Real6::FromExtended(beyond ? Extended(0.0) : ext::Sin(a));
  if (name == "COS") return Real6::FromExtended(beyond ? Extended(0.0) : ext::Cos(a));
  if (name == "TAN") {
    if (beyond) throw EInvalidOpError(kInvalidOpText);
    return Real6::FromExtended(ext::Tan(a));
  }
  if (name == "ARCTAN") return Real6::FromExtended(ext::Arctan(a));
  if (name == "ABS") return Real6::FromExtended(ext::Abs(a));
  if (name == "SQR") return Real6::FromExtended(a * a);
  if (name == "SQRT") {
    // Only a value strictly below zero fails, so the square root of −0 passes to ext::Sqrt.
    if (a < 0.0) throw EOOError();
    return Real6::FromExtended(ext::Sqrt(a));
  }
  // Any name outside the seven of IsFunctionName, including one in lower case, is an invalid
  // operation.
  throw EInvalidOpError(kInvalidOpText);
}

}  // namespace oblast::engine
