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

constexpr auto kYes = static_cast<std::uint8_t>(pascal::Answer::Kind::Yes);
constexpr auto kRuntime = static_cast<std::uint8_t>(pascal::Answer::Kind::Runtime);

}  // namespace

std::string DrillJudgement::Sentence() const {
  return detail.empty() ? headline : headline + " (" + detail + ")";
}

DrillJudgement JudgeDrillAt(const drill::Task& task, const std::string& condition,
                            const pascal::CompileResult& compiled, const PlotState& picture) {
  DrillJudgement judgement;
  const int size = picture.FieldSize;
  const int range = static_cast<int>(std::lround(-picture.XMin.Value()));
  judgement.size = size;

  // The task's region at the picture's own pixels and scale, hatched.
  const pascal::CompileResult answer = pascal::CompileCondition(task.answer);
  std::vector<std::uint8_t> target;
  if (answer.expression && size > 0) {
    target = drill::AnswerRaster(drill::TConditionMembership(answer.expression), size, range);
    judgement.hatch.assign(target.size(), 0);
    for (int i = 0; i < size; ++i) {
      for (int j = 0; j < size; ++j) {
        const std::size_t k = static_cast<std::size_t>(i) * size + j;
        judgement.hatch[k] = target[k] == kYes && OnHatchLine(i, j) ? 1 : 0;
      }
    }
  }

  if (TrimText(condition).empty()) {
    judgement.headline = "Запишите условие и нажмите «Построить»";
    return judgement;
  }
  if (!compiled.expression) {
    const pascal::CompileError error = compiled.error.value_or(pascal::CompileError{});
    judgement.kind = DrillJudgement::Kind::CompileError;
    judgement.verdict.kind = drill::Verdict::Kind::CompileError;
    judgement.verdict.error = error;
    judgement.headline = "Неверно: условие не компилируется (" +
                         PlaceText(error.line, error.column) + "): " + error.message;
    return judgement;
  }
  if (!answer.expression) throw std::invalid_argument("the task's answer does not compile");
  const drill::TConditionMembership answerRegion(answer.expression);
  const drill::TConditionMembership studentRegion(compiled.expression);
  judgement.verdict =
      drill::CompareRegions(answerRegion, studentRegion, drill::ShapeForTexts({task.range, task.funcs, {}}, task.answer, condition));
  if (judgement.verdict.kind == drill::Verdict::Kind::Correct) {
    judgement.kind = DrillJudgement::Kind::Correct;
    judgement.headline = "Верно!";
    return judgement;
  }
  judgement.kind = DrillJudgement::Kind::Wrong;
  // The point, then in words what each says there and what the compiled program prints.
  const drill::Counterexample& first = judgement.verdict.examples.front();
  judgement.headline = "Неверно: " + drill::DescribeCounterexample(first);
  judgement.detail = drill::CounterexampleSentence(first, answerRegion, studentRegion);
  const double k = picture.OriginX / -picture.XMin.Value();
  judgement.markX = picture.OriginX + first.x * k + 0.5;
  judgement.markY = picture.OriginY - first.y * k + 0.5;
  judgement.caption = drill::TwoDecimalCaption(first);
  if (target.empty()) return judgement;
  const std::vector<std::uint8_t> mine = drill::AnswerRaster(studentRegion, size, range);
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

}  // namespace oblast::core
