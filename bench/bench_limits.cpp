// What a paste of a megabyte into either field costs: the build pass must answer it, as it
// answers a short text, in bounded time. One benchmark per shape of text that stresses a
// different part: the parser's enclosing pairs, the trimming, a number read at every sample or
// pixel, the rewriting of keywords, a name that ends up whole in the message.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "plot/build_pass.h"
#include "plot/defaults.h"
#include "plot/quiet_host.h"
#include "plot/plot_state.h"

namespace oblast {
namespace {

constexpr std::size_t kMegabyte = 1 << 20;

std::string Repeat(std::string_view piece, std::size_t bytes) {
  std::string s;
  s.reserve(bytes + piece.size());
  while (s.size() < bytes) s += piece;
  return s;
}

std::string Nested(std::string_view core) {
  return Repeat("(", kMegabyte / 2) + std::string(core) + Repeat(")", kMegabyte / 2);
}

void RunPass(benchmark::State& st, const plot::BuildInputs& inputs) {
  plot::PlotState state;
  plot::ApplyFieldSize(state, plot::kDefaultSizeItem);
  plot::QuietHost host;
  for (auto _ : st) benchmark::DoNotOptimize(plot::BuildPicture(state, inputs, host));
  st.SetBytesProcessed(
      static_cast<std::int64_t>(st.iterations()) *
      static_cast<std::int64_t>(inputs.condition.size() +
                                (inputs.funcLines.empty() ? 0 : inputs.funcLines[0].size())));
}

void Register(const std::string& name, plot::BuildInputs inputs) {
  benchmark::RegisterBenchmark(name.c_str(), [inputs](benchmark::State& st) {
    RunPass(st, inputs);
  })->Unit(benchmark::kMillisecond);
}

plot::BuildInputs Condition(std::string text) {
  return {{}, std::move(text)};
}
plot::BuildInputs Function(std::string line) {
  return {{std::move(line)}, std::string()};
}

const bool kRegistered = [] {
  const std::string cond(plot::kDefaultCondition);
  const std::string huge = "/1MB";
  Register("BM_BuildPicture_HugeCondition/nested_pairs" + huge, Condition(Nested(cond)));
  Register("BM_BuildPicture_HugeCondition/blank_lines" + huge,
           Condition(Repeat(" \r\n", kMegabyte / 2) + cond + Repeat("\r\n ", kMegabyte / 2)));
  Register("BM_BuildPicture_HugeCondition/long_number" + huge,
           Condition("(x<" + Repeat("0", kMegabyte) + "1)and(y<0.5)"));
  Register("BM_BuildPicture_HugeCondition/keywords" + huge,
           Condition(Repeat("(x>0)or", kMegabyte) + "(y>0)"));
  Register("BM_BuildPicture_HugeCondition/unknown_name" + huge,
           Condition(Repeat("ab", kMegabyte / 2) + ">0"));
  Register("BM_BuildPicture_HugeFunction/nested_pairs" + huge, Function("y=" + Nested("2-x*x")));
  Register("BM_BuildPicture_HugeFunction/long_number" + huge,
           Function("y=" + Repeat("0", kMegabyte) + ".5*x"));
  Register("BM_BuildPicture_HugeFunction/inverse_long_number" + huge,
           Function("x=" + Repeat("0", kMegabyte) + ".5*y"));
  Register("BM_BuildPicture_HugeFunction/long_sum" + huge, Function(Repeat("x+", kMegabyte)));
  return true;
}();

}  // namespace
}  // namespace oblast
