/*
 * Implements the software extended real's arithmetic by unpacking each operand into a kind, a
 * sign, an unbiased exponent and a 64-bit mantissa whose top bit is set, working on 128-bit
 * significands, and packing the result with one round-to-nearest-even step. Unpack normalises
 * denormals. Pack produces denormal results, absorbs a carry out of rounding and overflows to
 * infinity. Screen and NonFiniteAnswer settle NaNs, invalid encodings, zeros and infinities before
 * the finite path runs. Conversion to double and float goes through RoundToIeee, and square root,
 * the integral roundings and scaling reuse the same Unpack and Pack pair.
 */
#include "engine/soft_extended.h"

#include <bit>
#include <utility>

#include "engine/soft_extended_internal.h"

namespace oblast::engine {

namespace soft {

using detail::Kind;
using detail::U128;
using detail::Unpacked;

namespace detail {

// A finite result has value mantissa * 2^(exponent - 63); an all-ones exponent splits by the
// integer bit and bit 62 into Invalid, infinity, quiet or signalling NaN.
Unpacked Unpack(SoftExtended v) {
  Unpacked u;
  const int biased = v.SignExponent() & 0x7fff;
  std::uint64_t m = v.Mantissa();
  u.negative = (v.SignExponent() & 0x8000) != 0;
  if (biased == 0x7fff) {
    if ((m >> 63) == 0) {
      u.kind = Kind::Invalid;  // pseudo-infinity, pseudo-NaN
    } else if ((m << 1) == 0) {
      u.kind = Kind::Inf;
    } else {
      u.kind = ((m >> 62) & 1) != 0 ? Kind::QNaN : Kind::SNaN;
    }
    u.mantissa = m;
    return u;
  }
  if (biased == 0) {
    if (m == 0) {
      u.kind = Kind::Zero;
      return u;
    }
    // Denormals and pseudo-denormals: the value is m * 2^(1 - 16383 - 63).
    const int shift = std::countl_zero(m);
    u.kind = Kind::Finite;
    u.exponent = 1 - 16383 - shift;
    u.mantissa = m << shift;
    return u;
  }
  if ((m >> 63) == 0) {
    u.kind = Kind::Invalid;  // unnormal
    return u;
  }
  u.kind = Kind::Finite;
  u.exponent = biased - 16383;
  u.mantissa = m;
  return u;
}

// Callers pass sig with its leading one at bit 127, so the value is sig * 2^(exponent - 127); the
// top 64 bits become the mantissa and the low 64 bits decide the rounding.
SoftExtended Pack(bool negative, int exponent, U128 sig) {
  const auto sign = static_cast<std::uint16_t>(negative ? 0x8000 : 0);
  if (sig == 0) return SoftExtended::FromBits(sign, 0);
  int biased = exponent + 16383;
  int shift = 64;
  // A result below the normal range is shifted further right by its shortfall before rounding, so
  // it rounds only once: biased -2 shifts 67 bits into exponent field 0.
  if (biased <= 0) {
    shift += 1 - biased;
    biased = 0;
  }
  U128 kept = 0;
  bool roundBit = false;
  bool sticky = false;
  if (shift < 128) {
    kept = sig >> shift;
    roundBit = ((sig >> (shift - 1)) & 1) != 0;
    sticky = (sig & ((U128{1} << (shift - 1)) - 1)) != 0;
  } else if (shift == 128) {
    roundBit = (sig >> 127) != 0;
    sticky = (sig & ((U128{1} << 127) - 1)) != 0;
  } else {
    sticky = true;
  }
  // Rounds up when the dropped part exceeds one half, or equals it and the kept value is odd.
  if (roundBit && (sticky || (kept & 1) != 0)) ++kept;
  if (biased == 0) {
    if ((kept >> 63) != 0) biased = 1;  // rounded up into the smallest normal
    return SoftExtended::FromBits(static_cast<std::uint16_t>(sign | biased),
                                  static_cast<std::uint64_t>(kept));
  }
  // Rounding an all-ones mantissa up carries into bit 64; shifting back gives 2^63 with the next
  // exponent.
  if ((kept >> 64) != 0) {
    kept >>= 1;
    ++biased;
  }
  if (biased >= 0x7fff)
    return SoftExtended::FromBits(static_cast<std::uint16_t>(sign | 0x7fff),
                                  std::uint64_t{1} << 63);
  return SoftExtended::FromBits(static_cast<std::uint16_t>(sign | biased),
                                static_cast<std::uint64_t>(kept));
}

// Setting bit 62 quiets a signalling NaN and leaves a quiet one as it was, keeping sign and
// payload.
SoftExtended Quiet(const Unpacked& u) {
  return SoftExtended::FromBits(static_cast<std::uint16_t>((u.negative ? 0x8000 : 0) | 0x7fff),
                                u.mantissa | (std::uint64_t{1} << 62));
}

// Each one-operand caller passes what a zero and each infinity turn into; nullopt leaves only
// finite nonzero values. Sqrt, for instance, keeps zero and +infinity and turns -infinity into the
// indefinite.
std::optional<SoftExtended> NonFiniteAnswer(const Unpacked& u, SoftExtended zero,
                                            SoftExtended negativeInf, SoftExtended positiveInf) {
  switch (u.kind) {
    case Kind::Invalid:
      return kIndefinite;
    case Kind::QNaN:
    case Kind::SNaN:
      return Quiet(u);
    case Kind::Zero:
      return zero;
    case Kind::Inf:
      return u.negative ? negativeInf : positiveInf;
    case Kind::Finite:
      break;
  }
  return std::nullopt;
}

bool IsNanKind(Kind k) {
  return k == Kind::QNaN || k == Kind::SNaN;
}

// The NaN an operation with a NaN operand gives; the x87 keeps a quiet NaN over a signalling one
// and of two NaNs of one kind the larger significand.
SoftExtended PropagateNan(const Unpacked& a, const Unpacked& b) {
  if (!IsNanKind(b.kind)) return Quiet(a);
  if (!IsNanKind(a.kind)) return Quiet(b);
  if (a.kind == Kind::QNaN && b.kind == Kind::SNaN) return Quiet(a);
  if (b.kind == Kind::QNaN && a.kind == Kind::SNaN) return Quiet(b);
  // Significands are compared without the integer bit; when they are equal a positive a is kept,
  // otherwise b.
  const std::uint64_t ma = a.mantissa << 1;
  const std::uint64_t mb = b.mantissa << 1;
  if (ma == mb) return Quiet(a.negative ? b : a);
  return Quiet(ma > mb ? a : b);
}

// Rounds a finite nonzero value to an IEEE binary format of precision p with its exponent range.
std::uint64_t RoundToIeee(const Unpacked& u, int precision, int minExponent, int maxExponent,
                          int bias) {
  // shift counts the mantissa bits that do not fit, 11 for a double; a subnormal drops more, so
  // exponent -1030 shifts 19 bits.
  const int fractionBits = precision - 1;
  int exponent = u.exponent;
  int shift = 64 - precision;
  const bool subnormal = exponent < minExponent;
  if (subnormal) shift += minExponent - exponent;
  std::uint64_t kept = 0;
  bool roundBit = false;
  bool sticky = false;
  if (shift < 64) {
    kept = u.mantissa >> shift;
    roundBit = ((u.mantissa >> (shift - 1)) & 1) != 0;
    sticky = (u.mantissa & ((std::uint64_t{1} << (shift - 1)) - 1)) != 0;
  } else if (shift == 64) {
    roundBit = (u.mantissa >> 63) != 0;
    sticky = (u.mantissa << 1) != 0;
  } else {
    sticky = true;
  }
  if (roundBit && (sticky || (kept & 1) != 0)) ++kept;
  // The field width follows the range: 8 bits for float's maximum exponent of 127, otherwise the
  // 11 bits of a double.
  const int exponentBits = maxExponent == 127 ? 8 : 11;
  const std::uint64_t signBit = std::uint64_t{u.negative} << (fractionBits + exponentBits);
  std::uint64_t biased = 0;
  if (subnormal) {
    // A subnormal whose rounding carried into bit fractionBits has become the smallest normal,
    // field 1.
    biased = (kept >> fractionBits) != 0 ? 1 : 0;
  } else {
    // A carry into bit precision means all ones rounded up to the next power of two.
    if ((kept >> precision) != 0) {
      kept >>= 1;
      ++exponent;
    }
    if (exponent > maxExponent) {
      return signBit | (((std::uint64_t{1} << exponentBits) - 1) << fractionBits);
    }
    biased = static_cast<std::uint64_t>(exponent + bias);
  }
  return signBit | (biased << fractionBits) | (kept & ((std::uint64_t{1} << fractionBits) - 1));
}

std::uint64_t ToIeeeBits(SoftExtended v, int precision, int minExponent, int maxExponent,
                         int bias) {
  const int exponentBits = maxExponent == 127 ? 8 : 11;
  const int fractionBits = precision - 1;
  const Unpacked u = Unpack(v);
  const std::uint64_t signBit = std::uint64_t{u.negative} << (fractionBits + exponentBits);
  const std::uint64_t allOnes = ((std::uint64_t{1} << exponentBits) - 1) << fractionBits;
  switch (u.kind) {
    case Kind::Zero:
      return signBit;
    case Kind::Inf:
      return signBit | allOnes;
    case Kind::QNaN:
    case Kind::SNaN:
      // A NaN keeps its sign and its top fraction bits with the quiet bit forced on, so a
      // signalling NaN is stored quiet.
      return signBit | allOnes | (std::uint64_t{1} << (fractionBits - 1)) |
             ((u.mantissa << 1) >> (64 - fractionBits));
    // An invalid encoding becomes the negative default NaN: sign set, exponent all ones, top
    // fraction bit set.
    case Kind::Invalid:
      return (std::uint64_t{1} << (fractionBits + exponentBits)) | allOnes |
             (std::uint64_t{1} << (fractionBits - 1));
    case Kind::Finite:
      break;
  }
  return RoundToIeee(u, precision, minExponent, maxExponent, bias);
}

}  // namespace detail

using detail::NonFiniteAnswer;
using detail::Pack;
using detail::PropagateNan;
using detail::Quiet;
using detail::Unpack;

bool IsNan(SoftExtended v) {
  // Invalid encodings count as NaN too; the operations here answer them with the indefinite NaN.
  const Kind k = Unpack(v).kind;
  return k == Kind::QNaN || k == Kind::SNaN || k == Kind::Invalid;
}

bool IsInf(SoftExtended v) {
  return Unpack(v).kind == Kind::Inf;
}

namespace {

SoftExtended Infinity(bool negative) {
  return SoftExtended::FromBits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | 0x7fff),
                                std::uint64_t{1} << 63);
}

SoftExtended Zero(bool negative) {
  return SoftExtended::FromBits(negative ? 0x8000 : 0, 0);
}

// Screens the operands of a two-operand operation: true when the result is already decided.
bool Screen(const Unpacked& a, const Unpacked& b, SoftExtended& result) {
  if (a.kind == Kind::Invalid || b.kind == Kind::Invalid) {
    result = kIndefinite;
    return true;
  }
  if (detail::IsNanKind(a.kind) || detail::IsNanKind(b.kind)) {
    // With one NaN operand both arguments are that NaN, so it comes back quieted; with two, the
    // x87 preference order picks one.
    result = PropagateNan(detail::IsNanKind(a.kind) ? a : b, detail::IsNanKind(b.kind) ? b : a);
    return true;
  }
  return false;
}

SoftExtended AddUnpacked(Unpacked a, Unpacked b) {
  SoftExtended r;
  if (Screen(a, b, r)) return r;
  if (a.kind == Kind::Inf || b.kind == Kind::Inf) {
    // Opposite infinities are invalid; otherwise the infinite operand's sign decides.
    if (a.kind == Kind::Inf && b.kind == Kind::Inf && a.negative != b.negative) return kIndefinite;
    return Infinity(a.kind == Kind::Inf ? a.negative : b.negative);
  }
  // An exact zero sum is -0 only when both operands are -0.
  if (a.kind == Kind::Zero && b.kind == Kind::Zero) return Zero(a.negative && b.negative);
  if (b.kind == Kind::Zero) return Pack(a.negative, a.exponent, U128{a.mantissa} << 64);
  if (a.kind == Kind::Zero) return Pack(b.negative, b.exponent, U128{b.mantissa} << 64);
  // Swapping puts the larger magnitude in a, so big - small is never negative and the result takes
  // a's sign.
  if (a.exponent < b.exponent || (a.exponent == b.exponent && a.mantissa < b.mantissa)) {
    std::swap(a, b);
  }
  // |a| >= |b|: a's mantissa in bits 126..63, b's aligned below it; bits shifted out of b are
  // kept as a sticky lowest bit, which leaves the result odd and so never on a rounding boundary.
  const U128 big = U128{a.mantissa} << 63;
  const int d = a.exponent - b.exponent;
  U128 small = 0;
  // b's bits sit d places below a's top bit at 126. With d = 70, b is shifted right 7 and any lost
  // bits set the sticky bit. From d = 127 on, b is only sticky.
  if (d <= 63) {
    small = U128{b.mantissa} << (63 - d);
  } else if (d - 63 < 64) {
    const int s = d - 63;
    small = b.mantissa >> s;
    if ((b.mantissa & ((std::uint64_t{1} << s) - 1)) != 0) small |= 1;
  } else {
    small = 1;
  }
  const U128 sum = a.negative == b.negative ? big + small : big - small;
  // Only equal magnitudes with opposite signs cancel exactly, and that gives +0.
  if (sum == 0) return Zero(false);
  // A carry into bit 127 gives lead 0 and exponent a.exponent + 1; cancellation raises lead and
  // lowers the exponent.
  const int lead = sum >> 64 != 0 ? std::countl_zero(static_cast<std::uint64_t>(sum >> 64))
                                  : 64 + std::countl_zero(static_cast<std::uint64_t>(sum));
  return Pack(a.negative, a.exponent + 1 - lead, sum << lead);
}

}  // namespace

}  // namespace soft

