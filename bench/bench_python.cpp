// The Python reading's fill beside Pascal's: the same condition over the same picture.
#include <benchmark/benchmark.h>

#include <vector>

#include "plot/defaults.h"
#include "python/python.h"

namespace oblast {
namespace {

std::vector<double> PythonAxis(int size, bool vertical) {
  const double origin = size / 2;
  const double k = origin / 5.0;
  std::vector<double> v(static_cast<std::size_t>(size));
  for (int i = 0; i < size; ++i)
    v[static_cast<std::size_t>(i)] = vertical ? (origin - i) / k : (i - origin) / k;
  return v;
}

void PythonFill(benchmark::State& bench, std::string_view condition) {
  const int size = static_cast<int>(bench.range(0));
  const auto compiled = python::CompileCondition(condition).condition;
  const std::vector<double> xs = PythonAxis(size, false);
  const std::vector<double> ys = PythonAxis(size, true);
  std::vector<std::uint8_t> out(xs.size() * ys.size());
  for (auto _ : bench) {
    python::EvaluateGrid(*compiled, xs, ys, out);
    benchmark::DoNotOptimize(out.data());
  }
}

// The worked example reads the same in Python: brackets around each comparison, and/or.
void BM_PythonFill_Default(benchmark::State& bench) {
  PythonFill(bench, plot::kDefaultCondition);
}
BENCHMARK(BM_PythonFill_Default)->Arg(400)->Unit(benchmark::kMillisecond);

// A chained comparison and a power, as Python students write them.
void BM_PythonFill_Chained(benchmark::State& bench) {
  PythonFill(bench, "0 <= y <= 2 - x**2 and x < 0.5 - y or -1 <= x <= 0 and y >= x");
}
BENCHMARK(BM_PythonFill_Chained)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace oblast
