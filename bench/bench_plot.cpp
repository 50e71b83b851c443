// The build pass at the window's default settings and the region fill, its hot path.
#include <benchmark/benchmark.h>

#include <string>

#include "counting_allocator.h"
#include "plot/build_pass.h"
#include "plot/condition_rewrite.h"
#include "plot/defaults.h"
#include "plot/quiet_host.h"
#include "plot/view_choices.h"
#include "plot/region_fill.h"

namespace oblast {
namespace {

plot::BuildInputs DefaultInputs() {
  plot::BuildInputs inputs;
  inputs.funcLines.assign(plot::kDefaultFuncLines.begin(), plot::kDefaultFuncLines.end());
  inputs.condition = plot::kDefaultCondition;
  return inputs;
}

// The picture as the fill finds it: background, grid, axes, arrows and the default graphs.
plot::PlotState PictureBeforeFill(int fieldSize) {
  plot::PlotState state;
  plot::ApplyFieldSize(state, plot::SizeItemOf(fieldSize).value());
  plot::QuietHost host;
  plot::BuildInputs inputs = DefaultInputs();
  inputs.condition.clear();
  plot::BuildPicture(state, inputs, host);
  return state;
}

int WhitePixels(const plot::Picture& pic) {
  int count = 0;
  for (int y = 0; y < pic.Height(); ++y) {
    for (int x = 0; x < pic.Width(); ++x) count += pic.Row(y)[x] == plot::kWhite;
  }
  return count;
}

// The largest condition the 1000-slot tree holds: a relation between two sums of products of x
// and y, every slot from 1 to 1000 in use, so that nearly every step mixes x and y.
void AppendLargestNode(std::string& text, int k) {
  if (k == 500) {
    text += "abs(x)";  // a function: its argument takes slot 1000
  } else if (k > 500) {
    text += k % 2 == 0 ? 'x' : 'y';
  } else {
    text += '(';
    AppendLargestNode(text, 2 * k);
    text += k >= 250 ? (k % 2 == 0 ? '*' : '-') : (k % 2 == 0 ? '+' : '-');
    AppendLargestNode(text, 2 * k + 1);
    text += ')';
  }
}

std::string LargestCondition() {
  std::string text;
  AppendLargestNode(text, 2);
  text += '<';
  AppendLargestNode(text, 3);
  return text;
}

void RunFill(benchmark::State& bench, const std::string& typedCondition) {
  const int fieldSize = static_cast<int>(bench.range(0));
  const plot::PlotState base = PictureBeforeFill(fieldSize);
  const std::string condition = plot::RewriteCondition(typedCondition);
  plot::PlotState state = base;
  plot::QuietHost host;
  std::uint64_t allocations = 0;
  for (auto _ : bench) {
    bench.PauseTiming();
    state.PicBmp = base.PicBmp;
    const std::uint64_t before = bench::AllocationCount();
    bench.ResumeTiming();
    plot::FillRegion(state, condition, host);
    allocations += bench::AllocationCount() - before;
  }
  const double pixels = WhitePixels(base.PicBmp);
  bench.counters["evaluated_pixels"] = pixels;
  bench.counters["time_per_pixel"] = benchmark::Counter(
      pixels, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  const double perFill = static_cast<double>(allocations) / bench.iterations();
  bench.counters["allocs_per_fill"] = perFill;
  bench.counters["allocs_per_pixel"] = perFill / pixels;
}

void BM_FillRegion_Default(benchmark::State& bench) {
  RunFill(bench, std::string(plot::kDefaultCondition));
}
BENCHMARK(BM_FillRegion_Default)->Arg(400)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_FillRegion_Largest(benchmark::State& bench) {
  RunFill(bench, LargestCondition());
}
BENCHMARK(BM_FillRegion_Largest)->Arg(400)->Arg(100)->Unit(benchmark::kMillisecond);

// Square root of a negative number at every pixel: each pixel is skipped, none may cost more.
void BM_FillRegion_DomainEverywhere(benchmark::State& bench) {
  RunFill(bench, "sqrt(-1-x*x-y*y)>0");
}
BENCHMARK(BM_FillRegion_DomainEverywhere)->Arg(400)->Unit(benchmark::kMillisecond);

// The same steps where the square root never fails: the yardstick for the one above.
void BM_FillRegion_DomainNowhere(benchmark::State& bench) {
  RunFill(bench, "sqrt(1+x*x+y*y)>0");
}
BENCHMARK(BM_FillRegion_DomainNowhere)->Arg(400)->Unit(benchmark::kMillisecond);

// A division by zero at every pixel: each pixel is skipped as for the square root above, and
// must cost no more (no exception per pixel).
void BM_FillRegion_ZeroDivideEverywhere(benchmark::State& bench) {
  RunFill(bench, "1/(x-x)>0");
}
BENCHMARK(BM_FillRegion_ZeroDivideEverywhere)->Arg(400)->Unit(benchmark::kMillisecond);

// The plain evaluation of every pixel, for comparison only.
void BM_FillRegion_DefaultPlain(benchmark::State& bench) {
  const plot::PlotState base = PictureBeforeFill(static_cast<int>(bench.range(0)));
  const std::string condition = plot::RewriteCondition(plot::kDefaultCondition);
  plot::PlotState state = base;
  plot::QuietHost host;
  for (auto _ : bench) {
    bench.PauseTiming();
    state.PicBmp = base.PicBmp;
    bench.ResumeTiming();
    plot::FillRegion(state, condition, host, plot::FillEvaluator::Plain);
  }
}
BENCHMARK(BM_FillRegion_DefaultPlain)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_BuildPicture_Default(benchmark::State& bench) {
  plot::PlotState state;
  plot::ApplyFieldSize(state, plot::SizeItemOf(static_cast<int>(bench.range(0))).value());
  const plot::BuildInputs inputs = DefaultInputs();
  plot::QuietHost host;
  std::uint64_t allocations = 0;
  for (auto _ : bench) {
    const std::uint64_t before = bench::AllocationCount();
    plot::BuildPicture(state, inputs, host);
    allocations += bench::AllocationCount() - before;
  }
  bench.counters["allocs_per_pass"] = static_cast<double>(allocations) / bench.iterations();
}
BENCHMARK(BM_BuildPicture_Default)->Arg(400)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace oblast
