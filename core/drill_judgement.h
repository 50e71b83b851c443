#pragma once

// The drill after a Build with a task under way: the verdict and everything a front end shows of
// it (the strip's words, the counterexample's ring and caption, the task's region hatched and the
// differences tinted), as values at the built picture's pixels.

#include <cstdint>
#include <string>
#include <vector>

#include "core/colours.h"
#include "core/language.h"
#include "drill/task.h"
#include "drill/verdict.h"
#include "pascal/pascal.h"
#include "plot/plot_state.h"

namespace oblast::core {

// A pixel where the condition's region and the task's differ.
enum class DrillTint : std::uint8_t {
  None = 0,
  Missing = 1,  // in the task's region, not in the condition's (or the program stops there)
  Extra = 2,    // in the condition's region, not in the task's (or the program stops there)
};

struct DrillJudgement {
  enum class Kind : std::uint8_t { Blank, CompileError, Correct, Wrong };
  Kind kind = Kind::Blank;
  drill::Verdict verdict;  // for CompileError, Correct and Wrong
  // The strip's words: "Запишите условие и нажмите «Построить»", "Верно!", "Неверно: точка (0,5;
  // 1) принадлежит области, а условие её не включает", "Неверно: условие не компилируется
  // (строка 1, столбец 4): …".
  std::string headline;
  // Wrong: what the answer and the condition say at the point and what the compiled program
  // prints there.
  std::string detail;
  // Wrong: the first counterexample, ringed at this pixel of the picture (centre, in pixels from
  // the top left corner), with its caption "(0,3; −1,25)".
  double markX = 0;
  double markY = 0;
  std::string caption;
  // One entry a pixel of the picture, row by row: on a hatch line inside the task's region
  // (empty when the task's answer does not compile), and the tints after a wrong answer (empty
  // otherwise).
  int size = 0;
  std::vector<std::uint8_t> hatch;
  std::vector<DrillTint> tint;

  // The whole sentence: the headline, and the detail in brackets after it.
  std::string Sentence() const;
};

// Judges `condition` against the task over the picture as built (its size, range and origin).
// `compiled` is the condition as the session has already compiled it (CompileCondition); it is
// not compiled again.
DrillJudgement JudgeDrillAt(const drill::Task& task, const std::string& condition,
                            const pascal::CompileResult& compiled, const plot::PlotState& picture);
// The same for a condition in the student's language (Python, C++ or Pascal), read here; the
// error, the counterexample and the run-time words are the language's.
DrillJudgement JudgeDrillAt(const drill::Task& task, const std::string& condition,
                            Language language, const plot::PlotState& picture);

}  // namespace oblast::core
