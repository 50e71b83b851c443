#pragma once

// Real arithmetic exactly as the compiled program does it on x86-64: Single and Double in SSE
// (IEEE, round to nearest), Extended on the x87 unit with 64-bit mantissa (engine/extended.h:
// the hardware, or its software twin where there is none), the transcendental functions by the
// x87 instructions the run-time library uses, and the run-time error each
// faulting operation stops with (every floating-point exception but underflow and precision is
// unmasked in a Free Pascal program).

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "pascal/expr_parser.h"

namespace oblast::pascal {

bool CompareHolds(NodeOp op, int cmp);

// An extended value rounded to float or double as the hardware rounds it, without the undefined
// behaviour of a C++ conversion of a value beyond the target's range (that becomes infinity).
template <class F>
F Narrow(engine::Extended v) {
  // The smallest magnitude that rounds to infinity: the largest finite value plus half its ulp,
  // 2^128 - 2^103 and 2^1024 - 2^970.
  constexpr engine::Extended kLimit = std::is_same_v<F, float> ? engine::ext::FromBits(0x407e, 0xffffff8000000000)
                                                       : engine::ext::FromBits(0x43fe, 0xfffffffffffffc00);
  if (v >= kLimit) return std::numeric_limits<F>::infinity();
  if (v <= -kLimit) return -std::numeric_limits<F>::infinity();
  return static_cast<F>(v);
}

// A value rounded to a real type.
inline engine::Extended RoundTo(engine::Extended v, ValueType type, std::int64_t /*unused*/) {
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

// Float and double take the standard functions (SSE); Extended the seam's.
using engine::ext::Abs;
using engine::ext::IsFinite;
using engine::ext::IsInf;
using engine::ext::IsNan;
using engine::ext::Sqrt;
#define OBLAST_STANDARD_FUNCTION(Result, Name, function) \
  template <std::floating_point F>                       \
  Result Name(F v) {                                     \
    return std::function(v);                             \
  }
OBLAST_STANDARD_FUNCTION(F, Abs, fabs)
OBLAST_STANDARD_FUNCTION(F, Sqrt, sqrt)
OBLAST_STANDARD_FUNCTION(bool, IsNan, isnan)
OBLAST_STANDARD_FUNCTION(bool, IsInf, isinf)
OBLAST_STANDARD_FUNCTION(bool, IsFinite, isfinite)
#undef OBLAST_STANDARD_FUNCTION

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
        if (IsNan(a)) {
          r = a;
          return RuntimeError::None;
        }
        if (IsInf(a)) {
          r = a;
          return RuntimeError::None;
        }
        r = 0;
        return a == 0 ? RuntimeError::InvalidOp : RuntimeError::FloatDivByZero;
      }
      r = a / b;
      break;
    case NodeOp::Abs:
      r = Abs(a);
      return RuntimeError::None;
    case NodeOp::Sqrt:
      if (a < 0) {
        r = 0;
        return RuntimeError::InvalidOp;
      }
      r = Sqrt(a);
      return RuntimeError::None;
    default:
      r = 0;
      return RuntimeError::None;
  }
  if (IsNan(r) && !IsNan(a) && !IsNan(b)) return RuntimeError::InvalidOp;
  if (IsInf(r) && IsFinite(a) && IsFinite(b)) return RuntimeError::FloatOverflow;
  return RuntimeError::None;
}

}  // namespace detail

// One real operation in the given type; out gets the IEEE result even where the program would
// stop (constant folding keeps it).
// For |v| >= 2^63 fsin and fcos leave their operand as it is, and the program then goes on
// with that.
inline RuntimeError RealOpImpl(NodeOp op, ValueType type, engine::Extended a, engine::Extended b, engine::Extended& out) {
  switch (op) {
    case NodeOp::Sin:
    case NodeOp::Cos:
      if (engine::ext::IsInf(a)) {
        out = NAN;
        return RuntimeError::InvalidOp;
      }
      out = op == NodeOp::Sin ? engine::ext::Sin(a) : engine::ext::Cos(a);
      return RuntimeError::None;
    case NodeOp::Arctan:
      out = engine::ext::Arctan(a);
      return RuntimeError::None;
    case NodeOp::Exp:
      out = engine::ext::Exp(a);
      if (engine::ext::IsInf(out) && engine::ext::IsFinite(a)) return RuntimeError::FloatOverflow;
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
      out = engine::ext::Ln(a);
      return RuntimeError::None;
    case NodeOp::Int:
      out = engine::ext::Trunc(a);
      return RuntimeError::None;
    case NodeOp::Frac:
      out = a - engine::ext::Trunc(a);
      if (engine::ext::IsInf(a)) {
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
      engine::Extended r = 0;
      e = detail::Arith<engine::Extended>(op, a, b, r);
      out = r;
      break;
    }
  }
  if (e != RuntimeError::None && op == NodeOp::Divide) {
    out = a == 0 ? NAN : (engine::ext::SignBit(a) != engine::ext::SignBit(b) ? -INFINITY : INFINITY);
  } else if (e == RuntimeError::InvalidOp && op == NodeOp::Sqrt) {
    out = NAN;
  }
  return e;
}

// trunc and round to Int64 (round: halves to even), 207 where the result does not fit.
inline RuntimeError RealToInt(bool round, ValueType /*type*/, engine::Extended a, std::int64_t& out) {
  const engine::Extended r = round ? engine::ext::NearbyInt(a) : engine::ext::Trunc(a);
  if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) {
    out = 0;
    return RuntimeError::InvalidOp;
  }
  out = static_cast<std::int64_t>(r);
  return RuntimeError::None;
}

}  // namespace oblast::pascal