using soft::detail::Kind;
using soft::detail::Pack;
using soft::detail::U128;
using soft::detail::Unpack;
using soft::detail::Unpacked;

SoftExtended operator+(SoftExtended a, SoftExtended b) {
  return soft::AddUnpacked(Unpack(a), Unpack(b));
}

SoftExtended operator-(SoftExtended a, SoftExtended b) {
  Unpacked ub = Unpack(b);
  // The sign of a NaN operand is kept as it is: fsub changes no NaN.
  if (ub.kind != Kind::QNaN && ub.kind != Kind::SNaN) ub.negative = !ub.negative;
  return soft::AddUnpacked(Unpack(a), ub);
}

SoftExtended operator*(SoftExtended a, SoftExtended b) {
  const Unpacked ua = Unpack(a);
  const Unpacked ub = Unpack(b);
  SoftExtended r;
  if (soft::Screen(ua, ub, r)) return r;
  const bool negative = ua.negative != ub.negative;
  if (ua.kind == Kind::Inf || ub.kind == Kind::Inf) {
    if (ua.kind == Kind::Zero || ub.kind == Kind::Zero) return soft::kIndefinite;
    return soft::Infinity(negative);
  }
  if (ua.kind == Kind::Zero || ub.kind == Kind::Zero) return soft::Zero(negative);
  // Two mantissas in [2^63, 2^64) multiply into [2^126, 2^128). The exponent assumes bit 127 and
  // drops by one when the top bit is 126: 1.0 * 1.0 is 2^126, exponent 0 + 0 + 1 - 1.
  U128 product = U128{ua.mantissa} * ub.mantissa;
  int exponent = ua.exponent + ub.exponent + 1;
  if ((product >> 127) == 0) {
    product <<= 1;
    --exponent;
  }
  return Pack(negative, exponent, product);
}

