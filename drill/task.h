#pragma once

// A drill task: a region bounded by the graphs of a few function lines, shown at a range, and the
// condition that describes it. Tasks come from JSON files (docs/task-format.md) or from the bank
// carried in the program.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "plot/view_choices.h"

namespace oblast::drill {

// The ranges of the scale bar and the sizes of the picture, as the window offers them.
inline constexpr auto kTaskRanges = plot::kRanges;
inline constexpr auto kTaskSizes = plot::kFieldSizes;
inline constexpr int kTaskFormatVersion = 1;

struct Task {
  std::string id;
  std::string title;
  std::string text;                // the statement, Russian
  std::vector<std::string> funcs;  // lines of the function list, in order
  int range = 5;                   // the square -range..range
  int size = 200;                  // the picture's side in pixels
  std::string answer;              // a condition that compiles in Pascal
  // Reserved for the exam's whole programs: the field "exam" of the task, kept as its JSON text
  // (empty when absent). The loader only checks that it is an object.
  std::string examJson;
  // The file the task was read from (empty: the bank, or a text parsed without a file); not a
  // field of the file.
  std::filesystem::path file;
};

// A file (or text) that is not a sound task file: what() is one Russian sentence naming the
// file, the place and the fault.
class TaskFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The tasks of a task file's text; fileName only names it in messages. Throws TaskFileError.
std::vector<Task> ParseTasks(std::string_view text, const std::string& fileName);
// Reads and parses a file (at most kMaxTaskFileBytes). Throws TaskFileError.
inline constexpr std::size_t kMaxTaskFileBytes = 4u << 20;
std::vector<Task> LoadTaskFile(const std::filesystem::path& path);

// The task file's text with the exam program of task `id` set to `program` ("exam.program", the
// "exam" object added when the task has none); every other field stays, in its order. The text
// must be a sound task file holding that task. Throws TaskFileError.
std::string WithExamProgram(std::string_view text, const std::string& fileName,
                            const std::string& id, const std::string& program);
// Writes the exam program of task `id` into its file: the new text goes to a temporary file
// beside it, which then replaces the file, so a failure at any step leaves the file as it was.
// Throws TaskFileError (what() names the file and the fault, and says the file is unchanged).
void SaveExamProgram(const std::filesystem::path& path, const std::string& id,
                     const std::string& program);

// The built-in tasks, in the bank's order; a file of the bank with a fault is left out.
const std::vector<Task>& Bank();
// The faults of the bank's files (TaskFileError's sentences), empty in a sound build.
const std::vector<std::string>& BankFaults();
// A built-in task by id, or null.
const Task* FindBankTask(std::string_view id);

}  // namespace oblast::drill
