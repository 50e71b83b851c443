// The verdict on a Python condition, and on a whole Python script, against a Pascal answer, in
// exact arithmetic; the script's counterexamples held to CPython.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/exam_sheet.h"
#include "core/language.h"
#include "drill/python_reading.h"
#include "exam/output_class.h"
#include "tests/python/python_oracle.h"
#include "tests/support/verdict_record.h"

namespace oblast::core {
namespace {

// A condition case: the Pascal target, the student's Python condition, the expected first record
// word and, for a runtime stop, the exception CPython would name. An empty exception skips that
// check.
struct Case {
  std::string target, condition;
  std::string first;  // "correct", or the kind of the first counterexample
  std::string exception = {};
};

// Each condition is compared with its target in exact arithmetic, so the first counterexample
// decides the record word. For example, 0<y<=2-x*x rejects the points on y = 0 that the target
// holds, so its first record is "missing".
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
      {"(x > 2)and(y >= x*x)", "x > 2 and y >= x^2", "runtime", "TypeError"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition);
    // The bound 3 matches the task.range that the script cases below use.
    const drill::Verdict v = CompareInLanguage(Language::python, c.target, c.condition, {3, {}, {}});
    EXPECT_EQ(testing::FirstRecord(v), c.first);
    // The exception is checked only when the verdict found a counterexample. PythonRuntimeAt
    // reruns the condition at the first one: x^2 raises TypeError because ^ takes no floats, and
    // Sqrt raises NameError only where y<0 lets the `or` reach it.
    if (!c.exception.empty() && !v.examples.empty()) {
      const python::Answer a = drill::PythonRuntimeAt(c.condition, v.examples.front());
      EXPECT_EQ(python::ExceptionName(a.exception), c.exception);
    }
  }
}

// A whole-script case: a name for the trace, the target, the script, the first record word, and
// the stop code every runtime counterexample must carry.
struct ScriptCase {
  std::string name, target, script;
  std::string first;  // "correct", or the first counterexample's record word
  std::string code = {};
};

