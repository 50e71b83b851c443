// Decimal texts to the software extended type, rounded once to nearest-even with the exact
// value decided by big-integer arithmetic, as the C library's strtold does on the x87.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/soft_extended.h"
#include "engine/soft_extended_internal.h"

namespace oblast::engine::soft {

namespace {

using detail::U128;

// An unsigned big integer, 32-bit limbs, least significant first, no leading zero limbs.
class Big {
 public:
  // Multiplies by factor and adds addend in one pass, the addend serving as the first carry. The
  // 64-bit temporary always fits, since (2^32-1)^2 + (2^32-1) < 2^64. On an empty (zero) number a
  // non-zero addend becomes the only limb, so MulAdd(10, digit) builds a decimal number digit by
  // digit.
  void MulAdd(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t t = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }
  // Multiplies by 5^n exactly in steps of 5^13, the largest power of five that fits a limb, then
  // by the leftover power. For n = 27 that is two steps of 5^13 and one of 5; for n <= 0 the
  // number is multiplied by 1.
  void MulPow5(long long n) {
    constexpr std::uint32_t kFive13 = 1220703125;  // 5^13
    for (; n >= 13; n -= 13) MulAdd(kFive13, 0);
    std::uint32_t rest = 1;
    for (; n > 0; --n) rest *= 5;
    MulAdd(rest, 0);
  }
  // Whole words are inserted at the bottom as zero limbs, then the remaining part bits are carried
  // from each limb into the next. For bits = 40 that is one zero limb and a shift by 8. A zero
  // stays without limbs.
  void ShiftLeft(long long bits) {
    if (limbs_.empty() || bits == 0) return;
    const auto words = static_cast<std::size_t>(bits / 32);
    const int part = static_cast<int>(bits % 32);
    limbs_.insert(limbs_.begin(), words, 0);
    if (part != 0) {
      std::uint32_t carry = 0;
      for (std::size_t i = words; i < limbs_.size(); ++i) {
        const std::uint32_t next = limbs_[i] >> (32 - part);
        limbs_[i] = (limbs_[i] << part) | carry;
        carry = next;
      }
      if (carry != 0) limbs_.push_back(carry);
    }
  }
  // Halves the number and drops the lowest bit: each limb takes the next limb's lowest bit as its
  // top bit, and Trim removes a top limb that became zero.
  void ShiftRightOne() {
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      const std::uint32_t high = i + 1 < limbs_.size() ? limbs_[i + 1] << 31 : 0;
      limbs_[i] = (limbs_[i] >> 1) | high;
    }
    Trim();
  }
  // Index of the highest set bit plus one, e.g. 3 for the single limb 5. This relies on the top
  // limb being non-zero.
  long long BitLength() const {
    if (limbs_.empty()) return 0;
    return static_cast<long long>(limbs_.size()) * 32 - std::countl_zero(limbs_.back());
  }
  // Positions above the top limb read as 0.
  bool Bit(long long i) const {
    const auto word = static_cast<std::size_t>(i / 32);
    return word < limbs_.size() && ((limbs_[word] >> (i % 32)) & 1) != 0;
  }
  bool IsZero() const { return limbs_.empty(); }
  // Any bit below position n set.
  bool AnyBelow(long long n) const {
    // Word by word up to n, masking the last partial word; for n = 40, word 0 is tested whole and
    // word 1 only in its low 8 bits.
    for (std::size_t w = 0; w < limbs_.size() && static_cast<long long>(w) * 32 < n; ++w) {
      const long long room = n - static_cast<long long>(w) * 32;
      const std::uint32_t mask = room >= 32 ? ~std::uint32_t{0} : (std::uint32_t{1} << room) - 1;
      if ((limbs_[w] & mask) != 0) return true;
    }
    return false;
  }
  // The 128 bits from position `from` upwards.
  U128 Bits128(long long from) const {
    // Positions below 0 read as zero. With from = BitLength() - 128, the top set bit always lands
    // at position 127, even for a number shorter than 128 bits.
    U128 r = 0;
    for (int i = 127; i >= 0; --i) r = (r << 1) | U128{from + i >= 0 && Bit(from + i)};
    return r;
  }
  friend int Compare(const Big& a, const Big& b) {
    // The limb count decides first, which is valid only because Trim keeps leading zero limbs
    // away.
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }
  void Subtract(const Big& b) {  // *this >= b
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      // Missing limbs of b count as zero, and a borrow moves up one limb. Given *this >= b, no
      // borrow is left after the top limb.
      std::int64_t t = std::int64_t{limbs_[i]} - borrow - (i < b.limbs_.size() ? b.limbs_[i] : 0);
      borrow = t < 0 ? 1 : 0;
      if (t < 0) t += std::int64_t{1} << 32;
      limbs_[i] = static_cast<std::uint32_t>(t);
    }
    Trim();
  }

