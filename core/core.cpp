/*
 * Turns the window's inputs into a plot state and a build pass, and keeps the pass's error boxes
 * as texts instead of showing them. It also checks function lines and task files and words their
 * faults for the student in Russian. It explains a point by the engine's own evaluation and by a
 * language reading, and finds their first difference. StateFor and Build set the field size and
 * the same bound for x and y in the same way. Draw and WorksheetOf start from a fresh StateFor,
 * and the exam's regions and map are drawn from the same fields.
 */
#include "core/core.h"

#include <utility>

#include "core/fill_recolour.h"
#include "core/pascal_picture.h"
#include "drill/task_check.h"
#include "engine/calc_tree.h"
#include "engine/errors.h"
#include "exam/table.h"
#include "plot/function_line.h"
#include "plot/pass_stop.h"
#include "plot/quiet_host.h"
#include "plot/region_fill.h"
#include "plot/view_choices.h"

namespace oblast::core {

namespace {

// Hosts a pass that nobody watches, keeping the boxes' texts.
class KeepingHost : public plot::QuietHost {
 public:
  explicit KeepingHost(std::vector<std::string>& messages) : messages_(messages) {}
  // Only the error boxes are overridden; every other host call behaves as in QuietHost.
  void ErrorBox(const std::string& text) override { messages_.push_back(text); }

