/*
 * Judges a drill condition against a task's answer at a built picture's pixels and turns the
 * verdict into what a front end shows. Both JudgeDrillAt overloads reduce their input to a
 * membership (null when the condition does not compile) plus an optional error, and JudgeRegionAt
 * does the rest. JudgeRegionAt always computes the task's hatch first, then returns early for a
 * blank condition, a compile error or a correct answer. Only a wrong answer gets the ring, the
 * caption and the per-pixel tints.
 */
#include "core/drill_judgement.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "core/core.h"
#include "core/task_worksheet.h"
#include "engine/calc_tree.h"

namespace oblast::core {

namespace {

// Byte values of the answer kinds, used to compare entries of the rasters that drill::AnswerRaster
// returns.
constexpr auto kYes = static_cast<std::uint8_t>(pascal::Answer::Kind::Yes);
constexpr auto kRuntime = static_cast<std::uint8_t>(pascal::Answer::Kind::Runtime);

}  // namespace

std::string DrillJudgement::Sentence() const {
  // For example, a headline of "Верно!" with an empty detail gives "Верно!" alone, with no empty
  // brackets.
  return detail.empty() ? headline : headline + " (" + detail + ")";
}

namespace {

// The student's region as read (null when it does not compile, with its error).
DrillJudgement JudgeRegionAt(const drill::Task& task, const std::string& condition,
                             Language language, const drill::Membership* studentRegion,
                             const std::optional<StudentError>& error, const plot::PlotState& picture) {
  DrillJudgement judgement;
  const int size = picture.FieldSize;
  // The range is read back from the picture's left edge, since the picture spans -range..range; an
  // XMin of -5 gives 5.
  const int range = static_cast<int>(std::lround(-picture.XMin.Value()));
  judgement.size = size;

  // The task's region at the picture's own pixels and scale, hatched.
  const pascal::CompileResult answer = pascal::CompileCondition(task.answer);
  std::vector<std::uint8_t> target;
  // The hatch is built before any early return, so a blank or uncompiled condition still shows the
  // task's region hatched.
  if (answer.expression && size > 0) {
    target = drill::AnswerRaster(drill::PascalMembership(answer.expression), size, range);
    judgement.hatch.assign(target.size(), 0);
    for (int i = 0; i < size; ++i) {
      for (int j = 0; j < size; ++j) {
        const std::size_t k = static_cast<std::size_t>(i) * size + j;
        // Pixels are stored row by row (k = i * size + j). A pixel is marked only if it is inside
        // the answer and OnHatchLine picks it.
        judgement.hatch[k] = target[k] == kYes && OnHatchLine(i, j) ? 1 : 0;
      }
    }
  }

  if (engine::TrimText(condition).empty()) {
    judgement.headline = "Запишите условие и нажмите «Построить»";
    return judgement;
  }
  if (studentRegion == nullptr) {
    const StudentError fault = error.value_or(StudentError{});
    judgement.kind = DrillJudgement::Kind::CompileError;
    judgement.verdict.kind = drill::Verdict::Kind::CompileError;
    judgement.verdict.error = pascal::CompileError{fault.line, fault.column, fault.message};
    judgement.headline = "Неверно: условие не компилируется (" +
                         PlaceText(fault.line, fault.column) + "): " + fault.message;
    return judgement;
  }
  // This check comes only after the blank and compile-error returns, so a student's blank or
  // faulty condition is reported even for a task whose answer does not compile.
  if (!answer.expression) throw std::invalid_argument("the task's answer does not compile");
  const drill::PascalMembership answerRegion(answer.expression);
  judgement.verdict =
      drill::CompareRegions(answerRegion, *studentRegion, drill::ShapeForTexts({task.range, task.funcs, {}}, task.answer, condition));
  if (judgement.verdict.kind == drill::Verdict::Kind::Correct) {
    judgement.kind = DrillJudgement::Kind::Correct;
    judgement.headline = "Верно!";
    return judgement;
  }
  judgement.kind = DrillJudgement::Kind::Wrong;
  // The point, then in words what each says there and what the compiled program prints.
  const drill::Counterexample& first = judgement.verdict.examples.front();
  // Where the program stops, the language's own words (Pascal's error, CPython's exception, SIGFPE).
  const std::string stops =
      language != Language::pascal &&
              (first.kind == drill::Counterexample::Kind::Runtime ||
               studentRegion->At(first.x, first.y).kind == pascal::Answer::Kind::Runtime)
          ? RuntimeAt(language, condition, first).message
          : std::string();
  judgement.headline = "Неверно: " + drill::DescribeCounterexample(first, stops);
  judgement.detail = drill::CounterexampleSentence(first, answerRegion, *studentRegion, stops);
  // k is pixels per unit. With OriginX 100 and XMin -5, k = 20, so the point (0.5; 1) is marked at
  // 110.5 across and 80.5 down. The half pixel matches the header's "centre" of the pixel.
  const double k = picture.OriginX / -picture.XMin.Value();
  judgement.markX = picture.OriginX + first.x * k + 0.5;
  judgement.markY = picture.OriginY - first.y * k + 0.5;
  judgement.caption = drill::TwoDecimalCaption(first);
  // By this point the answer has compiled, so the target raster is empty only when the picture's
  // size is not positive, and then no tints are made.
  if (target.empty()) return judgement;
  const std::vector<std::uint8_t> mine = drill::AnswerRaster(*studentRegion, size, range);
  judgement.tint.assign(mine.size(), DrillTint::None);
  for (std::size_t k2 = 0; k2 < mine.size(); ++k2) {
    const bool inTask = target[k2] == kYes;
    const bool inMine = mine[k2] == kYes;
    // A pixel where the condition stops the program is wrong either way.
    if (inTask && (!inMine || mine[k2] == kRuntime)) judgement.tint[k2] = DrillTint::Missing;
    if (!inTask && (inMine || mine[k2] == kRuntime)) judgement.tint[k2] = DrillTint::Extra;
  }
  return judgement;
}

}  // namespace

DrillJudgement JudgeDrillAt(const drill::Task& task, const std::string& condition,
                            const pascal::CompileResult& compiled, const plot::PlotState& picture) {
  std::optional<StudentError> error;
  // Copies Pascal's compile error into the language-neutral form that JudgeRegionAt reads.
  if (compiled.error) error = StudentError{compiled.error->line, compiled.error->column,
                                           compiled.error->message};
  std::unique_ptr<drill::PascalMembership> region;
  // The membership lives only for this call. It stays null when there is no expression, which
  // JudgeRegionAt reads as a compile error.
  if (compiled.expression) region = std::make_unique<drill::PascalMembership>(compiled.expression);
  return JudgeRegionAt(task, condition, Language::pascal, region.get(), error, picture);
}

DrillJudgement JudgeDrillAt(const drill::Task& task, const std::string& condition,
                            Language language, const plot::PlotState& picture) {
  // The condition is read in the student's language, so the region, the error and any run-time
  // words all come from that language.
  const StudentRegion read = StudentRegionOf(language, condition);
  return JudgeRegionAt(task, condition, language, read.region.get(), read.error, picture);
}

}  // namespace oblast::core
