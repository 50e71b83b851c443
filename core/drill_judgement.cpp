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

namespace {

// The drill over the picture, the student's region read (null with its fault) in `language`.
DrillJudgement Judge(const drill::Task& task, const std::string& condition, Language language,
                     const drill::TMembership* studentRegion,
                     const std::optional<StudentError>& fault, const PlotState& picture) {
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
  if (!studentRegion) {
    const StudentError error = fault.value_or(StudentError{});
    judgement.kind = DrillJudgement::Kind::CompileError;
    judgement.verdict = drill::RefusedVerdict(error.line, error.column, error.message);
    judgement.headline = "Неверно: условие не компилируется (" +
                         PlaceText(error.line, error.column) + "): " + error.message;
    return judgement;
  }
  if (!answer.expression) throw std::invalid_argument("the task's answer does not compile");
  const drill::TConditionMembership answerRegion(answer.expression);
  judgement.verdict = drill::CompareRegions(
      answerRegion, *studentRegion,
      drill::ShapeForTexts({task.range, task.funcs, {}}, task.answer, condition));
  if (judgement.verdict.kind == drill::Verdict::Kind::Correct) {
    judgement.kind = DrillJudgement::Kind::Correct;
    judgement.headline = "Верно!";
    return judgement;
  }
  judgement.kind = DrillJudgement::Kind::Wrong;
  // The point, then in words what each says there and what the compiled program prints.
  const drill::Counterexample& first = judgement.verdict.examples.front();
  judgement.headline = "Неверно: " + drill::DescribeCounterexample(first);
  judgement.detail = drill::CounterexampleSentence(first, answerRegion, *studentRegion);
  // The words of a stop are Pascal's: another language stops as it does.
  if (first.kind == drill::Counterexample::Kind::Runtime && language != Language::pascal) {
    const std::string pascalStop = pascal::RuntimeMessage(first.error);
    const std::string stop = RuntimeAt(language, condition, first).message;
    for (std::string* text : {&judgement.headline, &judgement.detail}) {
      if (const std::size_t at = text->rfind(pascalStop); at != std::string::npos) {
        text->replace(at, pascalStop.size(), stop);
      }
    }
  }
  const double k = picture.OriginX / -picture.XMin.Value();
  judgement.markX = picture.OriginX + first.x * k + 0.5;
  judgement.markY = picture.OriginY - first.y * k + 0.5;
  judgement.caption = drill::TwoDecimalCaption(first);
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
                            const pascal::CompileResult& compiled, const PlotState& picture) {
  if (!compiled.expression) {
    const pascal::CompileError e = compiled.error.value_or(pascal::CompileError{});
    DrillJudgement judged = Judge(task, condition, Language::pascal, nullptr,
                                  StudentError{e.line, e.column, e.message}, picture);
    // Pascal's error whole, its code too.
    if (judged.kind == DrillJudgement::Kind::CompileError) judged.verdict.error = e;
    return judged;
  }
  const drill::TConditionMembership region(compiled.expression);
  return Judge(task, condition, Language::pascal, &region, std::nullopt, picture);
}

DrillJudgement JudgeDrillAt(const drill::Task& task, const std::string& condition,
                            Language language, const PlotState& picture) {
  const StudentRegion read = TrimText(condition).empty() ? StudentRegion{}
                                                          : RegionInLanguage(language, condition);
  return Judge(task, condition, language, read.region.get(), read.error, picture);
}

}  // namespace oblast::core
