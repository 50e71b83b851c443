#pragma once

// Exact numbers: rationals of any size (Boost.Multiprecision's cpp_rational), read from and
// written as decimals.

#include <optional>
#include <string>
#include <string_view>

#include <boost/multiprecision/cpp_int.hpp>
#include <boost/multiprecision/rational_adaptor.hpp>

namespace oblast::exact {

// Without expression templates: plain values, simple to pass around.
using Integer =
    boost::multiprecision::number<boost::multiprecision::cpp_int_backend<>, boost::multiprecision::et_off>;
using Rational = boost::multiprecision::number<
    boost::multiprecision::rational_adaptor<boost::multiprecision::cpp_int_backend<>>,
    boost::multiprecision::et_off>;

// A decimal as a number literal or a coordinate is written: optional sign, digits, optional
// point and digits, optional exponent ("0.3", "-1.25", "2e-3", "7."). Nothing else.
std::optional<Rational> ParseDecimal(std::string_view text);

// The exact value of a double (every finite double is a dyadic rational).
Rational FromDouble(double value);
// The double nearest to a rational (ties to even).
double ToDouble(const Rational& value);

// True when the rational is a finite decimal (its denominator has no prime but 2 and 5).
bool IsFiniteDecimal(const Rational& value);
// A finite decimal written out in full and nothing more: "0.3", "-1.25", "3", "0". The value
// must be a finite decimal.
std::string DecimalText(const Rational& value);
// How many digits after the point DecimalText writes.
int DecimalPlaces(const Rational& value);

// The value rounded to a multiple of 10^-places (halves away from zero).
Rational RoundToPlaces(const Rational& value, int places);

// 10^n for n >= 0.
Integer PowerOfTen(int n);

}  // namespace oblast::exact
