// The window's comforts that run on every pointer move or click: the verdict under the pointer
// and a point explained in both readings.
#include <benchmark/benchmark.h>

#include "explain/point_explain.h"
#include "plot/defaults.h"

namespace oblast {
namespace {

void BM_PointerVerdict(benchmark::State& state) {
  const OwnVerdict verdict(kDefaultCondition);
  int i = 0;
  for (auto _ : state) {
    const Real6 x = Real6::FromExtended(-5.0L + (i % 200) * 0.05L);
    const Real6 y = Real6::FromExtended(5.0L - (i / 200 % 200) * 0.05L);
    benchmark::DoNotOptimize(verdict.At(x, y));
    ++i;
  }
}
BENCHMARK(BM_PointerVerdict);

// A pointer move after a pass: the condition is built once per pass, then evaluated.
void BM_PointerVerdictFresh(benchmark::State& state) {
  for (auto _ : state) {
    const OwnVerdict verdict(kDefaultCondition);
    benchmark::DoNotOptimize(verdict.At(Real6::FromExtended(-1.0L), Real6::FromExtended(0.5L)));
  }
}
BENCHMARK(BM_PointerVerdictFresh);

void BM_ExplainPointBothReadings(benchmark::State& state) {
  for (auto _ : state) {
    const Reading own =
        ExplainOwn(kDefaultCondition, Real6::FromExtended(0.0L), Real6::FromExtended(0.5L));
    const Reading pascal = ExplainPascal(kDefaultCondition, 0.0, 0.5);
    benchmark::DoNotOptimize(FirstDifference(own, pascal));
  }
}
BENCHMARK(BM_ExplainPointBothReadings)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace oblast
