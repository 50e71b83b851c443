#pragma once

// The exam's program in Python as CPython runs it: a script that reads x and y
// (`x = float(input())` twice, or `x, y = map(float, input().split())`), decides by nested
// `if`/`elif`/`else` (blocks by indentation) and prints. Standard library only.

#include <memory>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// The script's conditions (each `if` and `elif`, in the order written) as the student wrote them.
std::vector<std::string> ConditionTexts(const Script& script);

// What a condition answered on the way to the output.
enum class Checked : std::uint8_t { NotChecked = 0, False = 1, True = 2, Stopped = 3 };

// The script run with x and y typed as the student types them (one line, or two for two input()).
// checked[i], where given, says what condition i (as ConditionTexts counts) answered.
Outcome RunScript(const Script& script, double x, double y, std::span<Checked> checked = {});

// True when every condition sees x and y exactly as typed: the script reads them first, x then
// y, and reads nothing else. Then RunScriptWithAnswers may be given the conditions' answers
// computed elsewhere (in exact arithmetic, say).
bool DirectInput(const Script& script);
// As RunScript, with answers[i] standing for what condition i answers at (x, y): a condition
// that raises stops the script with its exception.
Outcome RunScriptWithAnswers(const Script& script, double x, double y,
                             std::span<const Answer> answers);

}  // namespace oblast::python
