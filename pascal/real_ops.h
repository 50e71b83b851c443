#pragma once

// Real arithmetic exactly as the compiled program does it on x86-64: Single and Double in SSE
// (IEEE, round to nearest), Extended on the x87 unit with 64-bit mantissa, the transcendental
// functions by the x87 instructions the run-time library uses, and the run-time error each
// faulting operation stops with (every floating-point exception but underflow and precision is
// unmasked in a Free Pascal program).

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "pascal/expr_parser.h"

namespace oblast::pascal {

bool CompareHolds(NodeOp op, int cmp);

// A long double rounded to float or double as the hardware rounds it, without the undefined
// behaviour of a C++ conversion of a value beyond the target's range (that becomes infinity).
template <class F>
F Narrow(long double v) {
  // The smallest magnitude that rounds to infinity: the largest finite value plus half its ulp.
  constexpr long double kLimit =
      std::is_same_v<F, float> ? 0x1p128L - 0x1p103L : 0x1p1024L - 0x1p970L;
  if (v >= kLimit) return std::numeric_limits<F>::infinity();
  if (v <= -kLimit) return -std::numeric_limits<F>::infinity();
  return static_cast<F>(v);
}

// A value rounded to a real type.
inline long double RoundTo(long double v, ValueType type, std::int64_t /*unused*/) {
  switch (type) {
    case ValueType::Single:
      return Narrow<float>(v);
    case ValueType::Double:
      return Narrow<double>(v);
    default:
      return v;
  }
}

namespace detail {

#if defined(__x86_64__) || defined(__i386__)
// The x87 instructions themselves: for |v| >= 2^63 fsin and fcos leave their operand as it is,
// and the program then goes on with that.
inline long double X87Sin(long double v) {
  long double r;
  asm("fsin" : "=t"(r) : "0"(v));
  return r;
}
inline long double X87Cos(long double v) {
  long double r;
  asm("fcos" : "=t"(r) : "0"(v));
  return r;
}
inline long double X87Arctan(long double v) {
  long double r;
  asm("fld1\n\tfpatan" : "=t"(r) : "0"(v));
  return r;
}
inline long double X87Ln(long double v) {
  long double r;
  asm("fldln2\n\tfxch\n\tfyl2x" : "=t"(r) : "0"(v));
  return r;
}
#else
inline long double X87Sin(long double v) {
  return std::sin(v);
}
inline long double X87Cos(long double v) {
  return std::cos(v);
}
inline long double X87Arctan(long double v) {
  return std::atan(v);
}
inline long double X87Ln(long double v) {
  return std::log(v);
}
#endif

template <class F>
RuntimeError Arith(NodeOp op, F a, F b, F& r) {
  switch (op) {
    case NodeOp::Add:
      r = a + b;
      break;
    case NodeOp::Subtract:
      r = a - b;
      break;
    case NodeOp::Multiply:
      r = a * b;
      break;
    case NodeOp::Sqr:
      b = a;
      r = a * a;
      break;
    case NodeOp::Divide:
      if (b == 0) {
        if (std::isnan(a)) {
          r = a;
          return RuntimeError::None;
        }
        if (std::isinf(a)) {
          r = a;
          return RuntimeError::None;
        }
        r = 0;
        return a == 0 ? RuntimeError::InvalidOp : RuntimeError::FloatDivByZero;
      }
      r = a / b;
      break;
    case NodeOp::Abs:
      r = std::fabs(a);
      return RuntimeError::None;
    case NodeOp::Sqrt:
      if (a < 0) {
        r = 0;
        return RuntimeError::InvalidOp;
      }
      r = std::sqrt(a);
      return RuntimeError::None;
    default:
      r = 0;
      return RuntimeError::None;
  }
  if (std::isnan(r) && !std::isnan(a) && !std::isnan(b)) return RuntimeError::InvalidOp;
  if (std::isinf(r) && std::isfinite(a) && std::isfinite(b)) return RuntimeError::FloatOverflow;
  return RuntimeError::None;
}

}  // namespace detail

// One real operation in the given type; out gets the IEEE result even where the program would
// stop (constant folding keeps it).
inline RuntimeError RealOpImpl(NodeOp op, ValueType type, long double a, long double b,
                               long double& out) {
  switch (op) {
    case NodeOp::Sin:
    case NodeOp::Cos:
      if (std::isinf(a)) {
        out = NAN;
        return RuntimeError::InvalidOp;
      }
      out = op == NodeOp::Sin ? detail::X87Sin(a) : detail::X87Cos(a);
      return RuntimeError::None;
    case NodeOp::Arctan:
      out = detail::X87Arctan(a);
      return RuntimeError::None;
    case NodeOp::Exp:
      out = std::exp(a);
      if (std::isinf(out) && std::isfinite(a)) return RuntimeError::FloatOverflow;
      return RuntimeError::None;
    case NodeOp::Ln:
      if (a == 0) {
        out = -INFINITY;
        return RuntimeError::FloatDivByZero;
      }
      if (a < 0) {
        out = NAN;
        return RuntimeError::InvalidOp;
      }
      out = detail::X87Ln(a);
      return RuntimeError::None;
    case NodeOp::Int:
      out = std::trunc(a);
      return RuntimeError::None;
    case NodeOp::Frac:
      out = a - std::trunc(a);
      if (std::isinf(a)) {
        out = NAN;
        return RuntimeError::InvalidOp;
      }
      return RuntimeError::None;
    default:
      break;
  }
  RuntimeError e = RuntimeError::None;
  switch (type) {
    case ValueType::Single: {
      float r = 0;
      e = detail::Arith<float>(op, Narrow<float>(a), Narrow<float>(b), r);
      out = r;
      break;
    }
    case ValueType::Double: {
      double r = 0;
      e = detail::Arith<double>(op, Narrow<double>(a), Narrow<double>(b), r);
      out = r;
      break;
    }
    default: {
      long double r = 0;
      e = detail::Arith<long double>(op, a, b, r);
      out = r;
      break;
    }
  }
  if (e != RuntimeError::None && op == NodeOp::Divide) {
    out = a == 0 ? NAN : (std::signbit(a) != std::signbit(b) ? -INFINITY : INFINITY);
  } else if (e == RuntimeError::InvalidOp && op == NodeOp::Sqrt) {
    out = NAN;
  }
  return e;
}

// trunc and round to Int64 (round: halves to even), 207 where the result does not fit.
inline RuntimeError RealToInt(bool round, ValueType /*type*/, long double a, std::int64_t& out) {
  const long double r = round ? std::nearbyint(a) : std::trunc(a);
  if (!(r >= -9223372036854775808.0L && r < 9223372036854775808.0L)) {
    out = 0;
    return RuntimeError::InvalidOp;
  }
  out = static_cast<std::int64_t>(r);
  return RuntimeError::None;
}

}  // namespace oblast::pascal
