#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

#include "engine/errors.h"
#include "plot/postfix_eval.h"

namespace oblast {
namespace {

Real6 R(long double v) {
  return Real6::FromExtended(v);
}

struct ValueCase {
  const char* name;
  PostfixList list;
  long double x, y;
  long double value;
};

class PostfixValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(PostfixValueTest, GivesItsValue) {
  const ValueCase& c = GetParam();
  const Real6 v = EvalPostfix(c.list, R(c.x), R(c.y));
  EXPECT_EQ(v, R(c.value)) << v.Value();
}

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
        ValueCase{"PiInAnyCase", {"pI", "PI", "-"}, 0, 0, 0},
        ValueCase{"SinOfHugeIsZero", {"1e30", "SIN"}, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct ErrorCase {
  const char* name;
  PostfixList list;
  std::function<void(const PostfixList&)> expectThrow;
  const char* message;
};

template <class E>
std::function<void(const PostfixList&)> Raises() {
  return [](const PostfixList& list) { EXPECT_THROW(EvalPostfix(list, R(-1), R(2)), E); };
}

class PostfixErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(PostfixErrorTest, RaisesItsError) {
  const ErrorCase& c = GetParam();
  c.expectThrow(c.list);
  try {
    EvalPostfix(c.list, R(-1), R(2));
  } catch (const EError& e) {
    EXPECT_EQ(e.Message(), c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, PostfixErrorTest,
    ::testing::Values(
        ErrorCase{"Empty", {}, Raises<ESyntError>(), "неверное выражение"},
        ErrorCase{"TwoValuesLeft", {"2", "3"}, Raises<ESyntError>(), "неверное выражение"},
        ErrorCase{"TooFewOperands", {"2", "+"}, Raises<ESyntError>(), "неверное выражение"},
        ErrorCase{"FunctionWithoutArgument", {"SQRT"}, Raises<ESyntError>(), "неверное выражение"},
        ErrorCase{"UnknownName", {"ab"}, Raises<ESyntError>(), "неверное выражение 'ab'"},
        ErrorCase{"UnknownNameKeepsItsCase",
                  {"2", " Ab "},
                  Raises<ESyntError>(),
                  "неверное выражение 'Ab'"},
        ErrorCase{"EmptyToken", {"2", ""}, Raises<ESyntError>(), "неверное выражение ''"},
        ErrorCase{"SqrtOfNegative", {"-1", "SQRT"}, Raises<EOOError>(), ""},
        ErrorCase{"DivisionByZero", {"1", "0", "/"}, Raises<EZeroDivideError>(), "деление на ноль"},
        ErrorCase{"ZeroByZero",
                  {"0", "0", "/"},
                  Raises<EInvalidOpError>(),
                  "недопустимая операция с плавающей точкой"},
        ErrorCase{"Overflow",
                  {"1e30", "1e30", "*"},
                  Raises<EOverflowError>(),
                  "переполнение при операции с плавающей точкой"},
        ErrorCase{"TanOfHuge",
                  {"1e30", "TAN"},
                  Raises<EInvalidOpError>(),
                  "недопустимая операция с плавающей точкой"},
        ErrorCase{"ErrorEndsTheList",
                  {"1", "0", "/", "ab"},
                  Raises<EZeroDivideError>(),
                  "деление на ноль"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PostfixStackTest, ThousandValuesFitAndOneMoreIsARangeError) {
  PostfixList list(1000, "x");
  list.insert(list.end(), 999, "+");
  EXPECT_EQ(EvalPostfix(list, R(1), R(0)), R(1000));
  PostfixList tooMany(1001, "x");
  EXPECT_THROW(EvalPostfix(tooMany, R(1), R(0)), ERangeError);
}

TEST(PostfixStackTest, EveryEvaluationStartsFromAnEmptyStack) {
  EXPECT_THROW(EvalPostfix({"1", "2", "3"}, R(0), R(0)), ESyntError);
  EXPECT_EQ(EvalPostfix({"5"}, R(0), R(0)), R(5));
  EXPECT_EQ(ValueCount, 1);
}

}  // namespace
}  // namespace oblast
