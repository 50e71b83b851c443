// The arithmetic evaluator: values of whole expressions at a point, and the errors a user's
// expression can raise.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/arithmetic.h"
#include "engine/calc_tree.h"
#include "engine/errors.h"
#include "real6_printer.h"

namespace oblast {
namespace {

// Rounds through long double into the 6-byte format, so expected values and inputs share the same
// rounding.
engine::Real6 R6(long double v) {
  return engine::Real6::FromExtended(v);
}

// The point is rounded to 6 bytes before evaluation. The "=" tolerance rows below therefore
// compare rounded coordinates.
engine::Real6 Eval(const std::string& text, long double x, long double y) {
  engine::TStrArray tree;
  engine::BuildTree(text, tree, 1);
  return engine::EvalTree(tree, 1, R6(x), R6(y));
}

// The expected value is compared bit for bit through Real6's ==; the printer header shows its
// bytes when a row fails.
struct ValueCase {
  const char* name;
  const char* text;
  long double x, y;
  engine::Real6 expected;
};

// Test listings show the row by its name.
void PrintTo(const ValueCase& c, std::ostream* os) {
  *os << c.name;
}

class EvalTreeValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(EvalTreeValue, GivesTheStoredValue) {
  const ValueCase& c = GetParam();
  EXPECT_EQ(Eval(c.text, c.x, c.y), c.expected) << "«" << c.text << "»";
}

// Relations and logic give 1 or 0, and logic treats any non-zero real as true, so 2^3 is 0. "x!0"
// reads only its right operand, and !0 is 1. An unknown call leaves its slot empty: an empty tree
// or empty right child counts as 0, whereas an empty left child is a syntax error (see the error
// table). Results below the format's range become 0, and so do sin and cos at ±1e19.
INSTANTIATE_TEST_SUITE_P(
    Table, EvalTreeValue,
    ::testing::Values(
        ValueCase{"X", "x", 0.5L, 0, R6(0.5L)}, ValueCase{"CapitalX", "X", 0.5L, 0, R6(0.5L)},
        ValueCase{"Y", "y", 0, 0.25L, R6(0.25L)}, ValueCase{"Pi", "pi", 0, 0, engine::Pi6()},
        ValueCase{"MixedCasePi", "Pi", 0, 0, engine::Pi6()}, ValueCase{"CapitalPi", "PI", 0, 0, engine::Pi6()},
        ValueCase{"Parabola", "2-x*x", 0.5L, 0, R6(1.75L)},
        ValueCase{"UnaryMinus", "-x", 0.5L, 0, R6(-0.5L)},
        ValueCase{"Exponent", "1e3", 0, 0, R6(1000)}, ValueCase{"LonePoint", ".", 0, 0, R6(0)},
        ValueCase{"TrailingPoint", "5.", 0, 0, R6(5)},
        ValueCase{"LeadingPoint", ".5", 0, 0, R6(0.5L)},
        ValueCase{"Division", "1/4", 0, 0, R6(0.25L)},
        ValueCase{"SqrtOfZero", "sqrt(0)", 0, 0, R6(0)},
        ValueCase{"SqrtOfTwo", "sqrt(2)", 0, 0, FromHex("81fa33f30435")},
        ValueCase{"Sqr", "sqr(0-3)", 0, 0, R6(9)}, ValueCase{"Abs", "abs(x)", -2.5L, 0, R6(2.5L)},
        ValueCase{"Arctan", "4*arctan(1)", 0, 0, engine::Pi6()},
        ValueCase{"EqualWithinTolerance", "x=y", 1, 1.0000005L, R6(1)},
        ValueCase{"NotEqualBeyondTolerance", "x=y", 1, 1.000002L, R6(0)},
        ValueCase{"LessIsStrict", "x<y", 1, 1, R6(0)},
        ValueCase{"Conjunction", "(x<0)&(y<1)", -1, 0, R6(1)},
        ValueCase{"Negation", "!(x<0)", 0.5L, 0, R6(1)},
        ValueCase{"BinaryNotUsesRightOnly", "x!0", 5, 0, R6(1)},
        ValueCase{"ExclusiveOrOfTrueValues", "2^3", 0, 0, R6(0)},
        ValueCase{"ExclusiveOr", "0^0.5", 0, 0, R6(1)},
        ValueCase{"OrOfAnyReals", "0|0.5", 0, 0, R6(1)},
        ValueCase{"AndOfAnyReals", "2&(0-3)", 0, 0, R6(1)},
        ValueCase{"UnknownCallIsZero", "foo(x)", 0, 0, R6(0)},
        ValueCase{"UnknownCallTimesTwo", "2*foo(x)", 0, 0, R6(0)},
        ValueCase{"OnePlusUnknownCall", "1+foo(x)", 0, 0, R6(1)},
        ValueCase{"TenTermsReachSlot513", "x+x+x+x+x+x+x+x+x+x", 1.5L, 0, R6(15)},
        ValueCase{"NineNestedCallsReachSlot512", "abs(abs(abs(abs(abs(abs(abs(abs(abs(x)))))))))",
                  -3, 0, R6(3)},
        ValueCase{"BelowTheFormatIsZero", "x*x", 1e-30L, 0, R6(0)},
        ValueCase{"SineOfHugeArgumentIsZero", "sin(x)", 1e19L, 0, R6(0)},
        ValueCase{"CosineOfHugeArgumentIsZero", "cos(x)", -1e19L, 0, R6(0)}),
    [](const auto& info) { return std::string(info.param.name); });

// pi is rounded to 6 bytes, so pi/2 misses the pole, and the tangent comes out finite and about
// 1.34e12.
TEST(EvalTreeValue, TangentNearThePoleIsMerelyLarge) {
  const engine::Real6 v = Eval("tan(pi/2)", 0, 0);
  EXPECT_NEAR(v.Value(), 1.3434e12, 0.0001e12) << Describe(v);
}

// Both sides start from x.Ext(), the 6-byte value widened, so only the functions differ and not
// the argument. The step 0.37 samples 38 points across -7..7.
TEST(EvalTreeValue, TrigonometryAgreesWithTheLibraryAwayFromThePoles) {
  // The FPU's own instructions and the library differ only where the argument reduction
  // matters (near multiples of pi, large arguments); at ordinary arguments the 6-byte results
  // are the same.
  for (long double a = -7.0L; a <= 7.0L; a += 0.37L) {
    const engine::Real6 x = R6(a);
    EXPECT_EQ(engine::ApplyFunction("SIN", x), R6(std::sin(x.Ext()))) << double(a);
    EXPECT_EQ(engine::ApplyFunction("COS", x), R6(std::cos(x.Ext()))) << double(a);
    EXPECT_EQ(engine::ApplyFunction("TAN", x), R6(std::tan(x.Ext()))) << double(a);
    EXPECT_EQ(engine::ApplyFunction("ARCTAN", x), R6(std::atan(x.Ext()))) << double(a);
  }
}

// The argument of slot 500 is at 1000, the last slot; its would-be right child 1001 is outside the
// tree, and evaluation must not need it.
TEST(EvalTreeValue, FunctionNodeInSlot500HasNoRightChildToRead) {
  engine::TStrArray tree;
  engine::PutNode("SIN", tree, 500);
  engine::PutNode("x", tree, 1000);
  EXPECT_EQ(engine::EvalTree(tree, 500, R6(0.5L), R6(0)), engine::ApplyFunction("SIN", R6(0.5L)));
}

// `kind` is the string EError::Kind() returns for the raised error.
struct ErrorCase {
  const char* name;
  const char* text;
  long double x, y;
  std::string kind;
  std::string message;  // checked for syntax errors only
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
  *os << c.name;
}

class EvalTreeError : public ::testing::TestWithParam<ErrorCase> {};

// "2x" parses, but evaluating the leaf raises the error that quotes it. "1e-3" quotes "1e" because
// the parse had split it. The left operand is evaluated first, so "2x+1/0" reports "2x" before the
// division. At (0, 0), "x/y" is invalid-op while "1/0" is zero-divide.
TEST_P(EvalTreeError, RaisesTheErrorOfItsKind) {
  const ErrorCase& c = GetParam();
  try {
    const engine::Real6 v = Eval(c.text, c.x, c.y);
    FAIL() << "«" << c.text << "» gave " << Describe(v);
  } catch (const engine::EError& e) {
    EXPECT_EQ(e.Kind(), c.kind);
    if (c.kind == "syntax" || c.kind == "domain") {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, EvalTreeError,
    ::testing::Values(
        ErrorCase{"NumberFollowedByLetter", "2x", 0, 0, "syntax", "неверное выражение '2x'"},
        ErrorCase{"Comma", "0,5", 0, 0, "syntax", "неверное выражение '0,5'"},
        ErrorCase{"SignedExponent", "1e-3", 0, 0, "syntax", "неверное выражение '1e'"},
        ErrorCase{"BlankInNumber", "1 2", 0, 0, "syntax", "неверное выражение '1 2'"},
        ErrorCase{"UnknownName", "z+1", 0, 0, "syntax", "неверное выражение 'z'"},
        ErrorCase{"OperatorWithEmptyLeftChild", "foo(x)+1", 0, 0, "syntax",
                  "неверное выражение '+'"},
        ErrorCase{"FunctionOfUnknownCall", "sin(foo(x))", 0, 0, "syntax",
                  "неверное выражение 'SIN'"},
        ErrorCase{"LeftFailsFirst", "2x+1/0", 0, 0, "syntax", "неверное выражение '2x'"},
        ErrorCase{"DivisionByZero", "1/0", 0, 0, "zero-divide", ""},
        ErrorCase{"ZeroByZero", "x/y", 0, 0, "invalid-op", ""},
        ErrorCase{"SqrtOfNegative", "sqrt(x)", -1, 0, "domain", ""},
        ErrorCase{"ProductOverflows", "1e30*1e30", 0, 0, "overflow", ""},
        ErrorCase{"LiteralOverflows", "1e39", 0, 0, "overflow", ""},
        ErrorCase{"TangentOfHugeArgument", "tan(x)", 1e19L, 0, "invalid-op", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The leading "1" makes the 100001-character leaf read as a malformed number; the message must
// quote it whole, without cutting it short.
TEST(EvalTreeError, HugeLeafIsQuotedWhole) {
  std::string leaf(100001, 'x');
  leaf.front() = '1';
  try {
    Eval(leaf, 0, 0);
    FAIL();
  } catch (const engine::ESyntError& e) {
    EXPECT_EQ(e.Message(), "неверное выражение '" + leaf + "'");
  }
}

}  // namespace
}  // namespace oblast