SoftExtended operator/(SoftExtended a, SoftExtended b) {
  const Unpacked ua = Unpack(a);
  const Unpacked ub = Unpack(b);
  SoftExtended r;
  if (soft::Screen(ua, ub, r)) return r;
  const bool negative = ua.negative != ub.negative;
  if (ua.kind == Kind::Inf) {
    if (ub.kind == Kind::Inf) return soft::kIndefinite;
    return soft::Infinity(negative);
  }
  if (ub.kind == Kind::Inf) return soft::Zero(negative);
  if (ub.kind == Kind::Zero) {
    if (ua.kind == Kind::Zero) return soft::kIndefinite;
    return soft::Infinity(negative);
  }
  if (ua.kind == Kind::Zero) return soft::Zero(negative);
  int exponent = ua.exponent - ub.exponent;
  U128 numerator = 0;
  // The shift keeps the quotient in [2^63, 2^64): for 1.0 / 1.5 the dividend is smaller, so it
  // shifts 64 and the exponent becomes -1.
  if (ua.mantissa >= ub.mantissa) {
    numerator = U128{ua.mantissa} << 63;
  } else {
    numerator = U128{ua.mantissa} << 64;
    --exponent;
  }
  // Long division in two 64-bit words; since rest < divisor, low also fits 64 bits. A nonzero
  // final remainder sets the lowest bit, so Pack rounds an inexact quotient correctly.
  const U128 high = numerator / ub.mantissa;  // 64 bits
  const U128 rest = numerator % ub.mantissa;
  const U128 low = (rest << 64) / ub.mantissa;
  const bool sticky = (rest << 64) % ub.mantissa != 0;
  return Pack(negative, exponent, (high << 64) | low | U128{sticky});
}

