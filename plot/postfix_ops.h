#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/extended.h"

namespace oblast {

// The operators and functions of the postfix condition language, as the prepared evaluator of
// the region fill dispatches them. The arithmetic itself is the engine's (engine/arithmetic.h).

enum class BinaryOp : std::uint8_t {
  Add,
  Sub,
  Mul,
  Div,
  Less,
  Greater,
  Equal,
  And,
  Xor,
  Or,
  Not,
  Other,  // any other one-character token: pushes 2147483647
};

enum class FunctionOp : std::uint8_t { Abs, Sin, Cos, Sqr, Sqrt, Tan, Arctan };

BinaryOp BinaryOpFor(char c);
char OperatorChar(BinaryOp op);  // '\0' for Other
// The function named by an upper-cased token, if it names one.
bool FunctionOpFor(std::string_view upper, FunctionOp& op);
std::string_view FunctionName(FunctionOp op);

// The non-throwing twin of Real6::FromExtended for the hot loop: false where FromExtended would
// raise an error; otherwise out is the same value. Works on the bits of the x87 extended
// format: 64-bit mantissa with explicit leading bit, 15-bit exponent biased by 16383.
inline bool TryRoundReal6(Extended v, double& out) {
  const std::uint64_t mantissa = ext::Mantissa(v);
  const std::uint16_t signExp = ext::SignExponent(v);
  const int biased = signExp & 0x7FFF;
  const std::uint64_t sign = static_cast<std::uint64_t>(signExp >> 15) << 63;
  if (biased == 0x7FFF) return false;  // infinity or NaN
  // Every magnitude below 2^-128 is lost without an error, judged before rounding.
  int e = biased - 16383 + 1;  // the value lies in [2^(e-1), 2^e)
  if (biased == 0 || e - 1 < -128) {
    out = 0.0;
    return true;
  }
  if ((mantissa >> 63) == 0) return false;  // an unnormal: the invalid-operation error
  // Keep 40 bits; a dropped part of exactly one half goes away from zero.
  std::uint64_t mantissa40 = (mantissa >> 24) + ((mantissa >> 23) & 1);
  if (mantissa40 == (std::uint64_t{1} << 40)) {
    mantissa40 >>= 1;
    ++e;
  }
  if (e - 1 >= 127) return false;
  // A double holds the 40 bits exactly: drop the leading one, place the 39 below it.
  const std::uint64_t fraction = (mantissa40 & ((std::uint64_t{1} << 39) - 1)) << 13;
  const std::uint64_t exponent = static_cast<std::uint64_t>(e - 1 + 1023) << 52;
  out = std::bit_cast<double>(sign | exponent | fraction);
  return true;
}

}  // namespace oblast
