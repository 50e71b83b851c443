#pragma once

// The 80-bit extended real of the x87 unit in software: a 64-bit mantissa with its explicit
// integer bit, a 15-bit exponent with bias 16383 and a sign, every operation rounded once to
// nearest-even at 64-bit precision with the x87's denormals, infinities and NaNs (exceptions
// masked, as a C++ or Free Pascal program runs: overflow gives infinity, an invalid operation
// the "real indefinite" NaN). It is the engine's extended type where there is no x87
// (WebAssembly, see engine/extended.h); on x86-64 it is built and held to the hardware bit for
// bit by tests/engine.

#include <bit>
#include <concepts>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace oblast::engine {

class SoftExtended {
 public:
  constexpr SoftExtended() = default;
  // Exact, as the x87 loads a double (a signalling NaN comes in quiet).
  constexpr SoftExtended(double v) { *this = FromDoubleBits(std::bit_cast<std::uint64_t>(v)); }
  constexpr SoftExtended(float v) : SoftExtended(static_cast<double>(v)) {}
  template <std::integral I>
  constexpr SoftExtended(I v) {
    if constexpr (std::is_signed_v<I>) {
      *this = FromInteger(
          v < 0, v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v));
    } else {
      *this = FromInteger(false, static_cast<std::uint64_t>(v));
    }
  }
  // A long double is not an extended real everywhere (WebAssembly's is a 128-bit quad): build
  // such constants with FromBits.
  SoftExtended(long double) = delete;

  static constexpr SoftExtended FromBits(std::uint16_t signExponent, std::uint64_t mantissa) {
    SoftExtended r;
    r.signExponent_ = signExponent;
    r.mantissa_ = mantissa;
    return r;
  }
  constexpr std::uint16_t SignExponent() const { return signExponent_; }
  constexpr std::uint64_t Mantissa() const { return mantissa_; }

  // Rounded to nearest-even as fstp rounds (beyond the range: infinity; NaN keeps its top bits).
  explicit operator double() const;
  explicit operator float() const;
  // Truncated as fisttp truncates: NaN, infinity or a value out of range gives the integer
  // indefinite, the smallest value of the type.
  template <std::integral I>
  explicit operator I() const {
    static_assert(std::is_signed_v<I> && (sizeof(I) == 4 || sizeof(I) == 8));
    return static_cast<I>(TruncToInt(sizeof(I) * 8));
  }

  friend SoftExtended operator+(SoftExtended a, SoftExtended b);
  friend SoftExtended operator-(SoftExtended a, SoftExtended b);
  friend SoftExtended operator*(SoftExtended a, SoftExtended b);
  friend SoftExtended operator/(SoftExtended a, SoftExtended b);
  friend constexpr SoftExtended operator-(SoftExtended a) {
    return FromBits(static_cast<std::uint16_t>(a.signExponent_ ^ 0x8000), a.mantissa_);
  }
  friend constexpr SoftExtended operator+(SoftExtended a) { return a; }
  SoftExtended& operator+=(SoftExtended b) { return *this = *this + b; }
  SoftExtended& operator-=(SoftExtended b) { return *this = *this - b; }
  SoftExtended& operator*=(SoftExtended b) { return *this = *this * b; }
  SoftExtended& operator/=(SoftExtended b) { return *this = *this / b; }

  // Ordered comparisons as fucomi answers them: anything with a NaN is unordered (false).
  friend bool operator==(SoftExtended a, SoftExtended b) { return Compare(a, b) == 0; }
  friend bool operator<(SoftExtended a, SoftExtended b) { return Compare(a, b) == -1; }
  friend bool operator>(SoftExtended a, SoftExtended b) { return Compare(a, b) == 1; }
  friend bool operator<=(SoftExtended a, SoftExtended b) {
    const int c = Compare(a, b);
    return c == -1 || c == 0;
  }
  friend bool operator>=(SoftExtended a, SoftExtended b) {
    const int c = Compare(a, b);
    return c == 1 || c == 0;
  }

  // -1, 0, 1, or 2 when unordered.
  static int Compare(SoftExtended a, SoftExtended b);

  std::int64_t TruncToInt(int bits) const;

 private:
  static constexpr SoftExtended FromDoubleBits(std::uint64_t bits) {
    const auto sign = static_cast<std::uint16_t>((bits >> 63) << 15);
    const int exponent = static_cast<int>((bits >> 52) & 0x7ff);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (exponent == 0x7ff) {
      std::uint64_t m = (std::uint64_t{1} << 63) | (fraction << 11);
      if (fraction != 0) m |= std::uint64_t{1} << 62;
      return FromBits(static_cast<std::uint16_t>(sign | 0x7fff), m);
    }
    if (exponent == 0) {
      if (fraction == 0) return FromBits(sign, 0);
      const int top = 63 - std::countl_zero(fraction);  // the value is 2^(top - 1074) and more
      return FromBits(static_cast<std::uint16_t>(sign | (top - 1074 + 16383)),
                      fraction << (63 - top));
    }
    return FromBits(static_cast<std::uint16_t>(sign | (exponent - 1023 + 16383)),
                    (std::uint64_t{1} << 63) | (fraction << 11));
  }
  static constexpr SoftExtended FromInteger(bool negative, std::uint64_t magnitude) {
    const auto sign = static_cast<std::uint16_t>(negative ? 0x8000 : 0);
    if (magnitude == 0) return FromBits(sign, 0);
    const int shift = std::countl_zero(magnitude);
    return FromBits(static_cast<std::uint16_t>(sign | (16383 + 63 - shift)), magnitude << shift);
  }

  std::uint64_t mantissa_ = 0;
  std::uint16_t signExponent_ = 0;
};

