#pragma once

// The exam's sheet: the program a task poses, the map's legend, the regions' letters at the
// picture's pixels, and the whole program judged, as values for every front end. The map itself
// is ExamMap and the regions ExamRegions (core/core.h); the table, the proposed point and the
// program's run are exam/'s, named through this header.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/language.h"
#include "drill/task.h"
#include "drill/verdict.h"
#include "exam/output_class.h"
#include "exam/regions.h"
#include "exam/table.h"
#include "exam/task_exam.h"

namespace oblast::core {

// The program and letter places the exam poses on a task: the task file's own, else the bank's
// wrong program for its id; a task whose "exam" object is faulty (its fault was shown when the
// file was opened) poses only the bank's program. Empty program: the task poses none.
exam::TaskExam PosedExam(const drill::Task& task);

// A task's Pascal program as the language writes it (Pascal's text as it stands); nullopt where
// the program does not compile or holds what the translation never meets.
std::optional<std::string> ExamProgramIn(Language language, std::string_view pascalText);

// A point the student offers, judged as exam::CheckPoint judges a Pascal program: the program in
// the language read at the typed numbers as the verdict reads it (its conditions in exact
// arithmetic where they see x and y as typed), against the target in exact arithmetic; where the
// program run at the doubles does otherwise, the sentence says it is only the rounding.
exam::PointCheck CheckPointIn(Language language, std::string_view programText,
                              const pascal::CompiledExpression& target, const exact::Rational& x,
                              const exact::Rational& y);
// The same against a target in any language, as StudentRegionOf reads it.
exam::PointCheck CheckPointIn(Language language, std::string_view programText,
                              const drill::Membership& target, const exact::Rational& x,
                              const exact::Rational& y);

// Writes `program` into the task's file as the exam program it poses (the file's other fields and
// tasks stay; the file is replaced only once the new text is written whole). Throws
// drill::TaskFileError with one Russian sentence, also for a task read from no file.
void SaveExamProgram(const drill::Task& task, const std::string& program);

// The map's legend: each output class's colour (0x00RRGGBB) and its Russian name, in the
// classes' order.
struct LegendEntry {
  std::uint32_t colour = 0;
  std::string name;
};
std::vector<LegendEntry> ExamLegend();

// The regions' letters at the picture's pixels (centre of the letter, from the top left corner)
// for a square picture of `size` pixels showing -range..range.
struct LetterAt {
  std::string letter;
  double column = 0;
  double row = 0;
};
std::vector<LetterAt> LettersAt(const exam::RegionMap& regions, int size, double range);

// "программа выводит 'принодлежит' — в тексте ошибка": an output that is neither answer.
std::string MisspeltOutput(std::string_view text);

// The whole program's counterexamples in words, one a line: "(0,3; 1): программа выведет
// 'не принадлежит', а точка принадлежит области", "— в тексте ошибка" after a misspelt output.
std::vector<std::string> ExamCounterexampleLines(const exam::Program& program,
                                                 const pascal::CompiledExpression& target,
                                                 const exam::Verdict& verdict);

// The point a student proposes where the program (in its language) errs, judged at the numbers
// as typed ("1,7", "-0.25") against the target condition (the task's answer, or the condition on
// the picture) by CheckPointIn: `fails` when the program answers wrongly there; the sentence says
// so, with a misspelt output named, or why nothing could be judged (the program or the target
// does not compile, the target is blank, a number is not one).
struct ProposedPoint {
  bool judged = false;
  bool fails = false;
  std::string message;
};
ProposedPoint JudgeProposedPoint(Language language, std::string_view programText,
                                 std::string_view target, std::string_view xText,
                                 std::string_view yText);

// The drill's verdict on an exam program in the language (its text) against a task's answer,
// over the task's square and graphs: the program's compile fault as the verdict's compile error,
// or right or wrong with its counterexamples. A task whose answer does not compile throws
// std::invalid_argument.
drill::Verdict JudgeExamProgram(Language language, std::string_view programText,
                                const drill::Task& task);

// What the program stops with at a `runtime` counterexample of JudgeExamProgram, in its
// language's terms (Pascal's run-time error, CPython's exception, SIGFPE), with the Russian
// message.
RuntimeRecord ProgramRuntimeAt(Language language, std::string_view programText,
                               const drill::Counterexample& example);

}  // namespace oblast::core
