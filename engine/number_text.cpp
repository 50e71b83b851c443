// Decimal number texts of expression leaves and postfix tokens. Reading them must not depend on
// the process locale (the window program runs under the user's locale, where the separator may
// be a comma), so the digits are handled here and only a normalised, short text reaches
// ext::FromDecimal, which always reads "." as the point.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "engine/errors.h"
#include "engine/real6.h"

namespace oblast::engine {

namespace {

// Digits beyond these are folded into one sticky digit: a halfway point between two extended
// values of the 6-byte range has fewer than 200 significant decimal digits, so the rounding
// is decided by the first 400 digits and whether anything non-zero follows.
constexpr std::size_t kKeptDigits = 400;
// A leading digit at 10^40 or above is beyond 2^127; one at 10^-50 or below is far under 2^-128.
constexpr std::int64_t kOverflowExponent = 40;
constexpr std::int64_t kZeroExponent = -50;
constexpr std::int64_t kExponentCap = 1'000'000'000;

constexpr std::size_t kExactDigits = 19;
constexpr std::int64_t kExactPower = 27;  // 5^27 < 2^64

Extended PowerOfTen(int n) {
  static const auto table = [] {
    std::array<Extended, kExactPower + 1> t{};
    t[0] = 1.0;
    for (std::size_t i = 1; i < t.size(); ++i) t[i] = t[i - 1] * 10.0;
    return t;
  }();
  return table[static_cast<std::size_t>(n)];
}

struct DecimalText {
  bool negative = false;
  std::string_view whole;
  std::string_view fraction;
  bool exponentNegative = false;
  std::string_view exponent;
};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view TakeDigits(std::string_view text, std::size_t& pos) {
  const std::size_t start = pos;
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  return text.substr(start, pos - start);
}

// [sign] digits [. digits] [E [sign] digits]; signs only where allowed.
std::optional<DecimalText> Scan(std::string_view text, bool signs) {
  DecimalText d;
  std::size_t pos = 0;
  if (signs && pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    d.negative = text[pos] == '-';
    ++pos;
  }
  // A postfix token needs something after its sign; «» and «-» are no numbers there.
  if (signs && pos == text.size()) return std::nullopt;
  d.whole = TakeDigits(text, pos);
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    d.fraction = TakeDigits(text, pos);
  }
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    if (signs && pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
      d.exponentNegative = text[pos] == '-';
      ++pos;
    }
    d.exponent = TakeDigits(text, pos);
    if (d.exponent.empty()) return std::nullopt;
  }
  if (pos != text.size()) return std::nullopt;
  return d;
}

Real6 ToReal6(const DecimalText& d) {
  // The mantissa digits are whole followed by fraction, with the point after whole.
  const std::size_t total = d.whole.size() + d.fraction.size();
  auto digitAt = [&](std::size_t i) {
    return i < d.whole.size() ? d.whole[i] : d.fraction[i - d.whole.size()];
  };
  std::size_t first = 0;
  while (first < total && digitAt(first) == '0') ++first;
  if (first == total) return Real6();  // also «.», «e5» and «0e99999»

  std::int64_t exponent = 0;
  for (char c : d.exponent) {
    exponent = exponent * 10 + (c - '0');
    if (exponent > kExponentCap) exponent = kExponentCap;
  }
  if (d.exponentNegative) exponent = -exponent;
  // The decimal exponent of the leading significant digit.
  const std::int64_t lead =
      static_cast<std::int64_t>(d.whole.size()) - static_cast<std::int64_t>(first) - 1 + exponent;
  if (lead >= kOverflowExponent) throw EOverflowError(kOverflowText);
  if (lead <= kZeroExponent) return Real6();

  // Short numbers, the usual case, take the fast exact road: up to 19 digits are an exact
  // integer, a power of ten up to 10^27 is exact, and one multiplication or division of two
  // exact values rounds correctly, as the long road does.
  const std::size_t significant = total - first;
  const std::int64_t scale10 = exponent - static_cast<std::int64_t>(d.fraction.size());
  if (significant <= kExactDigits && scale10 >= -kExactPower && scale10 <= kExactPower) {
    std::uint64_t n = 0;
    for (std::size_t i = first; i < total; ++i)
      n = n * 10 + static_cast<unsigned>(digitAt(i) - '0');
    const Extended power = PowerOfTen(static_cast<int>(scale10 < 0 ? -scale10 : scale10));
    const Extended value = scale10 < 0 ? Extended(n) / power : Extended(n) * power;
    return Real6::FromExtended(d.negative ? -value : value);
  }

  std::string digits;
  const std::size_t kept = std::min(total - first, kKeptDigits);
  digits.reserve(kept + 32);
  for (std::size_t i = first; i < first + kept; ++i) digits.push_back(digitAt(i));
  for (std::size_t i = first + kept; i < total; ++i) {
    if (digitAt(i) != '0') {
      digits.push_back('1');
      break;
    }
  }
  const std::int64_t scale = lead - static_cast<std::int64_t>(digits.size()) + 1;
  digits += 'e';
  digits += std::to_string(scale);

  Extended value = 0.0;
  if (!ext::FromDecimal(digits, value)) {
    // Cannot happen for the normalised text; a loud failure beats a silent wrong value.
    throw EInvalidOpError(kInvalidOpText);
  }
  return Real6::FromExtended(d.negative ? -value : value);
}

}  // namespace

std::optional<Real6> ParseLeafNumber(std::string_view text) {
  const auto d = Scan(text, false);
  if (!d) return std::nullopt;
  return ToReal6(*d);
}

std::optional<Real6> ParsePostfixNumber(std::string_view text) {
  const auto d = Scan(text, true);
  if (!d) return std::nullopt;
  return ToReal6(*d);
}

std::optional<double> ParsePostfixNumberAsDouble(std::string_view text) {
  const auto d = Scan(text, true);
  if (!d) return std::nullopt;
  // from_chars wants a mantissa on both sides of the point and no "+"; the exponent is capped
  // (far beyond any double) so that its text stays short.
  std::string normal = d->negative ? "-" : "";
  normal += d->whole.empty() ? std::string_view("0") : d->whole;
  normal += '.';
  normal += d->fraction.empty() ? std::string_view("0") : d->fraction;
  std::int64_t exponent = 0;
  for (char c : d->exponent) exponent = std::min(exponent * 10 + (c - '0'), kExponentCap);
  normal += 'e';
  normal += std::to_string(d->exponentNegative ? -exponent : exponent);
  double value = 0.0;
  const auto result = std::from_chars(normal.data(), normal.data() + normal.size(), value);
  if (result.ec == std::errc()) return value;
  // Out of range: beyond the largest double, or below the smallest, by where the leading
  // significant digit stands.
  const std::string digits = std::string(d->whole) + std::string(d->fraction);
  const std::size_t first = digits.find_first_not_of('0');
  const std::int64_t lead = static_cast<std::int64_t>(d->whole.size()) -
                            static_cast<std::int64_t>(first) - 1 +
                            (d->exponentNegative ? -exponent : exponent);
  if (lead > 0) throw EOverflowError(kOverflowText);
  return d->negative ? -0.0 : 0.0;
}

}  // namespace oblast::engine
