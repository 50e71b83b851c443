// The window's comforts that run on every pointer move or click: the verdict under the pointer
// and a point explained in both readings.
#include <benchmark/benchmark.h>

#include "explain/point_explain.h"
#include "plot/defaults.h"

namespace oblast {
namespace {

void BM_PointerVerdict(benchmark::State& state) {
  const OwnVerdict verdict(plot::kDefaultCondition);
  int i = 0;
  for (auto _ : state) {
    const engine::Real6 x = engine::Real6::FromExtended(-5.0L + (i % 200) * 0.05L);
    const engine::Real6 y = engine::Real6::FromExtended(5.0L - (i / 200 % 200) * 0.05L);
    benchmark::DoNotOptimize(verdict.At(x, y));
    ++i;
  }
}
BENCHMARK(BM_PointerVerdict);

// A pointer move after a pass: the condition is built once per pass, then evaluated.
void BM_PointerVerdictFresh(benchmark::State& state) {
  for (auto _ : state) {
    const OwnVerdict verdict(plot::kDefaultCondition);
    benchmark::DoNotOptimize(verdict.At(engine::Real6::FromExtended(-1.0L), engine::Real6::FromExtended(0.5L)));
  }
}
BENCHMARK(BM_PointerVerdictFresh);

void BM_ExplainPointBothReadings(benchmark::State& state) {
  for (auto _ : state) {
    const Reading own =
        ExplainOwn(plot::kDefaultCondition, engine::Real6::FromExtended(0.0L), engine::Real6::FromExtended(0.5L));
    const Reading pascal = ExplainPascal(plot::kDefaultCondition, 0.0, 0.5);
    benchmark::DoNotOptimize(FirstDifference(own, pascal));
  }
}
BENCHMARK(BM_ExplainPointBothReadings)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace oblast
