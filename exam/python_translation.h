#pragma once

// The exam's Pascal program written again in Python, as the practice books print it beside the
// Pascal one: the reads as `input()`, each `if` with its condition in Python's words, `write`
// and `writeln` as `print`. A plain walk over the compiled program; nullopt for what the
// exam's programs never hold (assignments, numbers written).

#include <optional>
#include <string>

#include "pascal/program.h"

namespace oblast::exam {

std::optional<std::string> PythonScriptOf(const pascal::Program& program);

// A condition's compiled Pascal tree in Python's words, fully bracketed.
std::optional<std::string> PythonConditionOf(const pascal::Program& program, std::size_t condition);

}  // namespace oblast::exam