 private:
  // Keeps the no-leading-zero invariant that IsZero, BitLength and Compare depend on.
  void Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }
  std::vector<std::uint32_t> limbs_;
};

// Enough significant digits to tell every value from a halfway point between two extended
// values (those of the denormals have some 11 500); beyond them only "something non-zero
// follows" counts.
constexpr std::size_t kMaxDigits = 12000;
// The exponent digits saturate here, so the accumulation in Parse cannot overflow a long long
// however many digits follow.
constexpr long long kExponentCap = 1'000'000'000;

// Views into the parsed text: the sign, the digits before and after the point, and the decimal
// exponent.
struct Parsed {
  bool negative = false;
  std::string_view whole;
  std::string_view fraction;
  long long exponent = 0;
};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Accepts an optional sign, digits, an optional point with digits, and an optional exponent. At
// least one digit is needed in whole or fraction, so ".5" and "5." pass but "." fails. Any
// trailing character, including blanks, makes it fail.
bool Parse(std::string_view text, Parsed& p) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) p.negative = text[i++] == '-';
  std::size_t start = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  p.whole = text.substr(start, i - start);
  if (i < text.size() && text[i] == '.') {
    start = ++i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    p.fraction = text.substr(start, i - start);
  }
  if (p.whole.empty() && p.fraction.empty()) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // An 'e', or an 'e' with a sign, and nothing after it fails.
    if (i == text.size()) return false;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
      p.exponent = std::min(p.exponent * 10 + (text[i] - '0'), kExponentCap);
    }
    if (negative) p.exponent = -p.exponent;
  }
  return i == text.size();
}

// The decimal exponent of the text's leading significant digit (0 for a zero).
long long DecimalLead(std::string_view text) {
  Parsed p;
  if (!Parse(text, p)) return 0;
  // The leading digit lies in whole, e.g. "123.4e2" gives 3 - 1 + 2 = 4. Otherwise it lies in the
  // fraction, e.g. "0.00123" gives -2 - 1 = -3.
  const std::size_t first = p.whole.find_first_not_of('0');
  if (first != std::string_view::npos) {
    return static_cast<long long>(p.whole.size() - first) - 1 + p.exponent;
  }
  const std::size_t inFraction = p.fraction.find_first_not_of('0');
  if (inFraction == std::string_view::npos) return 0;
  return -static_cast<long long>(inFraction) - 1 + p.exponent;
}

}  // namespace