// Every counterexample of a whole script is what CPython does there: it prints the wrong answer,
// nothing, another text, or stops with the exception the record names.
TEST(PythonScriptVerdict, CounterexamplesAreWhatCPythonDoes) {
  // read2 reads x and y from two lines; read1 reads both from one line split at blanks.
  const std::string read2 = "x = float(input())\ny = float(input())\n";
  const std::string read1 = "x, y = map(float, input().split())\n";
  const std::vector<ScriptCase> cases = {
      {"right", "(y>=0)and(y<=2-x*x)",
       read1 + "if 0 <= y <= 2 - x*x:\n    print('принадлежит')\nelse:\n    print('не принадлежит')\n",
       "correct"},
      // Rounding is never held against the student: at (0.2; 0) the computer's x*x exceeds 0.04.
      {"rounding", "x*x+y*y<=0.04",
       read1 + "if x*x + y*y <= 0.04:\n    print('принадлежит')\nelse:\n    print('не принадлежит')\n",
       "correct"},
      {"caret", "(y>=0)and(y<=2-x*x)",
       read2 + "if y >= 0:\n    if y <= 2 - x^2:\n        print('принадлежит')\n"
               "    else:\n        print('не принадлежит')\nelse:\n    print('не принадлежит')\n",
       "runtime", "TypeError"},
      {"domain", "(x>=0)and(y<=sqrt(x))",
       "import math\n" + read1 + "if y <= math.sqrt(x):\n    print('принадлежит')\nelse:\n    print('не принадлежит')\n",
       "runtime", "ValueError"},
      {"strict", "(y>=0)and(y<=2-x*x)",
       read1 + "if 0 < y <= 2 - x*x:\n    print('принадлежит')\nelse:\n    print('не принадлежит')\n",
       "missing"},
      {"no else", "(y>=0)and(y<=2-x*x)",
       read2 + "if y >= 0:\n    if y <= 2 - x*x:\n        print('принадлежит')\n"
               "    else:\n        print('не принадлежит')\n",
       "silent"},
      {"misspelt", "(y>=0)and(y<=2-x*x)",
       read1 + "if 0 <= y <= 2 - x*x:\n    print('принадлежит')\nelse:\n    print('не принадлижит')\n",
       "output"},
      // The input read in the other order: the conditions no longer see x and y as typed.
      {"swapped reads", "(y>=0)and(y<=2-x*x)",
       "y = float(input())\nx = float(input())\n"
       "if 0 <= y <= 2 - x*x:\n    print('принадлежит')\nelse:\n    print('не принадлежит')\n",
       "extra"},
  };
  std::vector<drill::Verdict> verdicts;
  std::vector<std::string> scripts;
  // (0.2; 0) comes first, so outputs[0] of every script is what CPython prints there. Each
  // verdict's counterexamples are appended after it, so every script runs once over one shared
  // list of points.
  std::vector<std::pair<double, double>> points{{0.2, 0}};
  for (const ScriptCase& c : cases) {
    drill::Task task;
    task.answer = c.target;
    task.range = 3;
    verdicts.push_back(JudgeExamProgram(Language::python, c.script, task));
    scripts.push_back(c.script);
    for (const drill::Counterexample& e : verdicts.back().examples) points.emplace_back(e.x, e.y);
  }
  // Without python3 the record words and stop codes are still checked; only the comparisons with
  // CPython's outputs are skipped.
  const bool oracle = !testing::PythonInterpreter().empty();
  const auto cpython = oracle ? testing::AskPythonScripts(scripts, points)
                              : std::vector<testing::PythonScriptVerdict>{};
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const ScriptCase& c = cases[k];
    SCOPED_TRACE(c.name);
    const drill::Verdict& v = verdicts[k];
    EXPECT_EQ(testing::FirstRecord(v), c.first);
    // CPython prints "не принадлежит" at (0.2; 0), yet the verdict above must still be "correct".
    if (c.name == "rounding" && oracle) {
      EXPECT_EQ(cpython[k].outputs[0], "не принадлежит\n");
    }
    for (const drill::Counterexample& e : v.examples) {
      SCOPED_TRACE(drill::DecimalX(e) + " " + drill::DecimalY(e));
      // The script is rerun at the counterexample. Its stop code must equal the case's code only
      // for runtime kinds, but the same record also feeds the CPython check below.
      const RuntimeRecord stop = ProgramRuntimeAt(Language::python, c.script, e);
      if (e.kind == drill::Counterexample::Kind::Runtime) {
        EXPECT_EQ(stop.code, c.code);
      }
      if (!oracle) continue;
      // The point is found by exact equality. Every counterexample was appended to points, so the
      // search always succeeds, and a point shared by several cases maps to its first copy, which
      // has the same coordinates.
      const auto at = std::find(points.begin(), points.end(), std::pair{e.x, e.y}) - points.begin();
      const std::string& did = cpython[k].outputs[static_cast<std::size_t>(at)];
      switch (e.kind) {
        case drill::Counterexample::Kind::Missing:
          EXPECT_EQ(did, "не принадлежит\n");
          break;
        case drill::Counterexample::Kind::Extra:
          EXPECT_EQ(did, "принадлежит\n");
          break;
        case drill::Counterexample::Kind::Runtime:
          // A stop is marked in CPython's output by "!" and the exception name at the end, after
          // whatever was printed before it.
          EXPECT_TRUE(did.ends_with("!" + stop.code)) << did;
          break;
        case drill::Counterexample::Kind::Silent:
          EXPECT_EQ(did, "");
          break;
        case drill::Counterexample::Kind::Output:
          // The text CPython printed is trimmed before it is compared with the text the
          // counterexample records as written.
          EXPECT_EQ(exam::TrimmedText(did), e.written);
          break;
      }
    }
  }
}

}  // namespace
}  // namespace oblast::core
