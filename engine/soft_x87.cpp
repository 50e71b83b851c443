// The x87's transcendental instructions in software. Each result is computed to about 125 bits
// and rounded once to the 64-bit mantissa, which is what the hardware gives nearly always; the
// trigonometric ones reduce their argument by the x87's own 66-bit pi, so near the zeros of sine
// and cosine they give the hardware's result, not the true one. tests/engine measures how often
// the last bit differs from the hardware.
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/soft_extended.h"
#include "engine/soft_extended_internal.h"

namespace oblast::engine::soft {

namespace {

using detail::Kind;
using detail::NonFiniteAnswer;
using detail::Pack;
using detail::Quiet;
using detail::U128;
using detail::Unpack;
using detail::Unpacked;

int Lead128(U128 v) {
  const auto high = static_cast<std::uint64_t>(v >> 64);
  return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(v));
}

// A working real of 128 bits: m * 2^(exponent - 127) with m's top bit set, or zero (m == 0).
struct Wide {
  bool negative = false;
  int exponent = 0;
  U128 m = 0;
};

Wide Normalized(bool negative, int exponent, U128 m) {
  if (m == 0) return {};
  const int lead = Lead128(m);
  return {negative, exponent - lead, m << lead};
}

Wide FromUnpacked(const Unpacked& u) {
  return {u.negative, u.exponent, U128{u.mantissa} << 64};
}

Wide FromInt(long long v) {
  const std::uint64_t magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : v;
  return Normalized(v < 0, 127, magnitude);
}

Wide FromDouble(double d) {
  if (d == 0) return {};
  int e = 0;
  const double f = std::frexp(std::fabs(d), &e);  // exact
  const auto m = static_cast<std::uint64_t>(std::ldexp(f, 64));
  return Normalized(d < 0, e + 63, m);  // m * 2^(e - 64)
}

Wide Neg(Wide a) {
  if (a.m != 0) a.negative = !a.negative;
  return a;
}

Wide Mul(const Wide& a, const Wide& b) {
  if (a.m == 0 || b.m == 0) return {};
  const U128 mask = ~std::uint64_t{0};
  const U128 ah = a.m >> 64;
  const U128 al = a.m & mask;
  const U128 bh = b.m >> 64;
  const U128 bl = b.m & mask;
  const U128 hl = ah * bl;
  const U128 lh = al * bh;
  const U128 mid = (hl & mask) + (lh & mask) + ((al * bl) >> 64);
  U128 high = ah * bh + (hl >> 64) + (lh >> 64) + (mid >> 64);
  int exponent = a.exponent + b.exponent + 1;
  if ((high >> 127) == 0) {
    high = (high << 1) | ((mid >> 63) & 1);
    --exponent;
  }
  return {a.negative != b.negative, exponent, high};
}

Wide Add(Wide a, Wide b) {
  if (b.m == 0) return a;
  if (a.m == 0) return b;
  if (a.exponent < b.exponent || (a.exponent == b.exponent && a.m < b.m)) std::swap(a, b);
  const int d = a.exponent - b.exponent;
  if (d >= 127) return a;
  const U128 big = a.m >> 1;
  const U128 small = (b.m >> 1) >> d;
  const U128 sum = a.negative == b.negative ? big + small : big - small;
  return Normalized(a.negative, a.exponent + 1, sum);
}

Wide Sub(const Wide& a, const Wide& b) {
  return Add(a, Neg(b));
}

Wide Scale2(Wide a, int n) {
  if (a.m != 0) a.exponent += n;
  return a;
}

double ToDouble(const Wide& a) {
  if (a.m == 0) return 0;
  const double m = std::ldexp(static_cast<double>(static_cast<std::uint64_t>(a.m >> 64)), -63);
  return a.negative ? -m : m;  // the mantissa only: 1 <= |m| < 2
}

// 1/a by Newton's iteration from a double's estimate.
Wide Recip(const Wide& a) {
  const Wide two = FromInt(2);
  Wide mantissa = a;
  mantissa.exponent = 0;
  mantissa.negative = false;
  Wide x = FromDouble(1.0 / ToDouble(mantissa));
  for (int i = 0; i < 3; ++i) x = Mul(x, Sub(two, Mul(mantissa, x)));
  x.exponent -= a.exponent;
  x.negative = a.negative;
  return x;
}

Wide Div(const Wide& a, const Wide& b) {
  return Mul(a, Recip(b));
}

// sqrt(a), a > 0, from an estimate of 1/sqrt by Newton's iteration.
Wide Sqrt(const Wide& a) {
  if (a.m == 0) return {};
  Wide mantissa = a;
  mantissa.exponent = a.exponent & 1;  // 1 <= mantissa < 4, the rest an even power of two
  const int half = (a.exponent - mantissa.exponent) / 2;
  Wide y = FromDouble(1.0 / std::sqrt(std::ldexp(ToDouble(mantissa), mantissa.exponent)));
  const Wide three = FromInt(3);
  for (int i = 0; i < 3; ++i) y = Scale2(Mul(y, Sub(three, Mul(mantissa, Mul(y, y)))), -1);
  Wide r = Mul(mantissa, y);
  r.exponent += half;
  return r;
}

// Rounded once to the extended type; the lowest bit stands for what the 128 bits leave out.
SoftExtended Round(const Wide& a) {
  if (a.m == 0) return SoftExtended::FromBits(a.negative ? 0x8000 : 0, 0);
  return Pack(a.negative, a.exponent, a.m | 1);
}

struct Constants {
  Wide pi{false, 1, (U128{0xc90fdaa22168c234} << 64) | 0xc4c6628b80dc1cd1};
  Wide ln2{false, -1, (U128{0xb17217f7d1cf79ab} << 64) | 0xc9e3b39803f2f6af};
  std::vector<Wide> inverseFactorial;  // 1/n!
  std::vector<Wide> inverseOdd;        // 1/(2n+1)
  Constants() {
    Wide f = FromInt(1);
    inverseFactorial.push_back(f);
    for (int n = 1; n <= 40; ++n) {
      f = Div(f, FromInt(n));
      inverseFactorial.push_back(f);
    }
    for (int n = 0; n <= 40; ++n) inverseOdd.push_back(Recip(FromInt(2 * n + 1)));
  }
};

const Constants& K() {
  static const Constants constants;
  return constants;
}

// The x87's pi with 66 bits, times 2^64: 3.243f6a8885a308d3 (the following bit is 0).
constexpr U128 kPi66 = (U128{0x3} << 64) | 0x243f6a8885a308d3;

// sin r and cos r for |r| <= about pi/4.
Wide SinSeries(const Wide& r) {
  const Constants& k = K();
  const Wide r2 = Mul(r, r);
  Wide s;
  for (int n = 17; n >= 0; --n) {
    Wide term = k.inverseFactorial[2 * n + 1];
    if (n % 2 == 1) term = Neg(term);
    s = Add(Mul(s, r2), term);
  }
  return Mul(s, r);
}

Wide CosSeries(const Wide& r) {
  const Constants& k = K();
  const Wide r2 = Mul(r, r);
  Wide s;
  for (int n = 17; n >= 0; --n) {
    Wide term = k.inverseFactorial[2 * n];
    if (n % 2 == 1) term = Neg(term);
    s = Add(Mul(s, r2), term);
  }
  return s;
}

// |x| < 2^63 as k * (pi66 / 2) + r exactly, |r| about pi/4 at most.
void Reduce(const Unpacked& u, std::uint64_t& quadrant, Wide& r) {
  const Constants& k = K();
  const Wide x{false, u.exponent, U128{u.mantissa} << 64};
  // The nearest multiple of pi/2; an error in the last place only moves r a little past pi/4.
  const Wide q = Mul(x, Scale2(Recip(k.pi), 1));
  std::uint64_t n = 0;
  if (q.exponent >= -1) {
    const U128 scaled = q.m >> (126 - q.exponent);  // q * 2 as an integer
    n = static_cast<std::uint64_t>((scaled + 1) >> 1);
  }
  quadrant = n;
  if (n == 0) {
    r = x;
    return;
  }
  // r * 2^65 = m * 2^(e - 63 + 65) - n * pi66, exact modulo 2^128 and far smaller than 2^127.
  const U128 scaledX = U128{u.mantissa} << (u.exponent + 2);
  const auto diff = static_cast<detail::I128>(scaledX - U128{n} * kPi66);
  r = Normalized(diff < 0, 127 - 65,
                 diff < 0 ? 0 - static_cast<U128>(diff) : static_cast<U128>(diff));
}

enum class Trig { Sin, Cos, Tan };

SoftExtended Trigonometric(SoftExtended v, Trig which) {
  const Unpacked u = Unpack(v);
  const SoftExtended atZero = which == Trig::Cos ? SoftExtended(1.0) : v;
  if (const auto answer = NonFiniteAnswer(u, atZero, kIndefinite, kIndefinite)) return *answer;
  if (u.exponent >= 63) return v;
  std::uint64_t quadrant = 0;
  Wide r;
  Reduce(u, quadrant, r);
  Wide result;
  if (which == Trig::Tan) {
    const Wide s = SinSeries(r);
    const Wide c = CosSeries(r);
    result = quadrant % 2 == 0 ? Div(s, c) : Neg(Div(c, s));
  } else {
    const std::uint64_t phase = (quadrant + (which == Trig::Cos ? 1 : 0)) % 4;
    result = phase % 2 == 0 ? SinSeries(r) : CosSeries(r);
    if (phase >= 2) result = Neg(result);
  }
  if (u.negative && which != Trig::Cos) result = Neg(result);
  return Round(result);
}

// atan a for |a| <= 1: three halvings of the angle, then the series.
Wide AtanSmall(Wide a) {
  const Constants& k = K();
  const Wide one = FromInt(1);
  for (int i = 0; i < 3; ++i) a = Div(a, Add(one, Sqrt(Add(one, Mul(a, a)))));
  const Wide a2 = Mul(a, a);
  Wide s;
  for (int n = 20; n >= 0; --n) {
    Wide term = k.inverseOdd[n];
    if (n % 2 == 1) term = Neg(term);
    s = Add(Mul(s, a2), term);
  }
  return Scale2(Mul(s, a), 3);
}

// ln m for 1/sqrt2 <= m <= sqrt2: 2 atanh((m - 1)/(m + 1)).
Wide LnNearOne(const Wide& m) {
  const Constants& k = K();
  const Wide one = FromInt(1);
  const Wide s = Div(Sub(m, one), Add(m, one));
  const Wide s2 = Mul(s, s);
  Wide sum;
  for (int n = 28; n >= 0; --n) sum = Add(Mul(sum, s2), k.inverseOdd[n]);
  return Scale2(Mul(sum, s), 1);
}

// log2 x for a finite positive x.
Wide Log2(const Unpacked& u) {
  const Constants& k = K();
  Wide m{false, 0, U128{u.mantissa} << 64};  // 1 <= m < 2
  int e = u.exponent;
  // sqrt2 * 2^63 = b504f333f9de6484...
  if (u.mantissa > 0xb504f333f9de6484) {
    m.exponent = -1;
    ++e;
  }
  return Add(FromInt(e), Div(LnNearOne(m), k.ln2));
}

}  // namespace

