// The exam's scripts in Python held to CPython: what each prints, or where it stops, at points
// of every region, and the scripts CPython refuses.

#include <gtest/gtest.h>

#include "python/program.h"
#include "python_oracle.h"

namespace oblast::python {
namespace {

const std::vector<std::string> kScripts = {
    // two input() calls, nested if/else
    "x = float(input())\ny = float(input())\nif y <= 1 - x:\n    if y >= x * x - 1:\n"
    "        print('принадлежит')\n    else:\n        print('не принадлежит')\nelse:\n"
    "    print(\"не принадлежит\")\n",
    // one line split, elif, math
    "import math\nx, y = map(float, input().split())\nif x*x + y*y <= 4 and y >= 0:\n"
    "    print('принадлежит')\nelif x > 0:\n    print('не принадлежит')\n",
    // the exam's faulty program: an else missing, nothing printed in one region
    "from math import *\nx = float(input())\ny = float(input())\nif y >= sqrt(abs(x)):\n"
    "    if x <= 1:\n        print('принадлежит')\n",
    // it stops where the root is negative
    "from math import *\nx, y = map(float, input().split())\nif y <= sqrt(x):\n"
    "    print('принадлежит')\nelse:\n    print('не принадлежит')\n",
    // tabs, a blank line, a comment, print of numbers
    "x = float(input('x? '))\ny = float(input())\n\n# the region\nif x > 0:\n\tprint('да', x)\n"
    "else:\n\tprint(x, y, x / 4, 1e-5 * x, 2 ** 60 * x)\n",
    // the names taken in the order written: y gets the first number typed
    "y, x = map(float, input().split())\nif y > x:\n    print('принадлежит')\n"
    "else:\n    print('не принадлежит')\n",
    // a statement on the line of its if
    "x = float(input())\ny = float(input())\nif x > y: print('принадлежит')\nelse: print('нет')\n",
    // CPython refuses these
    "x = float(input())\ny = float(input())\nif x > 0\n    print('a')\n",
    "x = float(input())\ny = float(input())\nif x > 0:\nprint('a')\n",
    "x = float(input())\ny = float(input())\nif x > 0:\n    print('a')\n  else:\n    print('b')\n",
    "x = float(input())\ny = float(input())\nif x > 0:\n    print('a')\n        print('b')\n",
    "x = float(input())\ny = float(input())\nif x <> 0:\n    print('a')\n",
    "x = float(input())\ny = float(input())\n  print('a')\n",
};

const std::vector<std::pair<double, double>> kPoints = {
    {0, 0}, {0.5, 0.5}, {-1, 0.25}, {2, 3}, {-3, -2}, {1, -0.5}, {-0.5, 1.5}, {0.3, -1.2}, {4, 1},
};

TEST(PythonScript, AgreesWithCPythonAtEveryPoint) {
  if (testing::PythonInterpreter().empty()) GTEST_SKIP() << "python3 is not installed";
  const auto verdicts = testing::AskPythonScripts(kScripts, kPoints);
  ASSERT_EQ(verdicts.size(), kScripts.size());
  for (std::size_t s = 0; s < kScripts.size(); ++s) {
    SCOPED_TRACE(kScripts[s]);
    const ScriptResult compiled = CompileScript(kScripts[s]);
    ASSERT_EQ(compiled.script != nullptr, verdicts[s].compiles)
        << (compiled.error ? compiled.error->message : "compiles");
    if (!compiled.script) {
      EXPECT_EQ(compiled.error->line, verdicts[s].line) << compiled.error->message;
      continue;
    }
    for (std::size_t p = 0; p < kPoints.size(); ++p) {
      const Outcome o = RunScript(*compiled.script, kPoints[p].first, kPoints[p].second);
      std::string said = o.text;
      if (o.exception != Exception::None) {
        said.push_back('!');
        said.append(ExceptionName(o.exception));
      }
      EXPECT_EQ(said, verdicts[s].outputs[p]) << "at " << kPoints[p].first << " " << kPoints[p].second;
    }
  }
}

}  // namespace
}  // namespace oblast::python
