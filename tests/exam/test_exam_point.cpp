// A point the student offers in the exam window as the one where the program fails: judged at the
// numbers as typed, in exact arithmetic.
#include <gtest/gtest.h>

#include "exam/output_class.h"
#include "exam/table.h"
#include "pascal/pascal.h"

namespace oblast::exam {
namespace {

// A program whose circle leaves out its boundary; the region includes it.
constexpr const char* kOpenDisc =
    "var x, y: real;\n"
    "begin\n"
    "  readln(x, y);\n"
    "  if x*x+y*y<2.89 then writeln('принадлежит')\n"
    "  else writeln('не принадлежит')\n"
    "end.\n";

struct PointCase {
  const char* x;
  const char* y;
  bool fails;
  const char* says;  // a part of the sentence
};

TEST(ExamPoint, JudgedAtTheNumbersAsTyped) {
  const pascal::ProgramResult program = pascal::CompileProgram(kOpenDisc);
  ASSERT_TRUE(program.program) << program.error->message;
  const pascal::CompileResult target = pascal::CompileCondition("x*x+y*y<=2.89");
  ASSERT_TRUE(target.expression);
  const PointCase cases[] = {
      // on the circle: the program is wrong there, although its compiled form, rounding 1.7 and
      // 2.89, happens to print the right answer
      {"1,7", "0", true,
       "верно: программа выведет 'не принадлежит' (скомпилированная программа при вводе 1.7 0 "
       "выведет 'принадлежит' — лишь потому, что компьютер хранит эти числа с округлением), а "
       "точка принадлежит области"},
      {"0", "-1.7", true, "а точка принадлежит области"},
      // inside and outside the program is right, and nothing is said of rounding
      {"1", "1", false,
       "неверно: программа выведет 'принадлежит', и точка принадлежит области — здесь программа "
       "работает правильно"},
      {" 1.71 ", "0", false, "неверно: программа выведет 'не принадлежит', и точка не принадлежит"},
  };
  for (const PointCase& c : cases) {
    SCOPED_TRACE(std::string(c.x) + " " + c.y);
    const auto x = ReadTypedNumber(c.x);
    const auto y = ReadTypedNumber(c.y);
    ASSERT_TRUE(x && y);
    const PointCheck check = CheckPoint(*program.program, *target.expression, *x, *y);
    EXPECT_EQ(check.fails, c.fails);
    EXPECT_NE(check.message.find(c.says), std::string::npos) << check.message;
  }
}

TEST(ExamPoint, TypedNumbers) {
  EXPECT_EQ(ReadTypedNumber("1,7"), exact::Rational(17, 10));
  EXPECT_EQ(ReadTypedNumber(" -0.25\t"), exact::Rational(-1, 4));
  EXPECT_EQ(ReadTypedNumber("2"), exact::Rational(2));
  EXPECT_EQ(ReadTypedNumber("1e-3"), exact::Rational(1, 1000));
  // not a number, or none a sentence can hold
  for (const char* text : {"", " ", "abc", "1,7,", "1 7", "1e400", "1e-30", "1e15", "--1"}) {
    EXPECT_FALSE(ReadTypedNumber(text)) << text;
  }
}

}  // namespace
}  // namespace oblast::exam