int SoftExtended::Compare(SoftExtended a, SoftExtended b) {
  const Unpacked ua = Unpack(a);
  const Unpacked ub = Unpack(b);
  auto unordered = [](Kind k) { return k == Kind::QNaN || k == Kind::SNaN || k == Kind::Invalid; };
  if (unordered(ua.kind) || unordered(ub.kind)) return 2;
  // A signed key: infinities beyond every finite value, both zeros equal.
  auto rank = [](const Unpacked& u, int& exponent, std::uint64_t& mantissa) {
    if (u.kind == Kind::Zero) return 0;
    exponent = u.kind == Kind::Inf ? 1 << 20 : u.exponent;
    mantissa = u.kind == Kind::Inf ? 0 : u.mantissa;
    return u.negative ? -1 : 1;
  };
  int ea = 0;
  int eb = 0;
  std::uint64_t ma = 0;
  std::uint64_t mb = 0;
  const int sa = rank(ua, ea, ma);
  const int sb = rank(ub, eb, mb);
  // Differing sign keys decide at once; both zeros have key 0, so -0 equals +0.
  if (sa != sb) return sa < sb ? -1 : 1;
  if (sa == 0) return 0;
  int magnitude = 0;
  if (ea != eb) {
    magnitude = ea < eb ? -1 : 1;
  } else if (ma != mb) {
    magnitude = ma < mb ? -1 : 1;
  }
  // For negative values the larger magnitude is the smaller value, so the order flips.
  return sa < 0 ? -magnitude : magnitude;
}

