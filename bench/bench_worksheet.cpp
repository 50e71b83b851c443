// The worksheet picture of the worked example in vector form: the region traced, the graphs
// sampled, all drawn into an SVG document.
#include <benchmark/benchmark.h>

#include "plot/defaults.h"
#include "worksheet/worksheet_paint.h"

namespace oblast {
namespace {

void BM_WorksheetSvg(benchmark::State& bench) {
  EnsureGuiApplication();
  plot::PlotState state;
  plot::ApplyFieldSize(state, static_cast<int>(bench.range(0)));
  state.XMin = plot::ScaleBoundForPosition(plot::kDefaultScalePosition);
  state.YMin = state.XMin;
  plot::BuildInputs inputs;
  inputs.funcLines.assign(plot::kDefaultFuncLines.begin(), plot::kDefaultFuncLines.end());
  inputs.condition = std::string(plot::kDefaultCondition);
  const WorksheetStyle style{.hatch = bench.range(1) != 0, .labels = true};
  for (auto _ : bench) {
    const Worksheet sheet = PrepareWorksheet(state, inputs);
    benchmark::DoNotOptimize(WorksheetSvg(sheet, style));
  }
}
// Field 200 (the start) and 400, grey and hatched.
BENCHMARK(BM_WorksheetSvg)->Args({1, 0})->Args({1, 1})->Args({3, 1})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace oblast