namespace soft {

// The x87's default NaN, the result of every invalid operation.
inline constexpr SoftExtended kIndefinite = SoftExtended::FromBits(0xffff, 0xc000000000000000);

bool IsNan(SoftExtended v);  // NaNs and the encodings the x87 refuses (unnormals, pseudo-NaNs)
bool IsInf(SoftExtended v);
inline bool SignBit(SoftExtended v) {
  return (v.SignExponent() & 0x8000) != 0;
}
inline SoftExtended Abs(SoftExtended v) {
  return SoftExtended::FromBits(static_cast<std::uint16_t>(v.SignExponent() & 0x7fff),
                                v.Mantissa());
}
SoftExtended Sqrt(SoftExtended v);  // fsqrt
// frndint under the three rounding controls the program uses.
SoftExtended Trunc(SoftExtended v);
SoftExtended Floor(SoftExtended v);
SoftExtended NearbyInt(SoftExtended v);  // to nearest, an exact half to even
// fscale by an integer: v * 2^n rounded once.
SoftExtended Scale(SoftExtended v, int n);

// The x87 instructions (engine/soft_x87.cpp). Arguments of magnitude 2^63 or more are returned
// unchanged by the three trigonometric ones, as the hardware leaves them.
SoftExtended Fsin(SoftExtended v);
SoftExtended Fcos(SoftExtended v);
SoftExtended Fptan(SoftExtended v);                  // the tangent fptan leaves under its 1.0
SoftExtended Fpatan(SoftExtended v);                 // fpatan with 1.0 below v: arctan v
SoftExtended Fyl2x(SoftExtended y, SoftExtended x);  // y * log2(x)
SoftExtended F2xm1(SoftExtended v);                  // 2^v - 1 for |v| <= 1, v itself beyond
SoftExtended Ln(SoftExtended v);                     // fldln2, fyl2x
// The C library's expl on x86-64 as the desktop runs it: log2(e) split in two parts, frndint,
// f2xm1, fscale.
SoftExtended Exp(SoftExtended v);
// The loaded constants fldpi, fldln2, fldl2e (rounded to nearest).
SoftExtended Pi();
SoftExtended Ln2();
SoftExtended Log2E();

// A decimal text, rounded once to nearest-even as strtold rounds: [sign] digits [. digits]
// [e|E [sign] digits], at least one digit in the mantissa; false (and v untouched) otherwise.
bool FromDecimal(std::string_view text, SoftExtended& v);

}  // namespace soft

}  // namespace oblast::engine
