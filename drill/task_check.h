#pragma once

// A task checked when it is opened: what would mislead a teacher or a student later, found
// while the teacher can still mend the file. Every front end that opens a task (the window,
// the command line, the page) shows these findings as they are.

#include <optional>
#include <string>
#include <vector>

#include "drill/task.h"
#include "pascal/pascal.h"

namespace oblast::drill {

// A function line that Pascal refuses as a real expression of its variable: the line trimmed,
// the column of the fault in the line as typed (in characters, from 1) and Pascal's message.
// Nothing for a line that compiles or is blank.
struct FunctionLineFault {
  std::string text;
  int column = 1;
  std::string message;
};
std::optional<FunctionLineFault> FaultOfFunctionLine(const std::string& typed);

struct TaskFinding {
  enum class Kind {
    FunctionLine,       // a line of "funcs" that does not compile: no graph, an error box
    AnswerStops,        // the answer stops with a run-time error somewhere in the square
    NoRegion,           // the answer holds nowhere in the square
    NoDecimalBoundary,  // a boundary of the answer passes through no point of short decimals
  };
  Kind kind = Kind::FunctionLine;
  bool warning = false;  // a remark rather than a fault: the task is sound, but take a look
  // The whole sentence in Russian: the task, the field, what is wrong and what to do.
  std::string message;
};

// Every finding of a task, faults first. The answer must compile (as every loaded task's does).
std::vector<TaskFinding> CheckTask(const Task& task);

// The plainest point of short decimals in the square -range..range where the compiled answer
// stops, or nothing: what CheckTask reports, and compare's note, which has no task file.
struct AnswerStop {
  std::string xText, yText;  // "0.5", "-1"
  pascal::RuntimeError error = pascal::RuntimeError::None;
};
std::optional<AnswerStop> FirstStopOfAnswer(const std::string& answer, int range);

// compare's note about an answer that stops: "ответ задачи останавливается ...".
std::string AnswerStopNote(const AnswerStop& stop);

}  // namespace oblast::drill