 private:
  // A reference: the vector must outlive the host, and messages are appended to it, never cleared.
  std::vector<std::string>& messages_;
};

}  // namespace

// at() throws std::out_of_range when sizeItem is outside kFieldSizes.
int Inputs::Size() const {
  return plot::kFieldSizes.at(static_cast<std::size_t>(sizeItem));
}

int Inputs::Range() const {
  return plot::RangeOfScalePosition(scalePosition);
}

// The default lines are joined by newlines with none after the last.
plot::FieldTexts Inputs::DefaultTexts() {
  plot::FieldTexts texts;
  for (std::string_view line : plot::kDefaultFuncLines) {
    if (!texts.functionList.empty()) texts.functionList += '\n';
    texts.functionList += line;
  }
  texts.condition = plot::kDefaultCondition;
  return texts;
}

// The condition is left empty for the student; a task size or range that the choices lack falls
// back to the default item instead of failing.
Inputs TaskInputs(const drill::Task& task) {
  Inputs inputs;
  inputs.texts.functionList.clear();
  for (const std::string& line : task.funcs) {
    if (!inputs.texts.functionList.empty()) inputs.texts.functionList += '\n';
    inputs.texts.functionList += line;
  }
  inputs.texts.condition.clear();
  inputs.sizeItem = plot::SizeItemOf(task.size).value_or(plot::kDefaultSizeItem);
  inputs.scalePosition = plot::ScalePositionOf(task.range).value_or(plot::kDefaultScalePosition);
  return inputs;
}

plot::PlotState StateFor(const Inputs& inputs) {
  plot::PlotState state;
  plot::ApplyFieldSize(state, inputs.sizeItem);
  state.XMin = plot::ScaleBoundForPosition(inputs.scalePosition);
  state.YMin = state.XMin;
  return state;
}

// Size and scale are reapplied on every call, so a state left by earlier inputs is brought in line
// with these.
plot::PassEnd Build(const Inputs& inputs, plot::PlotState& state, plot::BuildHost& host) {
  plot::ApplyFieldSize(state, inputs.sizeItem);
  state.XMin = plot::ScaleBoundForPosition(inputs.scalePosition);
  state.YMin = state.XMin;
  return plot::BuildPicture(state, plot::InputsFromFields(inputs.texts), host);
}

plot::PassEnd Build(const Inputs& inputs, plot::PlotState& state, std::vector<std::string>& messages) {
  KeepingHost host(messages);
  return Build(inputs, state, host);
}

Drawn Draw(const Inputs& inputs) {
  Drawn drawn;
  plot::PlotState state = StateFor(inputs);
  // The pass's end is dropped; only the picture and the kept messages are returned.
  Build(inputs, state, drawn.messages);
  drawn.picture = std::move(state.PicBmp);
  return drawn;
}

std::vector<FunctionFault> FunctionFaults(std::string_view functionList) {
  std::vector<FunctionFault> faults;
  int number = 0;
  // Lines are numbered from 1 in the order InputsFromFields returns them.
  for (const std::string& typed : plot::InputsFromFields(functionList, {}).funcLines) {
    ++number;
    if (auto fault = drill::FaultOfFunctionLine(typed)) {
      faults.push_back({number, std::move(fault->text), fault->column, std::move(fault->message)});
    }
  }
  return faults;
}

// For example, (3, 7) gives "строка 3, столбец 7".
std::string PlaceText(int line, int column) {
  return "строка " + std::to_string(line) + ", столбец " + std::to_string(column);
}

std::string PascalNotice(const pascal::CompileError& error) {
  return StudentNotice(Language::pascal, {error.line, error.column, error.message});
}

std::string TaskFileFindings(std::string_view fileName, const std::vector<drill::Task>& tasks) {
  std::string text;
  for (const drill::Task& task : tasks) {
    for (const drill::TaskFinding& finding : drill::CheckTask(task)) {
      text += "\n\n" + finding.message;
    }
  }
  // With no findings the result stays empty, so a caller can test for it; otherwise each finding
  // follows a blank line.
  if (text.empty()) return text;
  return "Файл «" + std::string(fileName) + "» открыт, но в нём стоит исправить:" + text;
}

// Only the first fault is spelled out; with three faults the sentence names the first and ends
// "Ещё функций с ошибкой: 2."
std::string FunctionFaultSentence(const std::vector<FunctionFault>& faults) {
  if (faults.empty()) return {};
  const FunctionFault& first = faults.front();
  std::string text = "Паскаль: функция «" + first.text + "» (список функций, " +
                     PlaceText(first.line, first.column) + "): " + first.message;
  if (faults.size() > 1) {
    text += " Ещё функций с ошибкой: " + std::to_string(faults.size() - 1) + ".";
  }
  return text;
}

PascalReading ReadInPascal(const plot::FieldTexts& texts) {
  PascalReading reading;
  // A condition blank after trimming is not compiled, and reading.condition keeps its default.
  reading.conditionBlank = engine::TrimText(texts.condition).empty();
  if (!reading.conditionBlank) reading.condition = CompileCondition(texts.condition);
  reading.functions = FunctionFaults(texts.functionList);
  return reading;
}

pascal::CompileResult CompileCondition(std::string_view condition) {
  return pascal::CompileCondition(condition);
}

// The engine's side takes the point as Real6 and the language's side as doubles, so each reading
// sees the point in its own number type.
PointExplained ExplainPoint(std::string_view condition, engine::Real6 x, engine::Real6 y, double pascalX,
                            double pascalY, Language language) {
  PointExplained explained;
  explained.own = ExplainOwn(condition, x, y);
  explained.pascal = ExplainInLanguage(language, condition, pascalX, pascalY);
  explained.difference = FirstDifference(explained.own, explained.pascal);
  return explained;
}

// Rounds both doubles into Real6 through FromExtended and leaves the language to its default.
PointExplained ExplainPoint(std::string_view condition, double x, double y) {
  return ExplainPoint(condition, engine::Real6::FromExtended(x), engine::Real6::FromExtended(y), x, y);
}

drill::Verdict JudgeDrill(std::string_view condition, const drill::Task& task) {
  // The task's answer goes first and the typed condition second.
  return drill::CompareConditions(task.answer, std::string(condition),
                                  {task.range, task.funcs, {}});
}

exam::RegionMap ExamRegions(const Inputs& inputs, const std::vector<exam::LetterPlace>& letters) {
  return exam::RegionMap(plot::InputsFromFields(inputs.texts).funcLines, inputs.Range(), 1000, letters);
}

plot::Picture ExamMap(const plot::Picture& built, const std::vector<exam::OutputClass>& classes) {
  const auto width = static_cast<std::size_t>(built.Width());
  plot::Picture map;
  // classes is read row by row as i * width + j, so a non-empty list needs an entry for every
  // pixel the callback visits, or at() throws; an empty list makes those pixels white.
  RecolourFill(built, map, [&](int i, int j, std::uint32_t) {
    if (classes.empty()) return plot::kWhite;
    return exam::kMapColours[static_cast<int>(classes.at(i * width + j))];
  });
  return map;
}

// A fresh state from StateFor, so the worksheet does not depend on any picture built before.
Worksheet WorksheetOf(const Inputs& inputs, const WorksheetDetail& detail) {
  return PrepareWorksheet(StateFor(inputs), plot::InputsFromFields(inputs.texts), detail);
}

}  // namespace oblast::core
