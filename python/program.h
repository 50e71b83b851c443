#pragma once

// The exam's program in Python as CPython runs it: a script that reads x and y
// (`x = float(input())` twice, or `x, y = map(float, input().split())`), decides by nested
// `if`/`elif`/`else` (blocks by indentation) and prints. Standard library only.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "python/python.h"

namespace oblast::python {

// What the script does with the input: the text it prints, or the exception it stops with (the
// text printed before it kept).
struct Outcome {
  std::string text;
  Exception exception = Exception::None;
  std::string message;
};

class Script;

struct ScriptResult {
  std::shared_ptr<const Script> script;  // null when CPython refuses it
  std::optional<CompileError> error;
};

ScriptResult CompileScript(std::string_view text);

// The script run with x and y typed as the student types them (one line, or two for two input()).
Outcome RunScript(const Script& script, double x, double y);

}  // namespace oblast::python
