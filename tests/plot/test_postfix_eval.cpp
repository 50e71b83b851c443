/*
 * EvalPostfix is checked three ways: the value of a token list at given x and y, the exception
 * type and message of lists that fail, and the limit on stacked values. Expected values go through
 * the same 6-byte rounding as the arguments, so comparisons are exact. Every error case evaluates
 * at x = -1, y = 2, once to check the type and once to read the message.
 */
#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

#include "engine/errors.h"
#include "plot/postfix_eval.h"

namespace oblast {
namespace {

engine::Real6 R(long double v) {
  return engine::Real6::FromExtended(v);
}

struct ValueCase {
  const char* name;
  engine::PostfixList list;
  long double x, y;
  long double value;
};

class PostfixValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(PostfixValueTest, GivesItsValue) {
  const ValueCase& c = GetParam();
  const engine::Real6 v = plot::EvalPostfix(c.list, R(c.x), R(c.y));
  // The expected value is rounded through R, so a list matches only if it gives that 6-byte real
  // exactly.
  EXPECT_EQ(v, R(c.value)) << v.Value();
}

// Reading the cases together: equality holds within 5e-7 but not 2e-6, any nonzero real counts as
// true, and blanks and case do not matter in x, function names or pi. -1.5e+1 times +2 gives -30.
INSTANTIATE_TEST_SUITE_P(
    Lists, PostfixValueTest,
    ::testing::Values(
        ValueCase{"Single", {"2"}, 0, 0, 2}, ValueCase{"LessAtMinusOne", {"X", "0", "<"}, -1, 0, 1},
        ValueCase{"LessIsStrict", {"X", "0", "<"}, 0, 0, 0},
        ValueCase{"WorkedExample", {"x", "0", "<", "y", "0", ">", "&"}, -1, 2, 1},
        ValueCase{"EqualWithinTolerance", {"x", "1.0000005", "="}, 1, 0, 1},
        ValueCase{"EqualBeyondTolerance", {"x", "1.000002", "="}, 1, 0, 0},
        ValueCase{"NotAtMinusOne", {"0", "X", "0", "<", "!"}, -1, 0, 0},
        ValueCase{"NotAtOne", {"0", "X", "0", "<", "!"}, 1, 0, 1},
        ValueCase{"AndOfAnyReals", {"2", "-3", "&"}, 0, 0, 1},
        ValueCase{"OrOfAnyReals", {"0", "0.5", "|"}, 0, 0, 1},
        ValueCase{"XorOfTwoTrues", {"2", "3", "^"}, 0, 0, 0},
        ValueCase{"BlanksAroundX", {" x ", "\tX", "+"}, 0.5, 0, 1},
        ValueCase{"LonePointIsZero", {"."}, 0, 0, 0},
        ValueCase{"SignedNumbersAndExponents", {"-1.5e+1", "+2", "*"}, 0, 0, -30},
        ValueCase{
            "FunctionNamesInAnyCase", {"0", "Sin", "0", "sin", "+", "0", "SIN", "+"}, 0, 0, 0},
        ValueCase{"SqrAndSqrt", {"x", "SQR", "SQRT"}, -3, 0, 3},
        ValueCase{"UnknownOperatorPushesMaxInt", {"x", "2", "a"}, 7, 0, 2147483647},
        // A Cyrillic letter is one character although UTF-8 spends two bytes on it.
        ValueCase{"CyrillicLetterIsAnOperatorCharacter", {"x", "2", "х"}, 7, 0, 2147483647},
        ValueCase{"PiInAnyCase", {"pI", "PI", "-"}, 0, 0, 0},
        ValueCase{"SinOfHugeIsZero", {"1e30", "SIN"}, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct ErrorCase {
  const char* name;
  engine::PostfixList list;
  std::function<void(const engine::PostfixList&)> expectThrow;
  const char* message;
};

template <class E>
std::function<void(const engine::PostfixList&)> Raises() {
  // Every error case is evaluated at x = -1, y = 2.
  return [](const engine::PostfixList& list) { EXPECT_THROW(plot::EvalPostfix(list, R(-1), R(2)), E); };
}

class PostfixErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(PostfixErrorTest, RaisesItsError) {
  const ErrorCase& c = GetParam();
  c.expectThrow(c.list);
  // A second evaluation reads the message. If nothing is thrown here the message goes unchecked,
  // but the check above has already failed.
  try {
    plot::EvalPostfix(c.list, R(-1), R(2));
  } catch (const engine::EError& e) {
    EXPECT_EQ(e.Message(), c.message);
  }
}

// SqrtOfNegative expects an empty message. In ErrorEndsTheList the division by zero wins, and the
// later unknown name is never reached.
INSTANTIATE_TEST_SUITE_P(
    Lists, PostfixErrorTest,
    ::testing::Values(
        ErrorCase{"Empty", {}, Raises<engine::ESyntError>(), "неверное выражение"},
        ErrorCase{"TwoValuesLeft", {"2", "3"}, Raises<engine::ESyntError>(), "неверное выражение"},
        ErrorCase{"TooFewOperands", {"2", "+"}, Raises<engine::ESyntError>(), "неверное выражение"},
        ErrorCase{"FunctionWithoutArgument", {"SQRT"}, Raises<engine::ESyntError>(), "неверное выражение"},
        ErrorCase{"UnknownName", {"ab"}, Raises<engine::ESyntError>(), "неверное выражение 'ab'"},
        ErrorCase{"UnknownNameKeepsItsCase",
                  {"2", " Ab "},
                  Raises<engine::ESyntError>(),
                  "неверное выражение 'Ab'"},
        ErrorCase{"EmptyToken", {"2", ""}, Raises<engine::ESyntError>(), "неверное выражение ''"},
        ErrorCase{
            "TwoCyrillicLettersAreAWord", {"жж"}, Raises<engine::ESyntError>(), "неверное выражение 'жж'"},
        ErrorCase{"SqrtOfNegative", {"-1", "SQRT"}, Raises<engine::EOOError>(), ""},
        ErrorCase{"DivisionByZero", {"1", "0", "/"}, Raises<engine::EZeroDivideError>(), "деление на ноль"},
        ErrorCase{"ZeroByZero",
                  {"0", "0", "/"},
                  Raises<engine::EInvalidOpError>(),
                  "недопустимая операция с плавающей точкой"},
        ErrorCase{"Overflow",
                  {"1e30", "1e30", "*"},
                  Raises<engine::EOverflowError>(),
                  "переполнение при операции с плавающей точкой"},
        ErrorCase{"TanOfHuge",
                  {"1e30", "TAN"},
                  Raises<engine::EInvalidOpError>(),
                  "недопустимая операция с плавающей точкой"},
        ErrorCase{"ErrorEndsTheList",
                  {"1", "0", "/", "ab"},
                  Raises<engine::EZeroDivideError>(),
                  "деление на ноль"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PostfixStackTest, ThousandValuesFitAndOneMoreIsARangeError) {
  engine::PostfixList list(1000, "x");
  list.insert(list.end(), 999, "+");
  // With x = 1, 1000 pushes folded by 999 "+" give 1000.
  EXPECT_EQ(plot::EvalPostfix(list, R(1), R(0)), R(1000));
  engine::PostfixList tooMany(1001, "x");
  // The 1001st push alone raises ERangeError, with no operator involved.
  EXPECT_THROW(plot::EvalPostfix(tooMany, R(1), R(0)), engine::ERangeError);
}

TEST(PostfixStackTest, EveryEvaluationStartsFromAnEmptyStack) {
  // Three leftover values are a syntax error. The next evaluation must still succeed, so no values
  // carry over.
  EXPECT_THROW(plot::EvalPostfix({"1", "2", "3"}, R(0), R(0)), engine::ESyntError);
  EXPECT_EQ(plot::EvalPostfix({"5"}, R(0), R(0)), R(5));
  // ValueCount is read after the one-token list, where one value was stacked.
  EXPECT_EQ(plot::ValueCount, 1);
}

}  // namespace
}  // namespace oblast
