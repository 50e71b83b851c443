#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/extended.h"

namespace oblast::engine {

// Why a value has no 6-byte real.
enum class Real6Fault : std::uint8_t { None, Overflow, InvalidOp };

// The one rounding to the 6-byte format, without exceptions for the hot loops: the nearest 6-byte
// real (ties away from zero) as a double in `out`, which holds its 40-bit mantissa exactly; a
// magnitude below 2^-128 is 0 without a fault, judged before rounding; a result of magnitude
// 2^127 or more, and an infinity, is an overflow; a NaN and an unnormal an invalid operation.
// Works on the bits of the x87 extended format: a 64-bit mantissa with its leading bit, a 15-bit
// exponent biased by 16383.
inline Real6Fault RoundToReal6(Extended v, double& out) {
  const std::uint64_t mantissa = ext::Mantissa(v);
  const std::uint16_t signExp = ext::SignExponent(v);
  const int biased = signExp & 0x7FFF;
  if (biased == 0x7FFF) return (mantissa << 1) == 0 ? Real6Fault::Overflow : Real6Fault::InvalidOp;
  int e = biased - 16383;  // the value lies in [2^e, 2^(e+1))
  if (biased == 0 || e < -128) {
    out = 0.0;
    return Real6Fault::None;
  }
  if ((mantissa >> 63) == 0) return Real6Fault::InvalidOp;  // an unnormal
  // Keep 40 of the 64 mantissa bits; a dropped part of exactly one half goes away from zero.
  std::uint64_t kept = (mantissa >> 24) + ((mantissa >> 23) & 1);
  if (kept == (std::uint64_t{1} << 40)) {
    kept >>= 1;
    ++e;
  }
  if (e >= 127) return Real6Fault::Overflow;
  const std::uint64_t sign = static_cast<std::uint64_t>(signExp >> 15) << 63;
  const std::uint64_t exponent = static_cast<std::uint64_t>(e + 1023) << 52;
  const std::uint64_t fraction = (kept & ((std::uint64_t{1} << 39) - 1)) << 13;
  out = std::bit_cast<double>(sign | exponent | fraction);
  return Real6Fault::None;
}

// True where RoundToReal6 finds no fault.
inline bool TryRoundReal6(Extended v, double& out) {
  return RoundToReal6(v, out) == Real6Fault::None;
}

// The 6-byte real: byte 0 is the exponent with bias 129 (0 means the value 0), bytes 1..5 a
// 39-bit fraction, least significant first, with the sign in the top bit of byte 5. Its 40-bit
// mantissa is exact in a double, so the value type wraps one. The only way in from arithmetic
// is FromExtended, so every stored value has passed the one rounding rule.
class Real6 {
 public:
  constexpr Real6() = default;

  // Nearest 6-byte real, ties away from zero. A result of magnitude 2^127 or more raises
  // EOverflowError; a magnitude below 2^-128 gives 0 silently.
  static Real6 FromExtended(Extended v);
  static Real6 FromBytes(const std::array<std::uint8_t, 6>& bytes);

  std::array<std::uint8_t, 6> Bytes() const;
  constexpr double Value() const { return value_; }
  constexpr Extended Ext() const { return Extended(value_); }

  friend constexpr bool operator==(Real6, Real6) = default;

 private:
  explicit constexpr Real6(double v) : value_(v) {}
  double value_ = 0.0;
};

// Nearest 32-bit integer, an exact half to the even neighbour; EOverflowError when it does not fit.
std::int32_t Round(Extended v);

// The 6-byte real nearest to pi (bytes 82 21 a2 da 0f 49).
Real6 Pi6();

// Number syntax of an expression leaf: digits, optionally "." and digits, optionally "E"/"e" and
// at least one digit; no sign; a missing whole or fraction part counts as 0 («5.», «.5», «.»,
// «e5»). nullopt when the whole text is not such a number; EOverflowError when it does not fit.
std::optional<Real6> ParseLeafNumber(std::string_view text);

// Number syntax of a postfix token and of the command line's X and Y: an optional sign, then the
// leaf syntax with an optionally signed exponent. Not trimmed. Same failure rules.
std::optional<Real6> ParsePostfixNumber(std::string_view text);
// The same syntax read as the nearest double (how Pascal's readln reads the command line's X and
// Y); a value below the smallest double is ±0. EOverflowError when it is beyond the largest.
std::optional<double> ParsePostfixNumberAsDouble(std::string_view text);

}  // namespace oblast::engine