// Returns false and leaves v untouched on bad text. Otherwise the digits become the big integer d
// with value d * 10^scale, and the 10^scale is applied exactly: by multiplying by 5^scale, or by
// long division by 5^-scale giving a 128-bit quotient with a sticky bit. The power of two goes to
// Pack, which rounds once.
bool FromDecimal(std::string_view text, SoftExtended& v) {
  Parsed p;
  if (!Parse(text, p)) return false;
  // A zero result keeps the text's sign, so "-0" and "-1e-99999" give negative zero.
  const SoftExtended zero = p.negative ? -SoftExtended(0.0) : SoftExtended(0.0);
  // The significant digits: whole and fraction, leading zeros skipped, capped with a sticky 1.
  const std::size_t total = p.whole.size() + p.fraction.size();
  auto digit = [&](std::size_t i) {
    return i < p.whole.size() ? p.whole[i] : p.fraction[i - p.whole.size()];
  };
  std::size_t first = 0;
  while (first < total && digit(first) == '0') ++first;
  if (first == total) {
    v = zero;
    return true;
  }
  const long long lead = DecimalLead(text);
  // A leading digit above 10^4933 exceeds the largest extended value, so the result is infinity
  // without any arithmetic. Values just below that limit reach Pack, which overflows them itself.
  if (lead > 4933) {
    v = p.negative ? -SoftExtended::FromBits(0x7fff, std::uint64_t{1} << 63)
                   : SoftExtended::FromBits(0x7fff, std::uint64_t{1} << 63);
    return true;
  }
  // Such a value is below 10^-4951, under half the smallest denormal, so it rounds to zero.
  if (lead < -4952) {
    v = zero;
    return true;
  }
  Big d;
  // Only the first kMaxDigits significant digits enter d exactly. A non-zero digit anywhere after
  // them is appended as one extra digit 1, a sticky digit, and used counts it so that scale stays
  // right.
  std::size_t end = std::min(total, first + kMaxDigits);
  for (std::size_t i = first; i < end; ++i)
    d.MulAdd(10, static_cast<std::uint32_t>(digit(i) - '0'));
  long long used = static_cast<long long>(end - first);
  for (std::size_t i = end; i < total; ++i) {
    if (digit(i) != '0') {
      d.MulAdd(10, 1);
      ++used;
      break;
    }
  }
  // The value is d * 10^scale.
  const long long scale = lead - used + 1;
  // For example "1.25" gives lead 0, d = 125, used 3 and scale -2. A non-negative scale multiplies
  // d by 5^scale and adds scale to the binary exponent. Bits128 gives the top 128 bits, with a
  // sticky 1 for any bit cut off. Since d is about sig * 2^(bits - 128), Pack's exponent is scale
  // + bits - 1, e.g. "5" gives bits 3, sig 5 << 125 and exponent 2.
  if (scale >= 0) {
    d.MulPow5(scale);
    const long long bits = d.BitLength();
    U128 sig = d.Bits128(bits - 128);
    if (bits > 128 && d.AnyBelow(bits - 128)) sig |= 1;
    v = detail::Pack(p.negative, static_cast<int>(scale + bits - 1), sig);
    return true;
  }
  Big divisor;
  // The divisor starts at 1; MulPow5 on an empty Big would leave it zero.
  divisor.MulAdd(1, 1);
  divisor.MulPow5(-scale);
  // The quotient d * 2^s / 5^-scale has 127 or 128 bits.
  const long long s = divisor.BitLength() - d.BitLength() + 127;
  // Shifting d up by s and shifting the divisor up by -s give the same quotient times 2^s. The two
  // bit lengths then differ by exactly 127, so the quotient has 127 or 128 bits.
  if (s >= 0) {
    d.ShiftLeft(s);
  } else {
    divisor.ShiftLeft(-s);
  }
  // Long division, one quotient bit per step from bit 127 down: the divisor starts at 2^127 times
  // its value and is halved each step, and what remains in d is the remainder.
  divisor.ShiftLeft(127);
  U128 q = 0;
  for (int i = 127; i >= 0; --i) {
    q <<= 1;
    if (Compare(d, divisor) >= 0) {
      d.Subtract(divisor);
      q |= 1;
    }
    divisor.ShiftRightOne();
  }
  int shift = 0;
  // A 127-bit quotient is moved up so its top bit is set, and the exponent is lowered by one to
  // match.
  if ((q >> 127) == 0) {
    q <<= 1;
    shift = 1;
  }
  // A non-zero remainder sets the sticky bit, so Pack can tell an inexact quotient from an exact
  // halfway case.
  if (!d.IsZero()) q |= 1;
  // value = q * 2^(scale - s - shift)
  v = detail::Pack(p.negative, static_cast<int>(scale - s - shift + 127), q);
  return true;
}

}  // namespace oblast::engine::soft
