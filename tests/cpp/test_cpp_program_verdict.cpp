// The verdict on a whole C++ program against a Pascal answer: its counterexamples are what the
// program g++ -O0 compiles does there, and its rounding is never held against the student.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "cpp/program.h"
#include "drill/verdict.h"
#include "exam/output_class.h"
#include "exam/student_program.h"
#include "pascal/pascal.h"
#include "tests/support/gpp_oracle.h"
#include "tests/support/verdict_record.h"

namespace oblast::exam {
namespace {

std::string Main(const std::string& declared, const std::string& body) {
  return "#include <iostream>\n#include <cmath>\nusing namespace std;\nint main() {\n  " + declared +
         " x, y;\n  cin >> x >> y;\n" + body + "  return 0;\n}\n";
}

TEST(CppProgramVerdict, CounterexamplesAreWhatTheCompiledProgramDoes) {
  OBLAST_REQUIRE_GPP();
  const std::string branches = "    cout << \"принадлежит\";\n  else\n    cout << \"не принадлежит\";\n";
  const struct {
    std::string name, target, program, first;
  } cases[] = {
      {"right", "y<=0.5*x+1", Main("double", "  if (y <= 0.5*x + 1)\n" + branches), "correct"},
      // 0.04 is stored inexactly: the computer's x*x+y*y at (0.2; 0) exceeds it.
      {"rounding", "x*x+y*y<=0.04", Main("double", "  if (x*x + y*y <= 0.04)\n" + branches),
       "correct"},
      // 1/2 is an integer division: the line is y <= 1.
      {"integer half", "y<=0.5*x+1", Main("double", "  if (y <= 1/2*x + 1)\n" + branches), "extra"},
      {"misspelt", "y<=0.5*x+1",
       Main("double", "  if (y <= 0.5*x + 1) cout << \"принадлежит\";\n"
                      "  else cout << \"не принадлижит\";\n"),
       "output"},
      {"no else", "(y>=0)and(y<=2-x*x)",
       Main("double", "  if (y >= 0)\n    if (y <= 2 - x*x)\n" + branches), "silent"},
      // int x stops reading at the decimal point; y / x dies of SIGFPE where x reads as 0.
      {"int division", "(x>=1)and(y>=x)", Main("int", "  if (y / x >= 1)\n" + branches), "runtime"},
  };
  std::vector<std::string> programs;
  std::vector<drill::Verdict> verdicts;
  std::vector<std::string> inputs{"0.2 0"};
  for (const auto& c : cases) {
    const cpp::ProgramResult compiled = cpp::CompileProgram(c.program);
    ASSERT_TRUE(compiled.program) << c.name << ": " << compiled.error->message;
    const pascal::CompileResult target = pascal::CompileCondition(c.target);
    ASSERT_TRUE(target.expression);
    verdicts.push_back(CompareStudentProgram(CppProgramMembership(compiled.program),
                                             drill::PascalMembership(target.expression),
                                             {3, {}, drill::NumbersIn(c.target)}));
    programs.push_back(c.program);
    for (const drill::Counterexample& e : verdicts.back().examples)
      inputs.push_back(drill::DecimalX(e) + " " + drill::DecimalY(e));
  }
  const auto runs = testing::GppProgramRuns(programs, inputs);
  bool stopped = false;
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].name);
    const drill::Verdict& v = verdicts[k];
    EXPECT_EQ(testing::FirstRecord(v), cases[k].first);
    ASSERT_TRUE(runs[k][0].compiled);
    if (cases[k].name == "rounding") {
      EXPECT_EQ(runs[k][0].out, "не принадлежит");
    }
    for (const drill::Counterexample& e : v.examples) {
      const std::string input = drill::DecimalX(e) + " " + drill::DecimalY(e);
      SCOPED_TRACE(input);
      const auto at = std::find(inputs.begin(), inputs.end(), input) - inputs.begin();
      const testing::GppRun& run = runs[k][static_cast<std::size_t>(at)];
      EXPECT_EQ(run.sigfpe, e.kind == drill::Counterexample::Kind::Runtime);
      stopped = stopped || run.sigfpe;
      switch (e.kind) {
        case drill::Counterexample::Kind::Missing:
          EXPECT_EQ(run.out, "не принадлежит");
          break;
        case drill::Counterexample::Kind::Extra:
          EXPECT_EQ(run.out, "принадлежит");
          break;
        case drill::Counterexample::Kind::Silent:
          EXPECT_EQ(run.out, "");
          break;
        case drill::Counterexample::Kind::Output:
          EXPECT_EQ(TrimmedText(run.out), e.written);
          break;
        case drill::Counterexample::Kind::Runtime:
          break;
      }
    }
    if (cases[k].name == "integer half") {
      // A point where 0.5*x is not 0, which the integer division drops.
      EXPECT_TRUE(std::any_of(v.examples.begin(), v.examples.end(),
                              [](const drill::Counterexample& e) { return e.x != 0; }));
    }
  }
  // Some counterexample of the int program is where it dies of SIGFPE.
  EXPECT_TRUE(std::any_of(verdicts.back().examples.begin(), verdicts.back().examples.end(),
                          [](const drill::Counterexample& e) {
                            return e.kind == drill::Counterexample::Kind::Runtime;
                          }));
  EXPECT_TRUE(stopped);
}

}  // namespace
}  // namespace oblast::exam