SoftExtended Fsin(SoftExtended v) {
  return Trigonometric(v, Trig::Sin);
}

SoftExtended Fcos(SoftExtended v) {
  return Trigonometric(v, Trig::Cos);
}

SoftExtended Fptan(SoftExtended v) {
  return Trigonometric(v, Trig::Tan);
}

SoftExtended Fpatan(SoftExtended v) {
  const Unpacked u = Unpack(v);
  const Constants& k = K();
  if (u.kind == Kind::Inf) return Round({u.negative, k.pi.exponent - 1, k.pi.m});
  if (const auto answer = NonFiniteAnswer(u, v, v, v)) return *answer;
  Wide a = FromUnpacked(u);
  a.negative = false;
  Wide result;
  if (a.exponent >= 0) {  // |v| >= 1, pi/2 minus the angle, pi/2 with the x87's 66 bits
    const Wide halfPi66 = Normalized(false, 127 - 65, kPi66);
    result = Sub(halfPi66, AtanSmall(Recip(a)));
  } else {
    result = AtanSmall(a);
  }
  result.negative = u.negative;
  return Round(result);
}

SoftExtended Fyl2x(SoftExtended y, SoftExtended x) {
  const Unpacked uy = Unpack(y);
  const Unpacked ux = Unpack(x);
  if (uy.kind == Kind::Invalid || ux.kind == Kind::Invalid) return kIndefinite;
  if (detail::IsNanKind(ux.kind)) return Quiet(ux);
  if (detail::IsNanKind(uy.kind)) return Quiet(uy);
  if (ux.negative && ux.kind != Kind::Zero) return kIndefinite;
  if (ux.kind == Kind::Zero) {
    if (uy.kind == Kind::Zero) return kIndefinite;
    return SoftExtended::FromBits(uy.negative ? 0x7fff : 0xffff, std::uint64_t{1} << 63);
  }
  if (ux.kind == Kind::Inf) {
    if (uy.kind == Kind::Zero) return kIndefinite;
    return SoftExtended::FromBits(uy.negative ? 0xffff : 0x7fff, std::uint64_t{1} << 63);
  }
  const Wide log = Log2(ux);
  if (log.m == 0) {
    if (uy.kind == Kind::Inf) return kIndefinite;
    return SoftExtended::FromBits(uy.negative ? 0x8000 : 0, 0);
  }
  if (uy.kind == Kind::Inf) {
    return SoftExtended::FromBits((uy.negative != log.negative) ? 0xffff : 0x7fff,
                                  std::uint64_t{1} << 63);
  }
  if (uy.kind == Kind::Zero) {
    return SoftExtended::FromBits((uy.negative != log.negative) ? 0x8000 : 0, 0);
  }
  return Round(Mul(FromUnpacked(uy), log));
}

