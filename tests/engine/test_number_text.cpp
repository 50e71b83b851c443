// Number texts: the leaf syntax of the tree evaluator and the signed syntax of postfix tokens
// and command-line coordinates.
#include <gtest/gtest.h>

#include <clocale>
#include <random>
#include <string>

#include "engine/errors.h"
#include "engine/real6.h"
#include "real6_printer.h"

namespace oblast {
namespace {

struct NumberCase {
  const char* name;
  const char* text;
  bool isNumber;
  long double value;  // rounded to 6 bytes before it is compared
};

// Test listings show the row by its name.
void PrintTo(const NumberCase& c, std::ostream* os) {
  *os << c.name;
}

class LeafNumber : public ::testing::TestWithParam<NumberCase> {};
class PostfixNumber : public ::testing::TestWithParam<NumberCase> {};

void ExpectParsed(std::optional<engine::Real6> got, const NumberCase& c) {
  ASSERT_EQ(got.has_value(), c.isNumber) << "text «" << c.text << "»";
  if (c.isNumber) {
    EXPECT_EQ(*got, engine::Real6::FromExtended(c.value)) << "text «" << c.text << "»";
  }
}

TEST_P(LeafNumber, ReadsTheWholeTextOrNothing) {
  ExpectParsed(engine::ParseLeafNumber(GetParam().text), GetParam());
}
TEST_P(PostfixNumber, ReadsTheWholeTextOrNothing) {
  ExpectParsed(engine::ParsePostfixNumber(GetParam().text), GetParam());
}

auto Name = [](const auto& info) { return std::string(info.param.name); };

INSTANTIATE_TEST_SUITE_P(
    Table, LeafNumber,
    ::testing::Values(
        NumberCase{"Integer", "2", true, 2.0L}, NumberCase{"Fraction", "0.5", true, 0.5L},
        NumberCase{"Exponent", "1e3", true, 1000.0L},
        NumberCase{"CapitalExponent", "2E2", true, 200.0L},
        NumberCase{"LonePoint", ".", true, 0.0L}, NumberCase{"TrailingPoint", "5.", true, 5.0L},
        NumberCase{"LeadingPoint", ".5", true, 0.5L},
        NumberCase{"ExponentWithoutMantissa", "e5", true, 0.0L},
        NumberCase{"OneTenth", "0.1", true, 0.1L}, NumberCase{"Comma", "0,5", false, 0},
        NumberCase{"DigitThenLetter", "2x", false, 0},
        NumberCase{"ExponentWithoutDigits", "1e", false, 0},
        NumberCase{"SignedExponent", "1e+3", false, 0}, NumberCase{"Sign", "+1", false, 0},
        NumberCase{"Blank", "1 2", false, 0}, NumberCase{"TwoPoints", "1.2.3", false, 0},
        NumberCase{"Hex", "0x10", false, 0}, NumberCase{"Infinity", "inf", false, 0}),
    Name);

INSTANTIATE_TEST_SUITE_P(
    Table, PostfixNumber,
    ::testing::Values(
        NumberCase{"Negative", "-1", true, -1.0L}, NumberCase{"Positive", "+.5", true, 0.5L},
        NumberCase{"NegativeExponent", "1E-3", true, 0.001L},
        NumberCase{"SignedLonePoint", "-.", true, 0.0L}, NumberCase{"LonePoint", ".", true, 0.0L},
        NumberCase{"Empty", "", false, 0}, NumberCase{"SignAlone", "-", false, 0},
        NumberCase{"TwoSigns", "--1", false, 0}, NumberCase{"BlankAround", " 1", false, 0},
        NumberCase{"ExponentSignAlone", "1e-", false, 0},
        NumberCase{"HugeNegativeExponent", "5e-99999999999999999999", true, 0.0L},
        NumberCase{"ZeroWithHugeExponent", "0e99999999999999999999", true, 0.0L},
        NumberCase{"BelowTheFormat", "1e-39", true, 0.0L},
        NumberCase{"NearTheTop", "1.7e38", true, 1.7e38L}),
    Name);

TEST(NumberText, TooLargeForTheFormatOverflows) {
  EXPECT_THROW(engine::ParseLeafNumber("1e39"), engine::EOverflowError);
  EXPECT_THROW(engine::ParsePostfixNumber("-1.8e38"), engine::EOverflowError);
  EXPECT_THROW(engine::ParsePostfixNumber("1e99999999999999999999"), engine::EOverflowError);
  EXPECT_THROW(engine::ParseLeafNumber(std::string(100, '9')), engine::EOverflowError);
}

TEST(NumberText, ExactTieOfTheFormatGoesAwayFromZero) {
  // 1 + 2^-40 written out exactly: half a step above 1.
  const auto v = engine::ParsePostfixNumber("-1.0000000000009094947017729282379150390625");
  ASSERT_TRUE(v);
  EXPECT_EQ(*v, FromHex("810100000080")) << Describe(*v);
}

TEST(NumberText, LongDigitStringsKeepTheirValue) {
  // Far more digits than any rounding needs, with the deciding digit at the very end.
  const std::string ones = "0.1" + std::string(100000, '0') + "1";
  EXPECT_EQ(*engine::ParseLeafNumber(ones), engine::Real6::FromExtended(0.1L));
  const std::string big = "1" + std::string(30, '0') + "." + std::string(200000, '0');
  EXPECT_EQ(*engine::ParseLeafNumber(big), engine::Real6::FromExtended(1e30L));
  const std::string small = "." + std::string(30, '0') + "25" + std::string(50000, '0') + "e2";
  EXPECT_EQ(*engine::ParseLeafNumber(small), engine::Real6::FromExtended(2.5e-29L));
}

TEST(NumberText, ShortAndLongSpellingsOfOneNumberAgree) {
  // Short numbers are read on a fast road and long ones on a general one; trailing zeros send
  // the same number down the other road, and both must round it alike.
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> count(1, 19);
  std::uniform_int_distribution<int> exponent(0, 48);  // stays below 10^38
  for (int i = 0; i < 20000; ++i) {
    std::string whole, fraction;
    for (int n = count(rng); n > 0; --n) whole += static_cast<char>('0' + digit(rng));
    const std::size_t split = static_cast<std::size_t>(digit(rng)) % whole.size();
    fraction = whole.substr(split);
    whole.resize(split);
    // Appended rather than "e" + to_string(...): GCC 12 at -O3 sees a false overlap (-Wrestrict)
    // in the inlined operator+ of a literal and a temporary string.
    std::string e = "e";
    e += std::to_string(exponent(rng) - 30);
    const std::string shortText = whole + "." + fraction + e;
    const std::string longText = whole + "." + fraction + std::string(30, '0') + e;
    const auto a = engine::ParsePostfixNumber(shortText);
    const auto b = engine::ParsePostfixNumber(longText);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(*a, *b) << shortText;
  }
}

TEST(NumberText, TheLocaleDoesNotChangeThePoint) {
  const char* locales[] = {"ru_RU.UTF-8", "ru_RU.utf8", "de_DE.UTF-8", "de_DE.utf8"};
  const char* chosen = nullptr;
  for (const char* name : locales) {
    if (std::setlocale(LC_ALL, name) != nullptr) {
      chosen = name;
      break;
    }
  }
  if (chosen == nullptr) GTEST_SKIP() << "no locale with a decimal comma is installed";
  const auto point = engine::ParseLeafNumber("0.5");
  const auto comma = engine::ParseLeafNumber("0,5");
  std::setlocale(LC_ALL, "C");
  ASSERT_TRUE(point);
  EXPECT_EQ(*point, engine::Real6::FromExtended(0.5L));
  EXPECT_FALSE(comma);
}

}  // namespace
}  // namespace oblast
