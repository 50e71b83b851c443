// The bank's exam programs written in Python: each translated, read by the Python reading and
// held to CPython and to the Pascal program at a point of every region.

#include <gtest/gtest.h>

#include <algorithm>

#include "drill/task.h"
#include "exam/bank_programs.h"
#include "exam/output_class.h"
#include "exam/translation.h"
#include "exam/regions.h"
#include "python/program.h"
#include "python_oracle.h"

namespace oblast::python {
namespace {

// One bank program: its task's name, its Pascal source, its Python translation (empty when there
// is none) and one point inside each region of the task's picture.
struct Translated {
  std::string task, pascal, script;
  std::vector<std::pair<double, double>> points;
};

// Entries whose task is not found or whose Pascal does not compile are left out; a missing
// translation becomes an empty script, which the test's assert reports.
std::vector<Translated> TranslatedBank() {
  std::vector<Translated> out;
  for (const exam::BankProgram& bp : exam::BankPrograms()) {
    const drill::Task* task = drill::FindBankTask(bp.task);
    if (!task) continue;
    const exam::ProgramResult compiled = exam::CompileProgram(bp.program);
    if (!compiled.program) continue;
    Translated t{bp.task, bp.program, exam::PythonScriptOf(*compiled.program).value_or(""), {}};
    const exam::RegionMap regions(task->funcs, task->range);
    for (const exam::Region& r : regions.Regions()) t.points.emplace_back(r.x, r.y);
    out.push_back(std::move(t));
  }
  return out;
}

TEST(BankInPython, EveryProgramTranslatesAndAnswersAsPascalAndCPython) {
  const std::vector<Translated> bank = TranslatedBank();
  ASSERT_FALSE(bank.empty());
  std::vector<std::string> scripts;
  std::vector<std::pair<double, double>> points;
  // Every script is run at every pooled point in one interpreter call, so a script's answer at its
  // own point is found by that point's position in the pool.
  for (const Translated& t : bank) {
    scripts.push_back(t.script);
    points.insert(points.end(), t.points.begin(), t.points.end());
  }
  const bool oracle = !testing::PythonInterpreter().empty();
  // Without python3 the verdicts stay empty and only the comparison with Pascal is made.
  const auto verdicts = oracle ? testing::AskPythonScripts(scripts, points) : decltype(testing::AskPythonScripts(scripts, points)){};
  for (std::size_t k = 0; k < bank.size(); ++k) {
    const Translated& t = bank[k];
    SCOPED_TRACE(t.task + "\n" + t.script);
    ASSERT_FALSE(t.script.empty()) << t.pascal;
    const ScriptResult script = CompileScript(t.script);
    ASSERT_TRUE(script.script) << script.error->message;
    const exam::ProgramResult pascal = exam::CompileProgram(t.pascal);
    if (oracle) {
      ASSERT_TRUE(verdicts[k].compiles);
    }
    for (const auto& [x, y] : t.points) {
      const Outcome o = RunScript(*script.script, x, y);
      const exam::Outcome p = pascal.program->Run(x, y);
      EXPECT_EQ(o.exception, Exception::None) << "at " << x << " " << y;
      EXPECT_EQ(o.text, p.text) << "at " << x << " " << y;
      if (oracle) {
        // std::find gives the first equal point; a repeated point has the same coordinates and so
        // the same expected output.
        const auto at = std::find(points.begin(), points.end(), std::pair{x, y}) - points.begin();
        EXPECT_EQ(o.text, verdicts[k].outputs[static_cast<std::size_t>(at)]) << "at " << x << " " << y;
      }
    }
  }
}

}  // namespace
}  // namespace oblast::python