SoftExtended F2xm1(SoftExtended v) {
  const Unpacked u = Unpack(v);
  if (const auto answer = NonFiniteAnswer(u, v, SoftExtended(-1.0), v)) return *answer;
  // Beyond 1 in magnitude the hardware leaves its operand as it is.
  if (u.exponent >= 0 && (u.exponent > 0 || u.mantissa != std::uint64_t{1} << 63)) return v;
  const Constants& k = K();
  const Wide t = Mul(FromUnpacked(u), k.ln2);
  Wide s;
  for (int n = 34; n >= 1; --n) s = Add(Mul(s, t), k.inverseFactorial[n]);
  return Round(Mul(s, t));
}

SoftExtended Pi() {
  return Round(K().pi);
}

SoftExtended Ln2() {
  return Round(K().ln2);
}

SoftExtended Log2E() {
  return Round(Recip(K().ln2));
}

SoftExtended Ln(SoftExtended v) {
  return Fyl2x(Ln2(), v);
}

SoftExtended Exp(SoftExtended x) {
  // The C library's expl on x86-64, step by step.
  const int biased = x.SignExponent() & 0x7fff;
  const Unpacked u = Unpack(x);
  if (biased > 0x400d) {
    if (u.kind == Kind::Inf) return u.negative ? SoftExtended(0.0) : x;
    if (detail::IsNanKind(u.kind)) return x + x;
    // Beyond 2^15 the argument is replaced by +-2^15, which overflows or underflows below.
    x = u.negative ? SoftExtended(-32768.0) : SoftExtended(32768.0);
  } else if (biased < 0x3fbc) {
    return SoftExtended(1.0) + x;
  }
  // log2(e) in two parts: c0 with 16 bits, c1 the rest.
  const SoftExtended c0 = SoftExtended::FromBits(0x3fff, 0xb8aa000000000000);
  const SoftExtended c1 = SoftExtended::FromBits(0x3fed, 0xeca5705fc2eefa20);
  const SoftExtended i = NearbyInt(Log2E() * x);
  const SoftExtended xi = NearbyInt(x);
  SoftExtended f = c0 * xi - i;
  f = f + c0 * (x - xi);
  f = f + c1 * x;
  const SoftExtended power = F2xm1(f) + SoftExtended(1.0);
  return Scale(power, static_cast<int>(static_cast<std::int32_t>(Trunc(i))));
}

}  // namespace oblast::engine::soft
