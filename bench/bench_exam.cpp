// The exam's program: map and table of a three-condition program at 400 x 400, range 5, with
// eight regions (the graphs cut fresh each time, as after a change of the function list).
#include <benchmark/benchmark.h>

#include "exam/program.h"
#include "exam/regions.h"
#include "exam/table.h"

namespace {

constexpr const char* kProgram =
    "var x,y: real;\n"
    "begin\n"
    "  readln(x,y);\n"
    "  if y<=x+1 then\n"
    "    if y<=-x+2 then\n"
    "      if y>=x*x-4 then\n"
    "        write('принадлежит')\n"
    "      else\n"
    "        write('не принадлежит')\n"
    "end.\n";

void BM_ExamMapAndTable(benchmark::State& state) {
  const auto compiled = oblast::exam::CompileProgram(kProgram);
  const std::vector<std::string> lines = {"y=x+1", "y=-x+2", "y=x*x-4"};
  for (auto _ : state) {
    const oblast::exam::RegionMap regions(lines, 5);
    if (regions.Regions().size() != 8) state.SkipWithError("expected eight regions");
    auto map = oblast::exam::MapClasses(*compiled.program, 400, 5);
    auto table = oblast::exam::MakeTable(*compiled.program, regions);
    benchmark::DoNotOptimize(map.data());
    benchmark::DoNotOptimize(table.rows.data());
  }
}
BENCHMARK(BM_ExamMapAndTable)->Unit(benchmark::kMillisecond);

void BM_ExamRegionsOnly(benchmark::State& state) {
  const std::vector<std::string> lines = {"y=x+1", "y=-x+2", "y=x*x-4"};
  for (auto _ : state) {
    const oblast::exam::RegionMap regions(lines, 5);
    benchmark::DoNotOptimize(regions.Regions().data());
  }
}
BENCHMARK(BM_ExamRegionsOnly)->Unit(benchmark::kMillisecond);

}  // namespace
