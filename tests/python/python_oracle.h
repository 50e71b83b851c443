#pragma once

// CPython as the tests' oracle: a table of conditions compiled as `if CONDITION:` after
// `import math` and `from math import *`, each run at a list of points, in one interpreter
// process per table. The answers are cached under the hash of the table, so a second run starts
// no interpreter.

#include <string>
#include <vector>

namespace oblast::testing {

// What CPython made of one condition.
struct PythonVerdict {
  bool compiles = false;
  int line = 0, column = 0;  // of the SyntaxError, in the condition's text
  std::string kind;          // SyntaxError, IndentationError
  // At each point: "1", "0" or the exception's name.
  std::vector<std::string> answers;
};

// Debian's python3 where it is installed, else the first on PATH; empty when there is none.
std::string PythonInterpreter();

std::vector<PythonVerdict> AskPython(const std::vector<std::string>& conditions,
                                     const std::vector<std::pair<double, double>>& points);

// What CPython made of one whole script: its SyntaxError's line, or at each point the printed
// text followed, where it stopped, by "!" and the exception's name. The input is typed as a
// student types it: "X Y" on one line for a script that splits one line, X and Y on two lines
// otherwise.
struct PythonScriptVerdict {
  bool compiles = false;
  int line = 0;
  std::vector<std::string> outputs;
};
std::vector<PythonScriptVerdict> AskPythonScripts(const std::vector<std::string>& scripts,
                                                  const std::vector<std::pair<double, double>>& points);

}  // namespace oblast::testing
