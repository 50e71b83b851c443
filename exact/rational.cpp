#include "exact/rational.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace oblast::exact {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Repeated multiplication; n <= 0 gives 1.
Integer PowerOfTen(int n) {
  Integer p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

std::optional<Rational> ParseDecimal(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  // Only a single leading sign is taken: "+-1" fails below, as no digit follows it.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  Integer digits = 0;
  int places = 0;
  bool any = false;
  while (i < text.size() && IsDigit(text[i])) {
    // Integer and fraction digits build up one integer while places counts the fraction digits, so
    // "1.25" gives digits 125 and places 2.
    digits = digits * 10 + (text[i++] - '0');
    any = true;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) {
      digits = digits * 10 + (text[i++] - '0');
      ++places;
      any = true;
    }
  }
  // A digit is needed on at least one side of the point: "7." and ".5" pass, "." alone does not.
  if (!any) return std::nullopt;
  long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool minus = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) minus = text[i++] == '-';
    // An exponent marker must be followed by a digit after its optional sign: "2e" and "2e+" fail.
    if (i >= text.size() || !IsDigit(text[i])) return std::nullopt;
    while (i < text.size() && IsDigit(text[i])) {
      exponent = exponent * 10 + (text[i++] - '0');
      if (exponent > 100000) return std::nullopt;  // no number of a condition comes near
    }
    if (minus) exponent = -exponent;
  }
  if (i != text.size()) return std::nullopt;
  // scale is the power of ten to apply: "2e-3" gives digits 2, places 0, exponent -3, scale -3, so
  // 2/1000; "1.25" gives 125/100, which is 5/4.
  const long scale = exponent - places;
  Rational value = scale >= 0 ? Rational(digits * PowerOfTen(static_cast<int>(scale)))
                              : Rational(digits, PowerOfTen(static_cast<int>(-scale)));
  return negative ? Rational(-value) : value;
}

Rational FromDouble(double value) {
  int exponent = 0;
  // The mantissa scaled by 2^53 is a whole number, as a double has 53 significant bits, so whole
  // times 2^(exponent-53) is the value with no rounding: 0.75 gives whole 0.75*2^53 and exponent
  // -53, which is 3/4. 0 gives 0.
  const double mantissa = std::frexp(value, &exponent);  // value = mantissa * 2^exponent
  const auto whole = static_cast<std::int64_t>(std::ldexp(mantissa, 53));
  exponent -= 53;
  Rational r = Integer(whole);
  // Shifting an Integer 1 builds the exact power of two on either side.
  if (exponent > 0) return r * Rational(Integer(1) << exponent);
  if (exponent < 0) return r / Rational(Integer(1) << -exponent);
  return r;
}

// Strips every factor 2 and 5 from the denominator; 1 remains only for a finite decimal: 3/40 goes
// 40, 20, 10, 5, 1 and is true, 1/6 stops at 3 and is false.
bool IsFiniteDecimal(const Rational& value) {
  Integer d = boost::multiprecision::denominator(value);
  while (d % 2 == 0) d /= 2;
  while (d % 5 == 0) d /= 5;
  return d == 1;
}

// The digits after the point are the larger exponent of 2 and of 5 in the denominator: 3/40 =
// 3/(2^3*5) gives 3, and 3/40 is 0.075.
int DecimalPlaces(const Rational& value) {
  Integer d = boost::multiprecision::denominator(value);
  int twos = 0, fives = 0;
  while (d % 2 == 0) {
    d /= 2;
    ++twos;
  }
  while (d % 5 == 0) {
    d /= 5;
    ++fives;
  }
  return std::max(twos, fives);
}

std::string DecimalText(const Rational& value) {
  const int places = DecimalPlaces(value);
  // After scaling by 10^places a finite decimal is an integer, so the division below is exact:
  // 0.075 times 1000 is 75.
  const Rational scaled = value * PowerOfTen(places);
  Integer whole = boost::multiprecision::numerator(scaled) / boost::multiprecision::denominator(scaled);
  // The sign is taken off first so the padding below works on the digits alone: -3/40 gives
  // "-0.075".
  const bool negative = whole < 0;
  if (negative) whole = -whole;
  std::string digits = whole.str();
  if (places > 0) {
    // With too few digits for the places, zeros are added in front, one more than needed so that a
    // 0 stands before the point: "75" with 3 places becomes "0075", then "0.075".
    if (static_cast<int>(digits.size()) <= places)
      digits.insert(0, static_cast<std::size_t>(places + 1) - digits.size(), '0');
    digits.insert(digits.size() - static_cast<std::size_t>(places), ".");
  }
  return negative ? "-" + digits : digits;
}

double ToDouble(const Rational& value) {
  if (IsFiniteDecimal(value)) {
    // Through the decimal text: from_chars rounds correctly, as a program reading it does.
    const std::string text = DecimalText(value);
    double out = 0;
    std::from_chars(text.data(), text.data() + text.size(), out);
    return out;
  }
  // Other rationals, such as 1/3, go through Boost's own conversion.
  return value.convert_to<double>();
}

Rational RoundToPlaces(const Rational& value, int places) {
  const Integer scale = PowerOfTen(places);
  const Rational scaled = value * scale;
  const Integer n = boost::multiprecision::numerator(scaled);
  const Integer d = boost::multiprecision::denominator(scaled);
  // For example 0.125 to 2 places scales to 25/2, and (50 + 2) / 4 = 13, so 0.13; the sign is put
  // back afterwards, which makes halves round away from zero.
  const Integer twice = (2 * (n < 0 ? Integer(-n) : n) + d) / (2 * d);  // |scaled| + 1/2, floored
  return Rational(n < 0 ? Integer(-twice) : twice, scale);
}

}  // namespace oblast::exact
