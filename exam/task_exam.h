#pragma once

// The exam's part of a drill task: the field "exam" of a task file (kept by the drill's loader as
// JSON text in Task::examJson) read here, and the program a task poses: its own, else the bank's.

#include <optional>
#include <string>
#include <vector>

#include "drill/task.h"
#include "exam/regions.h"

namespace oblast::exam {

struct TaskExam {
  std::string program;               // the wrong program as the exam prints it; may be empty
  std::vector<LetterPlace> letters;  // where the paper puts the regions' letters
};

// The task's "exam" object; empty when the task has none. fileName only names the file in
// messages. Throws drill::TaskFileError with one Russian sentence naming the file, the task and
// the field ("поле «exam.letters», место 2, поле «x»: …").
std::optional<TaskExam> ReadTaskExam(const drill::Task& task, const std::string& fileName);

// The program and letter places the exam poses on a task: the task file's own "exam.program"
// first, else the bank's wrong program for the task's id; empty program when neither has one.
// Throws as ReadTaskExam.
TaskExam TaskExamOf(const drill::Task& task, const std::string& fileName);

}  // namespace oblast::exam
