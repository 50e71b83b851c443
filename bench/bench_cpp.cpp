// The C++ reading over the picture, beside the Pascal reading's fill of the same region on the
// same grid (BM_PascalFill_Default, bench_pascal.cpp): the C++ fill is to stay within 1.2x.
#include <benchmark/benchmark.h>

#include <string_view>
#include <vector>

#include "counting_allocator.h"
#include "cpp/cpp.h"

namespace oblast {
namespace {

// The window's worked example, written in C++.
constexpr std::string_view kDefaultConditionCpp =
    "(x<0)&&(y<=2-x*x)&&(y>=x)||(x>=0)&&(y>=0)&&(y<=2-x*x)&&(x<0.5-y)";

// The picture's pixel-to-point mapping at the default range -5..5 (as bench_pascal.cpp).
std::vector<double> CppAxis(int size, bool vertical) {
  const double origin = size / 2;
  const double k = origin / 5.0;
  std::vector<double> v(static_cast<std::size_t>(size));
  for (int i = 0; i < size; ++i)
    v[static_cast<std::size_t>(i)] = vertical ? (origin - i) / k : (i - origin) / k;
  return v;
}

void BM_CppFill_Default(benchmark::State& bench) {
  const int size = static_cast<int>(bench.range(0));
  const auto compiled = cpp::CompileCondition(kDefaultConditionCpp).condition;
  const std::vector<double> xs = CppAxis(size, false);
  const std::vector<double> ys = CppAxis(size, true);
  std::vector<std::uint8_t> out(xs.size() * ys.size());
  std::uint64_t allocations = 0;
  for (auto _ : bench) {
    const std::uint64_t before = bench::AllocationCount();
    cpp::EvaluateGrid(*compiled, xs, ys, out);
    allocations += bench::AllocationCount() - before;
    benchmark::DoNotOptimize(out.data());
  }
  bench.counters["allocs_per_fill"] = static_cast<double>(allocations) / bench.iterations();
}
BENCHMARK(BM_CppFill_Default)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace oblast