SoftExtended::operator double() const {
  // Precision 53, exponents -1022..1023 and bias 1023 for a double; float below uses 24, -126..127
  // and 127.
  return std::bit_cast<double>(soft::detail::ToIeeeBits(*this, 53, -1022, 1023, 1023));
}

SoftExtended::operator float() const {
  return std::bit_cast<float>(
      static_cast<std::uint32_t>(soft::detail::ToIeeeBits(*this, 24, -126, 127, 127)));
}

std::int64_t SoftExtended::TruncToInt(int bits) const {
  const std::int64_t indefinite = bits == 64 ? INT64_MIN : INT32_MIN;
  const Unpacked u = Unpack(*this);
  if (u.kind == Kind::Zero) return 0;
  if (u.kind != Kind::Finite) return indefinite;
  // A negative exponent means magnitude below 1; exponent + 1 integer bits remain, so 5.0
  // (exponent 2) gives mantissa >> 61 = 5. A negative value may reach 2^(bits-1), since INT32_MIN
  // fits, but a positive one must stay below it.
  if (u.exponent < 0) return 0;
  if (u.exponent >= bits) return indefinite;
  const std::uint64_t magnitude = u.mantissa >> (63 - u.exponent);
  const std::uint64_t limit = std::uint64_t{1} << (bits - 1);
  if (u.negative) return magnitude > limit ? indefinite : static_cast<std::int64_t>(0 - magnitude);
  return magnitude >= limit ? indefinite : static_cast<std::int64_t>(magnitude);
}

