#include "engine/real6.h"

#include <cmath>

#include "engine/errors.h"

namespace oblast {

namespace {

// The 6-byte format keeps a 40-bit mantissa (39 stored bits and the hidden one).
constexpr int kMantissaBits = 40;
constexpr int kExponentBias = 129;

}  // namespace

Real6 Real6::FromExtended(long double v) {
  if (std::isnan(v)) throw EInvalidOpError(kInvalidOpText);
  if (std::isinf(v)) throw EOverflowError(kOverflowText);
  // Below the smallest stored magnitude the value is lost without an error, before rounding:
  // the format has no room for it, not even as the smallest step.
  if (std::fabs(v) < std::ldexp(1.0L, -128)) return Real6();

  // v = m * 2^e with 0.5 <= |m| < 1; m * 2^40 is exact in the 64-bit mantissa, and so is the
  // rounding of it, which goes away from zero on a tie as the format has always done.
  int e = 0;
  const long double m = std::frexp(std::fabs(v), &e);
  long double mantissa = std::round(std::ldexp(m, kMantissaBits));
  if (mantissa == std::ldexp(1.0L, kMantissaBits)) {
    mantissa = std::ldexp(1.0L, kMantissaBits - 1);
    ++e;
  }
  // The value is now mantissa * 2^(e-40) with mantissa in [2^39, 2^40): it is at least 2^(e-1).
  if (e - 1 >= 127) throw EOverflowError(kOverflowText);
  const double magnitude = static_cast<double>(std::ldexp(mantissa, e - kMantissaBits));
  return Real6(v < 0 ? -magnitude : magnitude);
}

Real6 Real6::FromBytes(const std::array<std::uint8_t, 6>& bytes) {
  if (bytes[0] == 0) return Real6();
  std::uint64_t fraction = 0;
  for (int i = 5; i >= 1; --i) fraction = (fraction << 8) | bytes[i];
  fraction &= (std::uint64_t{1} << 39) - 1;
  const double mantissa = static_cast<double>((std::uint64_t{1} << 39) | fraction);
  const double magnitude = std::ldexp(mantissa, bytes[0] - kExponentBias - 39);
  return Real6((bytes[5] & 0x80) != 0 ? -magnitude : magnitude);
}

std::array<std::uint8_t, 6> Real6::Bytes() const {
  std::array<std::uint8_t, 6> bytes{};
  if (value_ == 0.0) return bytes;
  int e = 0;
  const double m = std::frexp(std::fabs(value_), &e);  // value = m * 2^e, 0.5 <= m < 1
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

std::int32_t Round(long double v) {
  if (std::isnan(v)) throw EInvalidOpError(kInvalidOpText);
  long double r = std::floor(v);
  const long double rest = v - r;  // exact: v and r share the binade or r is 0
  if (rest > 0.5L || (rest == 0.5L && std::fmod(r, 2.0L) != 0.0L)) r += 1.0L;
  if (!(r >= -2147483648.0L && r <= 2147483647.0L)) {
    throw EOverflowError(kRoundOverflowText);
  }
  return static_cast<std::int32_t>(r);
}

Real6 Pi6() {
  static const Real6 pi = Real6::FromBytes({0x82, 0x21, 0xa2, 0xda, 0x0f, 0x49});
  return pi;
}

}  // namespace oblast
