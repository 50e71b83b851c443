#include "worksheet/worksheet_content.h"

#include <cmath>
#include <limits>
#include <memory>

#include "engine/calc_tree.h"
#include "engine/errors.h"
#include "plot/condition_rewrite.h"
#include "plot/function_line.h"
#include "plot/lane_ops.h"
#include "plot/postfix_eval.h"
#include "plot/prepared_condition.h"
#include "plot/prepared_tree.h"
#include "plot/text_case.h"
#include "worksheet/graph_trace.h"

namespace oblast {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A coordinate as the engine holds it: rounded to a 6-byte real.
double AsReal6(double v) {
  double out;
  return engine::TryRoundReal6(v, out) ? out : kNaN;
}

// The function line as the graphs' stage reads it; nullopt-like empty tree pointer for a line
// the stage skips. Throws as the stage throws.
struct ParsedLine {
  bool inverse = false;
  std::unique_ptr<engine::TStrArray> tree;
};

// A tree that is malformed (a function without its argument, say) fails at whatever point it is
// evaluated, and the graphs' stage reports it at its first sample; any other failure belongs to
// its point.
void CheckEvaluates(const engine::TStrArray& tree) {
  try {
    engine::EvalTree(tree, 1, engine::Real6(), engine::Real6());
  } catch (const engine::ESyntError&) {
    throw;
  } catch (const engine::EError&) {
  }
}

// The line as the graphs' stage reads it; `text` becomes the text its message quotes.
ParsedLine ParseLine(const plot::FunctionLine& line, std::string& text) {
  ParsedLine parsed;
  parsed.tree = std::make_unique<engine::TStrArray>();
  parsed.inverse = line.inverse;
  text = plot::LowerCaseText(line.inverse ? std::string_view(line.text) : line.Expression());
  const std::string_view expression = std::string_view(text).substr(line.inverse ? line.expressionAt : 0);
  if (plot::InverseMentionsX(line)) throw engine::ESyntError("неверное выражение.");
  engine::BuildTree(expression, *parsed.tree, 1);
  CheckEvaluates(*parsed.tree);
  return parsed;
}

// The graph's label: the line as typed, "y=" put before a bare expression.
std::string LabelOf(const std::string& typed, const plot::FunctionLine& line) {
  const std::string label(engine::TrimText(typed));
  return line.inverse || line.expressionAt > 0 ? label : "y=" + label;
}

}  // namespace

ConditionMembership MakeConditionMembership(const std::string& conditionAsTyped) {
  ConditionMembership m;
  m.rows = [](double, const std::vector<double>&, std::vector<std::uint8_t>&) {};
  m.point = [](double, double) { return false; };
  const std::string condition = plot::RewriteCondition(conditionAsTyped);
  if (engine::TrimText(condition).empty()) return m;

  struct State {
    engine::PostfixList list;
    std::unique_ptr<plot::PreparedCondition> prepared;
    const std::vector<double>* columnsOf = nullptr;
    std::vector<double> columns;
  };
  auto state = std::make_shared<State>();
  try {
    const auto tree = std::make_unique<engine::TStrArray>();
    engine::BuildTree(condition, *tree, 1);
    engine::TreeToPostfix(*tree, 1, state->list);
    state->prepared = std::make_unique<plot::PreparedCondition>(state->list);
    // A list that is malformed (say "(x<0") fails at whatever point it is evaluated, and the fill
    // reports it at its first pixel; any other failure belongs to its point.
    try {
      plot::EvalPostfix(state->list, engine::Real6(), engine::Real6());
    } catch (const engine::ESyntError&) {
      throw;
    } catch (const engine::EError&) {
    }
  } catch (const engine::ESyntError& e) {
    m.message = "Заливка области: " + e.Message();
    return m;
  } catch (const engine::EError&) {
    return m;
  }
  m.valid = true;
  m.rows = [state](double y, const std::vector<double>& xs, std::vector<std::uint8_t>& inside) {
    if (state->columnsOf != &xs || state->columns.size() != xs.size()) {
      state->columns.resize(xs.size());
      for (std::size_t j = 0; j < xs.size(); ++j) state->columns[j] = AsReal6(xs[j]);
      state->prepared->BeginFill(state->columns);
      state->columnsOf = &xs;
    }
    state->prepared->EvaluateRow(AsReal6(y));
    const double* result = state->prepared->Result();
    const int stride = state->prepared->ResultStride();
    for (std::size_t j = 0; j < xs.size(); ++j) inside[j] = result[j * stride] == 1.0 ? 1 : 0;
  };
  m.point = [state](double x, double y) {
    try {
      return plot::EvalPostfix(state->list, engine::Real6::FromExtended(x), engine::Real6::FromExtended(y)).Value() ==
             1.0;
    } catch (const engine::EError&) {
      return false;
    }
  };
  return m;
}

