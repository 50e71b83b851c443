#pragma once

// The exam's Pascal program written again in Python and in C++, as the practice books print
// them beside the Pascal one: in Python the reads as `input()`, each `if` with its condition in
// Python's words, `write` and `writeln` as `print`; in C++ a `main` reading `cin >> x >> y`,
// nested `if`/`else` in braces, `cout <<` (and `endl` for writeln). A plain walk over the
// compiled program; nullopt for what the exam's programs never hold (assignments, numbers
// written).

#include <optional>
#include <string>

#include "pascal/program.h"

namespace oblast::exam {

std::optional<std::string> PythonScriptOf(const pascal::Program& program);
std::optional<std::string> CppProgramOf(const pascal::Program& program);

// A condition's compiled Pascal tree in Python's words, fully bracketed.
std::optional<std::string> PythonConditionOf(const pascal::Program& program, std::size_t condition);

}  // namespace oblast::exam
