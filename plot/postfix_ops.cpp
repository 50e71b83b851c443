#include "plot/postfix_ops.h"

#include <cmath>
#include <cstring>

#include "engine/errors.h"

namespace oblast {

namespace {

constexpr long double kTwo63 = 9223372036854775808.0L;

long double Truth(bool b) { return b ? 1.0L : 0.0L; }

}  // namespace

BinaryOp BinaryOpFor(char c) {
  switch (c) {
    case '+': return BinaryOp::Add;
    case '-': return BinaryOp::Sub;
    case '*': return BinaryOp::Mul;
    case '/': return BinaryOp::Div;
    case '<': return BinaryOp::Less;
    case '>': return BinaryOp::Greater;
    case '=': return BinaryOp::Equal;
    case '&': return BinaryOp::And;
    case '^': return BinaryOp::Xor;
    case '|': return BinaryOp::Or;
    case '!': return BinaryOp::Not;
    default: return BinaryOp::Other;
  }
}

bool FunctionOpFor(std::string_view upper, FunctionOp& op) {
  if (upper == "ABS") op = FunctionOp::Abs;
  else if (upper == "SIN") op = FunctionOp::Sin;
  else if (upper == "COS") op = FunctionOp::Cos;
  else if (upper == "SQR") op = FunctionOp::Sqr;
  else if (upper == "SQRT") op = FunctionOp::Sqrt;
  else if (upper == "TAN") op = FunctionOp::Tan;
  else if (upper == "ARCTAN") op = FunctionOp::Arctan;
  else return false;
  return true;
}

long double ApplyBinary(BinaryOp op, long double l, long double r, StepFault& fault) {
  fault = StepFault::None;
  switch (op) {
    case BinaryOp::Add: return l + r;
    case BinaryOp::Sub: return l - r;
    case BinaryOp::Mul: return l * r;
    case BinaryOp::Div:
      if (r == 0.0L) {
        fault = l == 0.0L ? StepFault::InvalidOp : StepFault::ZeroDivide;
        return 0.0L;
      }
      return l / r;
    case BinaryOp::Less: return Truth(l < r);
    case BinaryOp::Greater: return Truth(l > r);
    case BinaryOp::Equal: return Truth(std::fabs(l - r) < 1e-6L);
    case BinaryOp::And: return Truth(l != 0.0L && r != 0.0L);
    case BinaryOp::Xor: return Truth((l != 0.0L) != (r != 0.0L));
    case BinaryOp::Or: return Truth(l != 0.0L || r != 0.0L);
    case BinaryOp::Not: return Truth(r == 0.0L);
    case BinaryOp::Other: return 2147483647.0L;
  }
  return 0.0L;
}

long double ApplyFunction(FunctionOp op, long double v, StepFault& fault) {
  fault = StepFault::None;
  switch (op) {
    case FunctionOp::Abs: return std::fabs(v);
    case FunctionOp::Sin: return std::fabs(v) >= kTwo63 ? 0.0L : std::sin(v);
    case FunctionOp::Cos: return std::fabs(v) >= kTwo63 ? 0.0L : std::cos(v);
    case FunctionOp::Sqr: return v * v;
    case FunctionOp::Sqrt:
      if (v < 0.0L) {
        fault = StepFault::Domain;
        return 0.0L;
      }
      return std::sqrt(v);
    case FunctionOp::Tan:
      if (std::fabs(v) >= kTwo63) {
        fault = StepFault::InvalidOp;
        return 0.0L;
      }
      return std::tan(v);
    case FunctionOp::Arctan: return std::atan(v);
  }
  return 0.0L;
}

void ThrowStepFault(StepFault fault) {
  switch (fault) {
    case StepFault::Domain: throw EOOError();
    case StepFault::ZeroDivide: throw EZeroDivideError("Division by zero");
    default: throw EInvalidOpError("Invalid floating point operation");
  }
}

bool TryRoundReal6(long double v, double& out) {
  try {
    out = Real6::FromExtended(v).Value();
    return true;
  } catch (const EOverflowError&) {
    return false;
  }
}

}  // namespace oblast
