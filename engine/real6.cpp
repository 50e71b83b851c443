/*
 * Converts between the 6-byte real's byte layout and its double-held value, and supplies Round and
 * the pi constant. FromExtended turns the fault codes of the header's single rounding rule into
 * exceptions. FromBytes and Bytes move between layout and value without rounding, since a 40-bit
 * mantissa fits a double exactly.
 */
#include "engine/real6.h"

#include <cmath>
#include <cstring>

#include "engine/errors.h"

namespace oblast::engine {

namespace {

// The 6-byte format keeps a 40-bit mantissa (39 stored bits and the hidden one).
constexpr int kMantissaBits = 40;
constexpr int kExponentBias = 129;

}  // namespace

Real6 Real6::FromExtended(Extended v) {
  double value = 0;
  switch (RoundToReal6(v, value)) {
    case Real6Fault::None:
      break;
    case Real6Fault::Overflow:
      throw EOverflowError(kOverflowText);
    case Real6Fault::InvalidOp:
      throw EInvalidOpError(kInvalidOpText);
  }
  return Real6(value);
}

Real6 Real6::FromBytes(const std::array<std::uint8_t, 6>& bytes) {
  if (bytes[0] == 0) return Real6();
  std::uint64_t fraction = 0;
  // Bytes 5 down to 1 are folded in, so byte 1 ends lowest; the mask then drops bit 39, the sign
  // in byte 5's top bit.
  for (int i = 5; i >= 1; --i) fraction = (fraction << 8) | bytes[i];
  fraction &= (std::uint64_t{1} << 39) - 1;
  const double mantissa = static_cast<double>((std::uint64_t{1} << 39) | fraction);
  // The mantissa lies in [2^39, 2^40), so byte 0 of 129 gives a value in [1, 2).
  const double magnitude = std::ldexp(mantissa, bytes[0] - kExponentBias - 39);
  return Real6((bytes[5] & 0x80) != 0 ? -magnitude : magnitude);
}

std::array<std::uint8_t, 6> Real6::Bytes() const {
  std::array<std::uint8_t, 6> bytes{};
  if (value_ == 0.0) return bytes;
  int e = 0;
  const double m = std::frexp(std::fabs(value_), &e);  // value = m * 2^e, 0.5 <= m < 1
  // m times 2^40 is an integer in [2^39, 2^40); the mask removes its hidden bit.
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(m, kMantissaBits));
  std::uint64_t fraction = mantissa & ((std::uint64_t{1} << 39) - 1);
  bytes[0] = static_cast<std::uint8_t>(e - 1 + kExponentBias);
  for (int i = 1; i <= 5; ++i) {
    bytes[i] = static_cast<std::uint8_t>(fraction & 0xff);
    fraction >>= 8;
  }
  if (value_ < 0) bytes[5] |= 0x80;
  return bytes;
}

std::int32_t Round(Extended v) {
  if (ext::IsNan(v)) throw EInvalidOpError(kInvalidOpText);
  Extended r = ext::Floor(v);
  const Extended rest = v - r;  // exact: v and r share the binade or r is 0
  const bool odd = ext::Floor(r * 0.5) * 2.0 != r;
  // Ties go to the even neighbour: 2.5 stays 2, 3.5 becomes 4, and -2.5 (floor -3, odd) becomes
  // -2.
  if (rest > 0.5 || (rest == 0.5 && odd)) r += 1.0;
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) {
    throw EOverflowError(kRoundOverflowText);
  }
  return static_cast<std::int32_t>(r);
}

Real6 Pi6() {
  static const Real6 pi = Real6::FromBytes({0x82, 0x21, 0xa2, 0xda, 0x0f, 0x49});
  return pi;
}

}  // namespace oblast::engine
