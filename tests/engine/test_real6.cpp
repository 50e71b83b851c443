// The 6-byte real: its one rounding rule, its storage bytes and Round to a 32-bit integer.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/errors.h"
#include "engine/real6.h"
#include "real6_printer.h"

namespace oblast {
namespace {

// One row of the rounding table: an extended input and the twelve hex digits that FromHex turns
// into the 6-byte real it must become.
struct RoundingCase {
  const char* name;
  long double input;
  const char* bytes;  // storage order
};

// Test listings show the row by its name.
void PrintTo(const RoundingCase& c, std::ostream* os) {
  *os << c.name;
}

class Real6Rounding : public ::testing::TestWithParam<RoundingCase> {};

// FromExtended must give exactly the row's bytes; the message prints the input as a double, so it
// can hide the low bits that decide a tie.
TEST_P(Real6Rounding, StoresTheNearestValueWithTiesAwayFromZero) {
  const RoundingCase& c = GetParam();
  EXPECT_EQ(engine::Real6::FromExtended(c.input), FromHex(c.bytes)) << "input " << double(c.input);
}

// Adding 2^-40 to 1 lands exactly midway between 1 and the next stored value, 1 + 2^-39.
const long double kTwo40 = std::ldexp(1.0L, -40);  // half a step of the mantissa at 1

// Rows show the layout: the first byte is the exponent (0x81 for 1) and the top bit of the last
// byte is the sign. TieAboveEvenMantissa is 1 + 2·2^-39 + 2^-40. It still rounds up, to mantissa
// 3, so ties go away from zero rather than to even. CarryIntoExponent rounds 2 - 2^-40 up to 2,
// moving the exponent byte to 0x82.
INSTANTIATE_TEST_SUITE_P(
    Table, Real6Rounding,
    ::testing::Values(
        RoundingCase{"Zero", 0.0L, "000000000000"},
        RoundingCase{"NegativeZero", -0.0L, "000000000000"},
        RoundingCase{"One", 1.0L, "810000000000"}, RoundingCase{"MinusOne", -1.0L, "810000000080"},
        RoundingCase{"OneAndThreeQuarters", 1.75L, "810000000060"},
        RoundingCase{"PiFromExtended", 3.14159265358979323846L, "8221a2da0f49"},
        RoundingCase{"TieGoesUp", 1.0L + kTwo40, "810100000000"},
        RoundingCase{"NegativeTieGoesDown", -(1.0L + kTwo40), "810100000080"},
        RoundingCase{"BelowTieGoesDown", 1.0L + kTwo40 - std::ldexp(1.0L, -62), "810000000000"},
        RoundingCase{"TieAboveEvenMantissa", 1.0L + 5 * kTwo40, "810300000000"},
        RoundingCase{"CarryIntoExponent", 2.0L - kTwo40, "820000000000"},
        RoundingCase{"LargestValue", std::ldexp(1.0L, 127) - std::ldexp(1.0L, 87), "ffffffffff7f"},
        RoundingCase{"SmallestValue", std::ldexp(1.0L, -128), "010000000000"},
        RoundingCase{"JustBelowSmallestIsZero",
                     std::ldexp(1.0L, -128) * (1 - std::ldexp(1.0L, -50)), "000000000000"},
        RoundingCase{"FarBelowIsZero", -1e-4000L, "000000000000"}),
    [](const auto& info) { return std::string(info.param.name); });

// The top binade's step is 2^87, so 2^127 - 2^87 is the largest value, and 2^127 is the first that
// overflows, for either sign.
TEST(Real6Overflow, FromTwoToThe127Up) {
  EXPECT_THROW(engine::Real6::FromExtended(std::ldexp(1.0L, 127)), engine::EOverflowError);
  EXPECT_THROW(engine::Real6::FromExtended(-std::ldexp(1.0L, 127)), engine::EOverflowError);
  // Half a step above the largest value rounds away from zero, to 2^127.
  EXPECT_THROW(engine::Real6::FromExtended(std::ldexp(1.0L, 127) - std::ldexp(1.0L, 86)), engine::EOverflowError);
  // 1e39 is above 2^127 (about 1.7e38).
  EXPECT_THROW(engine::Real6::FromExtended(1e39L), engine::EOverflowError);
}

// Value() of Pi6 must be this exact double, and its bytes must equal rounding the extended pi.
TEST(Real6Bytes, PiIsStoredAsTheFormatAlwaysStoredIt) {
  EXPECT_EQ(engine::Pi6().Value(), 3.1415926535883045);
  EXPECT_EQ(engine::Pi6(), engine::Real6::FromExtended(3.14159265358979323846L)) << Describe(engine::Pi6());
  const std::array<std::uint8_t, 6> bytes = {0x82, 0x21, 0xa2, 0xda, 0x0f, 0x49};
  EXPECT_EQ(engine::Pi6().Bytes(), bytes);
}

// FromBytes must invert Bytes for signs, fractions and values near both ends of the range.
TEST(Real6Bytes, RoundTripThroughBytes) {
  for (long double v : {1.75L, -0.5L, 1e-38L, -1.7e38L, 0.1L, 123456.789L}) {
    const engine::Real6 r = engine::Real6::FromExtended(v);
    EXPECT_EQ(engine::Real6::FromBytes(r.Bytes()), r) << Describe(r);
  }
}

// One row for Round: an extended input and the 32-bit result it must give.
struct RoundCase {
  const char* name;
  long double input;
  std::int32_t expected;
};

void PrintTo(const RoundCase& c, std::ostream* os) {
  *os << c.name;
}

class RoundToInt : public ::testing::TestWithParam<RoundCase> {};

// Round breaks ties to the even neighbour, unlike FromExtended: 2.5 gives 2 and 3.5 gives 4.
TEST_P(RoundToInt, HalvesGoToTheEvenNeighbour) {
  EXPECT_EQ(engine::Round(GetParam().input), GetParam().expected);
}

// SmallestInt's tie -2147483648.5 goes to the even -2^31, which fits. The expected value is
// spelled -2147483647 - 1 because 2147483648 is not an int literal.
INSTANTIATE_TEST_SUITE_P(
    Table, RoundToInt,
    ::testing::Values(RoundCase{"TwoAndAHalf", 2.5L, 2}, RoundCase{"ThreeAndAHalf", 3.5L, 4},
                      RoundCase{"MinusTwoAndAHalf", -2.5L, -2}, RoundCase{"MinusHalf", -0.5L, 0},
                      RoundCase{"JustAboveHalf", 0.5000001L, 1},
                      RoundCase{"JustBelowHalf", 0.4999999L, 0},
                      RoundCase{"MinusOnePointSix", -1.6L, -2},
                      RoundCase{"LargestInt", 2147483647.4L, 2147483647},
                      RoundCase{"SmallestInt", -2147483648.5L, -2147483647 - 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RoundToInt, FailsWhenTheResultDoesNotFit) {
  EXPECT_THROW(engine::Round(2147483647.5L), engine::EOverflowError);  // the even neighbour is 2^31
  // -2147483649 is one below the smallest 32-bit integer, and 1e30 is far beyond both ends.
  EXPECT_THROW(engine::Round(-2147483649.0L), engine::EOverflowError);
  EXPECT_THROW(engine::Round(1e30L), engine::EOverflowError);
}

}  // namespace
}  // namespace oblast
