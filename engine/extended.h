#pragma once

// The one place that knows where extended precision comes from. Every extended intermediate of
// engine/, plot/ and pascal/ is an `Extended`, and every x87 instruction they rely on goes
// through `ext::`. On x86 that is `long double` and the x87 unit itself; where there is no x87
// (WebAssembly, whose long double is a 128-bit quad with other results) it is SoftExtended, the
// x87's arithmetic in software, bit for bit the same (tests/engine holds it to the hardware).
// Building with OBLAST_SOFT_EXTENDED defined chooses the software type on x86 as well.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/soft_extended.h"

#if (defined(__x86_64__) || defined(__i386__)) && !defined(__EMSCRIPTEN__) && \
    !defined(OBLAST_SOFT_EXTENDED)
#define OBLAST_HARDWARE_EXTENDED 1
#include <charconv>
#include <cmath>
#include <limits>
#endif

namespace oblast::engine {

#if OBLAST_HARDWARE_EXTENDED

using Extended = long double;
static_assert(std::numeric_limits<long double>::digits == 64,
              "arithmetic is carried out in x87 extended precision (64-bit mantissa)");

namespace ext {

namespace detail {
struct ExtendedBits {
  std::uint64_t mantissa;
  std::uint16_t signExponent;
  std::uint16_t padding[3];
};
}  // namespace detail

// A value by its bits: sign and 15-bit exponent, 64-bit mantissa with the integer bit.
constexpr Extended FromBits(std::uint16_t signExponent, std::uint64_t mantissa) {
  return std::bit_cast<long double>(detail::ExtendedBits{mantissa, signExponent, {0, 0, 0}});
}
inline std::uint64_t Mantissa(Extended v) {
  std::uint64_t m = 0;
  std::memcpy(&m, &v, sizeof m);
  return m;
}
inline std::uint16_t SignExponent(Extended v) {
  std::uint16_t se = 0;
  std::memcpy(&se, reinterpret_cast<const unsigned char*>(&v) + sizeof(std::uint64_t), sizeof se);
  return se;
}

// The C library's functions of long double that are exact, or one x87 instruction.
#define OBLAST_STD_FUNCTION(Result, Name, function) \
  inline Result Name(Extended v) {                  \
    return std::function(v);                        \
  }
OBLAST_STD_FUNCTION(bool, IsNan, isnan)
OBLAST_STD_FUNCTION(bool, IsInf, isinf)
OBLAST_STD_FUNCTION(bool, SignBit, signbit)
OBLAST_STD_FUNCTION(Extended, Abs, fabs)
OBLAST_STD_FUNCTION(Extended, Sqrt, sqrt)
OBLAST_STD_FUNCTION(Extended, Trunc, trunc)
OBLAST_STD_FUNCTION(Extended, Floor, floor)
OBLAST_STD_FUNCTION(Extended, NearbyInt, nearbyint)
#undef OBLAST_STD_FUNCTION
// fistp: to nearest, an exact half to even; the caller keeps v within 32 bits.
inline std::int32_t RoundToInt32(Extended v) {
  return static_cast<std::int32_t>(std::llrint(v));
}

// The values must be the ones the FPU's own instructions give: they differ from a correctly
// rounded sine in the last bits of the extended result, which can show after rounding to
// 6 bytes, and near pi/2 fptan's reduction decides the size of the result. For |v| >= 2^63 the
// three trigonometric instructions leave their operand as it is.
#define OBLAST_X87_FUNCTION(Name, instructions) \
  inline Extended Name(Extended v) {            \
    long double r;                              \
    asm(instructions : "=t"(r) : "0"(v));       \
    return r;                                   \
  }
OBLAST_X87_FUNCTION(Sin, "fsin")
OBLAST_X87_FUNCTION(Cos, "fcos")
OBLAST_X87_FUNCTION(Tan, "fptan\n\tfstp %%st(0)")
OBLAST_X87_FUNCTION(Arctan, "fld1\n\tfpatan")
OBLAST_X87_FUNCTION(Ln, "fldln2\n\tfxch\n\tfyl2x")
#undef OBLAST_X87_FUNCTION

// The C library's expl.
inline Extended Exp(Extended v) {
  return std::exp(v);
}

// A decimal text rounded once to nearest-even as strtold rounds it (beyond the range: infinity or
// zero), whatever the process locale: [sign] digits [. digits] [e|E [sign] digits].
inline bool FromDecimal(std::string_view text, Extended& v) {
  const bool negative = !text.empty() && text[0] == '-';
  const std::size_t start = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
  if (start == text.size() || !(text[start] == '.' || (text[start] >= '0' && text[start] <= '9')))
    return false;
  long double r = 0;
  const char* last = text.data() + text.size();
  const auto result = std::from_chars(text.data() + start, last, r, std::chars_format::general);
  if (result.ptr != last) return false;
  if (result.ec == std::errc::result_out_of_range) {
    // Beyond the range, and for the denormals too, from_chars leaves the value alone: the
    // software reader, exact everywhere, gives what strtold gives.
    SoftExtended s;
    soft::FromDecimal(text, s);
    v = FromBits(s.SignExponent(), s.Mantissa());
    return true;
  }
  if (result.ec != std::errc()) return false;
  v = negative ? -r : r;
  return true;
}

}  // namespace ext

#else

using Extended = SoftExtended;

namespace ext {

constexpr Extended FromBits(std::uint16_t signExponent, std::uint64_t mantissa) {
  return SoftExtended::FromBits(signExponent, mantissa);
}
inline std::uint64_t Mantissa(Extended v) {
  return v.Mantissa();
}
inline std::uint16_t SignExponent(Extended v) {
  return v.SignExponent();
}
using soft::Abs;
using soft::Floor;
using soft::FromDecimal;
using soft::IsInf;
using soft::IsNan;
using soft::NearbyInt;
using soft::SignBit;
using soft::Sqrt;
using soft::Trunc;
inline std::int32_t RoundToInt32(Extended v) {
  return static_cast<std::int32_t>(soft::NearbyInt(v));
}
inline Extended Sin(Extended v) {
  return soft::Fsin(v);
}
inline Extended Cos(Extended v) {
  return soft::Fcos(v);
}
inline Extended Tan(Extended v) {
  return soft::Fptan(v);
}
inline Extended Arctan(Extended v) {
  return soft::Fpatan(v);
}
using soft::Exp;
using soft::Ln;

}  // namespace ext

#endif

namespace ext {

inline bool IsFinite(Extended v) {
  return !IsNan(v) && !IsInf(v);
}

// 2^63, from where on the x87's trigonometric instructions refuse their argument.
inline constexpr Extended kTrigLimit = FromBits(0x3fff + 63, std::uint64_t{1} << 63);
// pi as fldpi loads it: rounded to nearest at 64 bits.
inline constexpr Extended kPi = FromBits(0x4000, 0xc90fdaa22168c235);

}  // namespace ext

}  // namespace oblast::engine
