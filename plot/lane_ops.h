#pragma once

// The steps of the condition language at one lane (one pixel, one column or one row), for the
// prepared evaluations of the region fill and of the function graphs. A value is a finite
// 6-byte real held in a double; a failure is one of three NaN marks, so that a lane never throws:
// the domain mark (square root of a negative number), the arithmetic mark (division by zero, an
// invalid operation or overflow: the point is skipped like a domain error) and the fault mark
// (every other error, which the caller then raises by running the plain evaluation there).
//
// Every value equals what the engine computes: the operation in extended precision, rounded to
// the 6-byte real (ties away from zero). Sums, differences and products are formed from their
// exact double-double form instead of through the x87 unit, which is what makes the hot loop
// fast; the results are the same bit for bit (checked against the engine by the tests).

#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/arithmetic.h"
#include "engine/real6.h"
#include "plot/postfix_ops.h"

namespace oblast::plot {

inline const double kDomainMark = std::bit_cast<double>(std::uint64_t{0x7FF8000000000001});
inline const double kFaultMark = std::bit_cast<double>(std::uint64_t{0x7FF8000000000002});

inline const double kArithmeticMark = std::bit_cast<double>(std::uint64_t{0x7FF8000000000003});

inline bool IsDomainMark(double v) {
  return std::bit_cast<std::uint64_t>(v) == std::uint64_t{0x7FF8000000000001};
}
inline bool IsFaultMark(double v) {
  return std::bit_cast<std::uint64_t>(v) == std::uint64_t{0x7FF8000000000002};
}
inline bool IsArithmeticMark(double v) {
  return std::bit_cast<std::uint64_t>(v) == std::uint64_t{0x7FF8000000000003};
}

inline double Rounded(engine::Extended v) {
  double out;
  return engine::TryRoundReal6(v, out) ? out : kArithmeticMark;
}

// The 6-byte real of the exact value s + e, where s is the double nearest to it and e the exact
// rest, as the extended unit followed by the 6-byte rounding gives it: first to 64 bits (ties to
// even), then to 40 bits (ties away from zero). Only a value whose double lies exactly halfway
// between two 6-byte reals needs the rest to decide; 64-bit rounding keeps it halfway unless the
// rest moves it by more than half a 64-bit step.
//
// Written without branches so that the loops over a row's lanes vectorise.
inline double RoundExact(double s, double e) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(s);
  const std::uint64_t sign = bits & 0x8000000000000000u;
  const std::uint64_t magnitude = bits ^ sign;
  const std::uint32_t dropped = static_cast<std::uint32_t>(magnitude) & 0x1FFF;  // below the 40
  const double restOutwards = std::bit_cast<double>(std::bit_cast<std::uint64_t>(e) ^ sign);
  const double halfStep64 = std::bit_cast<double>(((magnitude >> 52) - 63) << 52);
  const bool up = (dropped > 0x1000) | ((dropped == 0x1000) & (restOutwards >= -halfStep64));
  const std::uint64_t rounded = (magnitude & ~std::uint64_t{0x1FFF}) + (up ? 0x2000 : 0);
  double result = std::bit_cast<double>(rounded | sign);
  // A magnitude below 2^-128 becomes zero, judged on the extended value before the 6-byte
  // rounding; just under 2^-128 the rest decides whether the extended value is under it too.
  const double before = std::bit_cast<double>(magnitude);
  const bool lost = (before < 0x1p-128) | ((before == 0x1p-128) & (restOutwards < -0x1p-193));
  result = lost ? 0.0 : result;
  const double size = std::bit_cast<double>(rounded);
  result = size >= 0x1p127 ? kArithmeticMark : result;  // 2^127 and beyond: overflow
  return result;
}

inline double ExactSum(double a, double b) {
  const double s = a + b;
  const double bv = s - a;
  const double av = s - bv;
  return RoundExact(s, (a - av) + (b - bv));
}

inline double ExactProduct(double a, double b) {
  constexpr double kSplit = 134217729.0;  // 2^27 + 1
  const double p = a * b;
  const double ca = kSplit * a;
  const double ah = ca - (ca - a);
  const double al = a - ah;
  const double cb = kSplit * b;
  const double bh = cb - (cb - b);
  const double bl = b - bh;
  return RoundExact(p, ((ah * bh - p) + ah * bl + al * bh) + al * bl);
}