namespace soft {

SoftExtended Sqrt(SoftExtended v) {
  const Unpacked u = Unpack(v);
  if (const auto answer = NonFiniteAnswer(u, v, kIndefinite, v)) return *answer;
  if (u.negative) return kIndefinite;
  // v = m * 2^(e - 63); the radicand n has 127 or 128 bits and an even power of two beside it.
  const bool even = (u.exponent & 1) == 0;
  U128 n = U128{u.mantissa} << (even ? 63 : 64);
  const int exponent = even ? u.exponent / 2 : (u.exponent - 1) / 2;
  U128 root = 0;
  U128 rest = 0;
  // Integer square root bit by bit: each step brings down two bits of n, keeps rest = n so far -
  // root^2, and sets a root bit when 2 * root + 1 fits.
  for (int i = 0; i < 64; ++i) {
    rest = (rest << 2) | (n >> 126);
    n <<= 2;
    root <<= 1;
    const U128 trial = (root << 1) | 1;
    if (rest >= trial) {
      rest -= trial;
      root |= 1;
    }
  }
  // The root is never halfway between two integers; it lies above root + 1/2 when the remainder
  // exceeds the root.
  if (rest > root) ++root;
  // root reaches 2^64 only when 64 one bits rounded up; the result is then the next power of two.
  if ((root >> 64) != 0) return Pack(false, exponent + 1, U128{1} << 127);
  return Pack(false, exponent, root << 64);
}

namespace {

enum class Rounding { Trunc, Floor, Nearest };

SoftExtended ToIntegral(SoftExtended v, Rounding mode) {
  const Unpacked u = Unpack(v);
  if (const auto answer = NonFiniteAnswer(u, v, v, v)) return *answer;
  // From exponent 63 on no fraction bits remain, so v is already integral.
  if (u.exponent >= 63) return v;
  // The integer part and what lies below it, as the bits of the mantissa.
  std::uint64_t whole = 0;
  std::uint64_t fraction = 0;  // left-aligned
  // fraction holds the dropped bits left-aligned, bit 63 meaning one half: 2.5 has exponent 1,
  // whole 2 and fraction 2^63. Below exponent -1 the magnitude is under a half and only its being
  // nonzero matters.
  if (u.exponent >= 0) {
    const int shift = 63 - u.exponent;
    whole = u.mantissa >> shift;
    fraction = u.mantissa << (64 - shift);
  } else if (u.exponent == -1) {
    fraction = u.mantissa;
  } else {
    fraction = 1;  // far below one half, but not zero
  }
  bool up = false;
  switch (mode) {
    case Rounding::Trunc:
      break;
    case Rounding::Floor:
      // Floor rounds the magnitude up only for a negative value with a fraction: -2.5 gives whole
      // 3, so -3.
      up = u.negative && fraction != 0;
      break;
    case Rounding::Nearest:
      up = fraction > (std::uint64_t{1} << 63) ||
           (fraction == (std::uint64_t{1} << 63) && (whole & 1) != 0);
      break;
  }
  if (up) ++whole;
  // A zero result keeps the operand's sign, so -0.3 truncates to -0.
  if (whole == 0) return Zero(u.negative);
  // whole fits in 64 bits, so its conversion is exact, and so is multiplying by ±1.
  return SoftExtended(whole) * (u.negative ? SoftExtended(-1.0) : SoftExtended(1.0));
}

}  // namespace

SoftExtended Trunc(SoftExtended v) {
  return ToIntegral(v, Rounding::Trunc);
}

SoftExtended Floor(SoftExtended v) {
  return ToIntegral(v, Rounding::Floor);
}

SoftExtended NearbyInt(SoftExtended v) {
  return ToIntegral(v, Rounding::Nearest);
}

SoftExtended Scale(SoftExtended v, int n) {
  const Unpacked u = Unpack(v);
  if (const auto answer = NonFiniteAnswer(u, v, v, v)) return *answer;
  // The sum is formed in long long and clamped to ±40000, beyond every extended exponent, so Pack
  // still gives infinity or zero and an extreme n cannot overflow int.
  const long long e = static_cast<long long>(u.exponent) + n;
  const int clamped = e > 40000 ? 40000 : e < -40000 ? -40000 : static_cast<int>(e);
  return Pack(u.negative, clamped, U128{u.mantissa} << 64);
}

}  // namespace soft

}  // namespace oblast::engine
