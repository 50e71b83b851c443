// The Pascal reading over the picture, and numpy's float64 mask of the same condition on the
// same grid as its yardstick, measured in the same run: the script runs once and its times are
// fed in as the benchmark's manual times. numpy_mask.py reports its thread's CPU time, to be read
// beside the CPU column of BM_PascalFill_Default (on a busy machine wall times are mostly the
// other programs); BM_NumpyMask_Default_Wall has the wall clock, beside the Time column.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "counting_allocator.h"
#include "pascal/pascal.h"
#include "plot/defaults.h"

namespace oblast {
namespace {

// The picture's pixel-to-point mapping at the default range -5..5.
std::vector<double> Axis(int size, bool vertical) {
  const double origin = size / 2;
  const double k = origin / 5.0;
  std::vector<double> v(static_cast<std::size_t>(size));
  for (int i = 0; i < size; ++i)
    v[static_cast<std::size_t>(i)] = vertical ? (origin - i) / k : (i - origin) / k;
  return v;
}

// Pascal's answer over a size x size picture, with the allocations a fill makes.
void PascalFill(benchmark::State& bench, std::string_view condition) {
  const int size = static_cast<int>(bench.range(0));
  const auto compiled = pascal::CompileCondition(condition).expression;
  const std::vector<double> xs = Axis(size, false);
  const std::vector<double> ys = Axis(size, true);
  std::vector<std::uint8_t> out(xs.size() * ys.size());
  std::uint64_t allocations = 0;
  for (auto _ : bench) {
    const std::uint64_t before = bench::AllocationCount();
    pascal::EvaluateGrid(*compiled, xs, ys, out);
    allocations += bench::AllocationCount() - before;
    benchmark::DoNotOptimize(out.data());
  }
  bench.counters["allocs_per_fill"] = static_cast<double>(allocations) / bench.iterations();
}

void BM_PascalFill_Default(benchmark::State& bench) {
  PascalFill(bench, plot::kDefaultCondition);
}
BENCHMARK(BM_PascalFill_Default)->Arg(400)->Unit(benchmark::kMillisecond);

std::vector<double> NumpyTimes(int size, const char* clock) {
  // Debian's python3 has python3-numpy; a python3 of its own earlier on PATH may not.
  for (const char* python : {"python3", "/usr/bin/python3"}) {
    const std::string command = std::string(python) + " '" OBLAST_BENCH_DIR "/numpy_mask.py' " +
                                std::to_string(size) + " 200 " + clock + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) continue;
    std::vector<double> times;
    double t = 0;
    while (std::fscanf(pipe, "%lf", &t) == 1) times.push_back(t);
    pclose(pipe);
    if (!times.empty()) return times;
  }
  return {};
}

void NumpyMask(benchmark::State& bench, const char* clock) {
  const std::vector<double> times = NumpyTimes(static_cast<int>(bench.range(0)), clock);
  if (times.empty()) {
    bench.SkipWithError("python3 with numpy (Debian package python3-numpy) is not available");
    return;
  }
  std::size_t i = 0;
  for (auto _ : bench) bench.SetIterationTime(times[i++ % times.size()]);
}
void BM_NumpyMask_Default(benchmark::State& bench) {
  NumpyMask(bench, "cpu");
}
void BM_NumpyMask_Default_Wall(benchmark::State& bench) {
  NumpyMask(bench, "wall");
}
BENCHMARK(BM_NumpyMask_Default_Wall)
    ->Arg(400)
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NumpyMask_Default)
    ->Arg(400)
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace oblast

namespace oblast {
namespace {

// A condition with an Extended constant (0.1) and a function computed in Extended: the grid
// goes point by point through the plain evaluation.
void BM_PascalFill_Extended(benchmark::State& bench) {
  PascalFill(bench, "(y>=0.1*x) and (y<=sin(x)+1)");
}
BENCHMARK(BM_PascalFill_Extended)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace oblast