// A marked operand wins, the left one first: its part of the expression is evaluated earlier,
// so its failure is the one the plain evaluation meets first.
template <BinaryOp op>
inline double LaneCompute(double l, double r) {
  if constexpr (op == BinaryOp::Less) {
    return l < r ? 1.0 : 0.0;
  } else if constexpr (op == BinaryOp::Greater) {
    return l > r ? 1.0 : 0.0;
  } else if constexpr (op == BinaryOp::And) {
    return ((l != 0.0) & (r != 0.0)) ? 1.0 : 0.0;
  } else if constexpr (op == BinaryOp::Or) {
    return ((l != 0.0) | (r != 0.0)) ? 1.0 : 0.0;
  } else if constexpr (op == BinaryOp::Xor) {
    return ((l != 0.0) != (r != 0.0)) ? 1.0 : 0.0;
  } else if constexpr (op == BinaryOp::Not) {
    return r == 0.0 ? 1.0 : 0.0;
  } else if constexpr (op == BinaryOp::Other) {
    return 2147483647.0;
  } else if constexpr (op == BinaryOp::Equal) {
    return engine::ext::Abs(engine::Extended(l) - r) < engine::kEqualTolerance ? 1.0 : 0.0;
  } else if constexpr (op == BinaryOp::Add) {
    return ExactSum(l, r);
  } else if constexpr (op == BinaryOp::Sub) {
    return ExactSum(l, -r);
  } else if constexpr (op == BinaryOp::Mul) {
    return ExactProduct(l, r);
  } else {
    if (std::isnan(l) || std::isnan(r)) return 0.0;
    if (r == 0.0) return kArithmeticMark;
    return Rounded(engine::Extended(l) / r);
  }
}

// A marked operand wins, the left one first: its part of the expression is evaluated earlier,
// so its failure is the one the plain evaluation meets first. The step itself is computed on
// marks too (harmlessly) and then discarded, which keeps the lanes free of branches.
template <BinaryOp op>
inline double LaneBinary(double l, double r) {
  double v = LaneCompute<op>(l, r);
  v = std::isnan(r) ? r : v;
  v = std::isnan(l) ? l : v;
  return v;
}

inline double LaneBinary(BinaryOp op, double l, double r) {
  switch (op) {
    case BinaryOp::Add:
      return LaneBinary<BinaryOp::Add>(l, r);
    case BinaryOp::Sub:
      return LaneBinary<BinaryOp::Sub>(l, r);
    case BinaryOp::Mul:
      return LaneBinary<BinaryOp::Mul>(l, r);
    case BinaryOp::Div:
      return LaneBinary<BinaryOp::Div>(l, r);
    case BinaryOp::Less:
      return LaneBinary<BinaryOp::Less>(l, r);
    case BinaryOp::Greater:
      return LaneBinary<BinaryOp::Greater>(l, r);
    case BinaryOp::Equal:
      return LaneBinary<BinaryOp::Equal>(l, r);
    case BinaryOp::And:
      return LaneBinary<BinaryOp::And>(l, r);
    case BinaryOp::Xor:
      return LaneBinary<BinaryOp::Xor>(l, r);
    case BinaryOp::Or:
      return LaneBinary<BinaryOp::Or>(l, r);
    case BinaryOp::Not:
      return LaneBinary<BinaryOp::Not>(l, r);
    case BinaryOp::Other:
      return LaneBinary<BinaryOp::Other>(l, r);
  }
  return kFaultMark;
}

inline double LaneFunction(FunctionOp op, double v) {
  if (std::isnan(v)) return v;
  switch (op) {
    case FunctionOp::Abs:
      return std::fabs(v);
    case FunctionOp::Sqr:
      return ExactProduct(v, v);
    case FunctionOp::Sqrt:
      if (v < 0.0) return kDomainMark;
      return Rounded(engine::ext::Sqrt(engine::Extended(v)));
    case FunctionOp::Tan:
      if (engine::ext::Abs(engine::Extended(v)) >= engine::ext::kTrigLimit) return kArithmeticMark;
      break;
    default:
      break;
  }
  // The trigonometric functions are the engine's own (the FPU's values); with the guard above
  // none of them can fail.
  return engine::ApplyFunction(FunctionName(op), engine::Real6::FromExtended(v)).Value();
}

inline double LaneFirstFault(double a, double b) {
  double v = std::isnan(b) ? b : 0.0;
  return std::isnan(a) ? a : v;
}

inline double LaneFaultIfValue(double a) {
  return std::isnan(a) ? a : kFaultMark;
}

inline double LaneArithmeticIfValue(double a) {
  return std::isnan(a) ? a : kArithmeticMark;
}

}  // namespace oblast::plot
