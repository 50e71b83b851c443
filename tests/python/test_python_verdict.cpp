// The verdict on a Python condition against a Pascal answer, in exact arithmetic.
#include <gtest/gtest.h>

#include "core/language.h"
#include "drill/python_reading.h"

namespace oblast::core {
namespace {

struct Case {
  std::string target, condition;
  std::string first;  // "correct", or the kind of the first counterexample
  std::string exception = {};
};

std::string KindOf(const drill::Verdict& v) {
  if (v.kind == drill::Verdict::Kind::Correct) return "correct";
  if (v.kind == drill::Verdict::Kind::CompileError) return "error";
  switch (v.examples.front().kind) {
    case drill::Counterexample::Kind::Missing: return "missing";
    case drill::Counterexample::Kind::Extra: return "extra";
    case drill::Counterexample::Kind::Runtime: return "runtime";
    default: return "other";
  }
}

TEST(PythonVerdict, JudgesAsTheDrillJudgesPascal) {
  const std::vector<Case> cases = {
      {"(y>=0)and(y<=2-x*x)", "0<=y<=2-x*x", "correct"},
      {"(y>=0)and(y<=2-x*x)", "y >= 0 and y <= 2 - x**2", "correct"},
      {"(y>=0)and(y<=2-x*x)", "0<y<=2-x*x", "missing"},
      {"(y>=0)and(y<=2-x*x)", "0<=y<=2-x^2", "runtime", "TypeError"},
      {"(y>=0)and(y<=2-x*x)", "0<=y<=2-x*x and", "error"},
      {"(x>0)and(y>=0)and(y<=sqrt(x))", "x > 0 and 0 <= y <= math.sqrt(x)", "correct"},
      {"(x>0)and(y>=0)and(y<=sqrt(x))", "0 <= y <= sqrt(x)", "runtime", "ValueError"},
      {"(y>=0)and(y<1)", "y // 1 == 0", "correct"},
      {"(y>=0)and(y<1)", "0 <= y % 2 < 1 and -1 < y < 1.5", "correct"},
      {"(y>=0)and(y<1)", "0 <= y % 2 < 1 and y < 1.5", "extra"},
      {"y > 1/x", "y > x ** -1", "correct"},
      {"(x>1)and(y>1/(x-1))", "x > 1 and y * (x - 1) > 1", "correct"},
      {"y >= 0", "y >= 0 or Sqrt(y) >= 0", "runtime", "NameError"},
      {"y >= 0", "y >= 0 or math.Sqrt(y) >= 0", "runtime", "AttributeError"},
      {"(x > 2)and(y >= x*x)", "x > 2 and y >= x^2", "runtime", "TypeError"},
      {"(x > 2)and(y > 0)", "x > 2 and (x > 0 & y > 0)", "runtime", "TypeError"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition);
    const drill::Verdict v = CompareInLanguage(Language::python, c.target, c.condition, {3, {}, {}});
    EXPECT_EQ(KindOf(v), c.first);
    if (!c.exception.empty() && !v.examples.empty()) {
      const python::Answer a = drill::PythonRuntimeAt(c.condition, v.examples.front());
      EXPECT_EQ(python::ExceptionName(a.exception), c.exception);
    }
  }
}

}  // namespace
}  // namespace oblast::core
