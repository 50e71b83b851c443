#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/extended.h"

namespace oblast {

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

}  // namespace oblast
