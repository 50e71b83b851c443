#pragma once

// The student's language: the one place where a condition is read in the language the student
// writes. A new language is a new case of Language and of the switch in ReadStudentCondition
// (core/language.cpp); every front end and command reads conditions through it.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "drill/task.h"
#include "drill/verdict.h"
#include "exam/table.h"
#include "explain/point_explain.h"

namespace oblast::pascal {
struct CompileResult;
}  // namespace oblast::pascal

namespace oblast::core {

enum class Language : std::uint8_t { pascal, python, cpp };

// "pascal", "python", "cpp"; nullopt for any other name.
std::optional<Language> LanguageNamed(std::string_view name);
std::string_view LanguageName(Language language);
// The language's name as the program's Russian texts write it: "Паскаль", "Python", "C++".
std::string_view LanguageTitle(Language language);
// A program file's language by its name: .py is Python; .cpp, .cc, .cxx are C++; else nullopt.
std::optional<Language> LanguageOfFile(std::string_view path);

// A fault where the language's compiler or interpreter stops before running.
struct StudentError {
  int line = 1;
  int column = 1;  // in characters
  std::string message;  // Russian
};

// What the program with the condition does at a point: answers, or stops. `code` names the stop
// as the language does (Pascal's run-time error number, Python's exception name).
struct StudentAnswer {
  enum class Kind : std::uint8_t { No = 0, Yes = 1, Stops = 2 };
  Kind kind = Kind::No;
  std::string code;
  std::string message;  // Russian
};

class StudentCondition {
 public:
  virtual ~StudentCondition() = default;
  virtual StudentAnswer At(double x, double y) const = 0;
  // out[i * xs.size() + j]: the StudentAnswer::Kind at (xs[j], ys[i]).
  virtual void Grid(std::span<const double> xs, std::span<const double> ys,
                    std::span<std::uint8_t> out) const = 0;
};

struct StudentReading {
  std::shared_ptr<const StudentCondition> condition;  // null when it does not compile
  std::optional<StudentError> error;
  // Where a condition that compiles is read otherwise than it seems (Pascal's and C++'s notes).
  std::vector<StudentError> notes;
};

// The condition of `if` as the language reads it.
StudentReading ReadStudentCondition(Language language, std::string_view text);
// Pascal's reading already compiled, in the same form.
StudentReading StudentReadingOf(const pascal::CompileResult& compiled);

// The exam's whole program in the language run with the input X Y typed: what it writes, or the
// run-time record it stops with, or the fault where the language refuses it.
struct ProgramRun {
  std::optional<StudentError> error;
  bool stops = false;
  std::string code;     // stops: Pascal's run-time error number, CPython's exception, SIGFPE
  std::string message;  // stops: Russian
  std::string output;   // everything written
};
ProgramRun RunExamProgram(Language language, std::string_view text, double x, double y);

// The exam's whole program in the language read for the table (its conditions as written, run
// at points), or the fault where the language refuses it.
struct TableReading {
  std::unique_ptr<exam::TableProgram> program;
  std::optional<StudentError> error;
};
TableReading ReadTableProgram(Language language, std::string_view text);

// The condition at (x, y) part by part as the language's program runs it (the point explained):
// its compile fault, or its comparisons and logical parts, and its answer or where it stops.
Reading ExplainInLanguage(Language language, std::string_view condition, double x, double y);

// The condition as the drill's verdict reads it, in exact arithmetic and at doubles; null, with
// the language's error, when it does not compile.
struct StudentRegion {
  std::shared_ptr<const drill::Membership> region;
  std::optional<StudentError> error;
};
StudentRegion StudentRegionOf(Language language, std::string_view condition);

// The drill's verdict on a condition in the language against the task's (Pascal) answer; the
// task's answer must compile.
drill::Verdict JudgeInLanguage(Language language, std::string_view condition,
                               const drill::Task& task);
// The same against an answer given as text (compare --target).
drill::Verdict CompareInLanguage(Language language, const std::string& target,
                                 const std::string& condition, const drill::ProbeShape& shape);

// What the student's program stops with at a `runtime` counterexample, in its language's terms:
// Pascal's run-time error number, the exception CPython raises there, or C++'s SIGFPE; with the
// Russian message.
struct RuntimeRecord {
  std::string code;
  std::string message;
};
RuntimeRecord RuntimeAt(Language language, const std::string& condition,
                        const drill::Counterexample& example);

}  // namespace oblast::core