namespace {

// Graph and outline points closer than a fiftieth of a pixel to the chord that replaces them
// are dropped.
double ChordTolerance(const Worksheet& sheet) {
  return 2 * sheet.range / sheet.size / 50;
}

}  // namespace

Worksheet PrepareWorksheet(const plot::PlotState& state, const plot::BuildInputs& inputs,
                           const WorksheetDetail& detail) {
  Worksheet sheet;
  sheet.size = state.FieldSize;
  sheet.range = -state.XMin.Value();
  const double r = sheet.range;
  const double tolerance = ChordTolerance(sheet);

  // The graphs' stage: a line that fails to parse ends it, and the Build then fills nothing.
  bool graphsFailed = false;
  for (const std::string& line : inputs.funcLines) {
    const plot::FunctionLine read = plot::ReadFunctionLine(line);
    if (read.empty) continue;
    std::string text;
    ParsedLine parsed;
    try {
      parsed = ParseLine(read, text);
    } catch (const engine::ESyntError& e) {
      sheet.messages.push_back("Функция '" + text + "': " + e.Message());
      graphsFailed = true;
      break;
    } catch (const engine::EError&) {
      graphsFailed = true;
      break;
    }
    plot::PreparedTree prepared(*parsed.tree);
    const bool inverse = parsed.inverse;
    const Function1 f = [&prepared, inverse](double t) {
      const double t6 = AsReal6(t);
      if (std::isnan(t6)) return kNaN;
      const double v = inverse ? prepared.Evaluate(0.0, t6) : prepared.Evaluate(t6, 0.0);
      return std::isnan(v) ? kNaN : v;
    };
    GraphTraceOptions options;
    options.samples = detail.graphSamples;
    options.simplifyTolerance = tolerance;
    WorksheetGraph graph;
    graph.label = LabelOf(line, read);
    graph.pieces = TraceGraph(f, -r, r, -r, r, options);
    if (inverse) {
      for (Polyline& piece : graph.pieces) {
        for (PointD& p : piece) std::swap(p.x, p.y);
      }
    }
    sheet.graphs.push_back(std::move(graph));
  }
  if (graphsFailed) return sheet;

  const ConditionMembership region = MakeConditionMembership(inputs.condition);
  if (!region.message.empty()) sheet.messages.push_back(region.message);
  if (!region.valid) return sheet;
  TraceWorksheetRegion(sheet, region.rows, region.point, detail);
  return sheet;
}

void TraceWorksheetRegion(Worksheet& sheet, const RowMembership& rows, const PointMembership& point,
                          const WorksheetDetail& detail) {
  const double r = sheet.range;
  const int cells = detail.cellsPerPixel * sheet.size;
  TraceGrid grid{-r, r, -r, r, cells, cells};
  TraceOptions options;
  options.refineSteps = detail.refineSteps;
  options.simplifyTolerance = ChordTolerance(sheet);
  sheet.outline = TraceRegion(grid, rows, point, options);
}

}  // namespace oblast
