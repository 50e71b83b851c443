#include "core/core.h"

#include <utility>

#include "core/fill_recolour.h"
#include "engine/calc_tree.h"
#include "engine/errors.h"
#include "exam/table.h"
#include "plot/defaults.h"
#include "plot/function_line.h"
#include "plot/pass_stop.h"
#include "plot/quiet_host.h"
#include "plot/region_fill.h"
#include "plot/view_choices.h"

namespace oblast::core {

namespace {

// Hosts a pass that nobody watches, keeping the boxes' texts.
class KeepingHost : public QuietHost {
 public:
  explicit KeepingHost(std::vector<std::string>& messages) : messages_(messages) {}
  void ErrorBox(const std::string& text) override { messages_.push_back(text); }

 private:
  std::vector<std::string>& messages_;
};

// Characters (code points) in the first `bytes` bytes of a UTF-8 text.
int CharsIn(std::string_view text, std::size_t bytes) {
  int chars = 0;
  for (std::size_t i = 0; i < bytes && i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++chars;
  }
  return chars;
}

}  // namespace

int Inputs::Size() const {
  return kFieldSizes.at(static_cast<std::size_t>(sizeItem));
}

int Inputs::Range() const {
  return RangeOfScalePosition(scalePosition);
}

FieldTexts Inputs::DefaultTexts() {
  FieldTexts texts;
  for (std::string_view line : kDefaultFuncLines) {
    if (!texts.functionList.empty()) texts.functionList += '\n';
    texts.functionList += line;
  }
  texts.condition = kDefaultCondition;
  return texts;
}

PlotState StateFor(const Inputs& inputs) {
  PlotState state;
  ApplyFieldSize(state, inputs.sizeItem);
  state.XMin = ScaleBoundForPosition(inputs.scalePosition);
  state.YMin = state.XMin;
  return state;
}

PassEnd Build(const Inputs& inputs, PlotState& state, BuildHost& host) {
  ApplyFieldSize(state, inputs.sizeItem);
  state.XMin = ScaleBoundForPosition(inputs.scalePosition);
  state.YMin = state.XMin;
  return BuildPicture(state, InputsFromFields(inputs.texts), host);
}

PassEnd Build(const Inputs& inputs, PlotState& state, std::vector<std::string>& messages) {
  KeepingHost host(messages);
  return Build(inputs, state, host);
}

Drawn Draw(const Inputs& inputs) {
  Drawn drawn;
  PlotState state = StateFor(inputs);
  Build(inputs, state, drawn.messages);
  drawn.picture = std::move(state.PicBmp);
  return drawn;
}

std::vector<FunctionFault> FunctionFaults(std::string_view functionList) {
  std::vector<FunctionFault> faults;
  int number = 0;
  for (const std::string& typed : InputsFromFields(functionList, {}).funcLines) {
    ++number;
    const FunctionLine line = ReadFunctionLine(typed);
    if (line.empty) continue;
    const pascal::CompileResult result =
        pascal::CompileRealExpression(std::string(line.Expression()), line.Variable());
    if (!result.error) continue;
    FunctionFault fault;
    fault.line = number;
    fault.text = typed.substr(line.typedAt, line.text.size());
    fault.column = result.error->line == 1
                       ? CharsIn(typed, line.typedAt + line.expressionAt) + result.error->column
                       : result.error->column;
    fault.message = result.error->message;
    faults.push_back(std::move(fault));
  }
  return faults;
}

std::optional<Picture> OwnFill(const PlotState& built, std::string_view condition,
                               BuildHost& host) {
  PlotState own = built;
  Picture& picture = own.PicBmp;
  for (int i = 0; i < picture.Height(); ++i) {
    std::uint32_t* row = picture.Row(i);
    for (int j = 0; j < picture.Width(); ++j) {
      if (row[j] == kFillGrey) row[j] = kWhite;
    }
  }
  try {
    // The text as the pass reads the condition field: lines joined with CR LF.
    FillCondition(own, ConditionFromField(condition), host);
  } catch (const EError&) {
    // A condition the program cannot read fills nothing, as in the pass.
  } catch (const PassStopped&) {
    return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return std::move(picture);
}

PascalReading ReadInPascal(const FieldTexts& texts) {
  PascalReading reading;
  reading.conditionBlank = TrimText(texts.condition).empty();
  if (!reading.conditionBlank) reading.condition = pascal::CompileCondition(texts.condition);
  reading.functions = FunctionFaults(texts.functionList);
  return reading;
}

PointExplained ExplainPoint(std::string_view condition, Real6 x, Real6 y, double pascalX,
                            double pascalY) {
  PointExplained explained;
  explained.own = ExplainOwn(condition, x, y);
  explained.pascal = ExplainPascal(condition, pascalX, pascalY);
  explained.difference = FirstDifference(explained.own, explained.pascal);
  return explained;
}

PointExplained ExplainPoint(std::string_view condition, double x, double y) {
  return ExplainPoint(condition, Real6::FromExtended(x), Real6::FromExtended(y), x, y);
}

drill::Verdict JudgeDrill(std::string_view condition, const drill::Task& task) {
  return drill::CompareConditions(task.answer, std::string(condition),
                                  {task.range, task.funcs, {}});
}

exam::RegionMap ExamRegions(const Inputs& inputs, const std::vector<exam::LetterPlace>& letters) {
  return exam::RegionMap(InputsFromFields(inputs.texts).funcLines, inputs.Range(), 1000, letters);
}

Picture ExamMap(const Picture& built, const std::vector<exam::OutputClass>& classes) {
  const auto width = static_cast<std::size_t>(built.Width());
  Picture map;
  RecolourFill(built, map, [&](int i, int j, std::uint32_t) {
    if (classes.empty()) return kWhite;
    return exam::kMapColours[static_cast<int>(classes.at(i * width + j))];
  });
  return map;
}

Worksheet WorksheetOf(const Inputs& inputs, const WorksheetDetail& detail) {
  return PrepareWorksheet(StateFor(inputs), InputsFromFields(inputs.texts), detail);
}

}  // namespace oblast::core
