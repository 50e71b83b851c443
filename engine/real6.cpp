#include "engine/real6.h"

#include <cmath>
#include <cstring>

#include "engine/errors.h"

namespace oblast {

namespace {

// The 6-byte format keeps a 40-bit mantissa (39 stored bits and the hidden one).
constexpr int kMantissaBits = 40;
constexpr int kExponentBias = 129;

}  // namespace

// Every value the program computes passes through here, millions of times per region fill,
// so the rounding works on the bits of the extended value instead of library calls.
Real6 Real6::FromExtended(Extended v) {
  const std::uint64_t mantissa = ext::Mantissa(v);  // explicit integer bit at the top
  const std::uint16_t signAndExponent = ext::SignExponent(v);
  const bool negative = (signAndExponent & 0x8000) != 0;
  const int biased = signAndExponent & 0x7fff;
  if (biased == 0x7fff) {
    if ((mantissa << 1) == 0) throw EOverflowError(kOverflowText);
    throw EInvalidOpError(kInvalidOpText);
  }
  // Zeros and denormals, and every magnitude below 2^-128, are lost without an error, judged
  // before rounding: the format has no room for them, not even as its smallest step.
  int e = biased - 16383;  // the value lies in [2^e, 2^(e+1))
  if (biased == 0 || e < -128) return Real6();
  if ((mantissa >> 63) == 0) throw EInvalidOpError(kInvalidOpText);  // an unnormal

  // Keep 40 of the 64 mantissa bits; a dropped part of exactly one half goes away from zero.
  std::uint64_t kept = (mantissa >> 24) + ((mantissa >> 23) & 1);
  if (kept == (std::uint64_t{1} << kMantissaBits)) {
    kept >>= 1;
    ++e;
  }
  if (e >= 127) throw EOverflowError(kOverflowText);
  const std::uint64_t bits = (std::uint64_t{negative} << 63) |
                             (static_cast<std::uint64_t>(e + 1023) << 52) |
                             ((kept & ((std::uint64_t{1} << 39) - 1)) << 13);
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return Real6(value);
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

std::int32_t Round(Extended v) {
  if (ext::IsNan(v)) throw EInvalidOpError(kInvalidOpText);
  Extended r = ext::Floor(v);
  const Extended rest = v - r;  // exact: v and r share the binade or r is 0
  const bool odd = ext::Floor(r * 0.5) * 2.0 != r;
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

}  // namespace oblast
