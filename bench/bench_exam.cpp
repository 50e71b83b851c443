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

// A circle entered as the exam prints it, two half-circles, cut by a line, at range 3: the
// steep ends of the halves traced down to where they meet.
void BM_ExamMapAndTable_Circle(benchmark::State& state) {
  const auto compiled = oblast::exam::CompileProgram(
      "if x*x+y*y<=4 then\n"
      "  if y>=x-1 then write('принадлежит') else write('не принадлежит')\n"
      "else write('не принадлежит')\n");
  const std::vector<std::string> lines = {"y=sqrt(4-x*x)", "y=-sqrt(4-x*x)", "y=x-1"};
  for (auto _ : state) {
    const oblast::exam::RegionMap regions(lines, 3);
    if (regions.Regions().size() != 4) state.SkipWithError("expected four regions");
    auto map = oblast::exam::MapClasses(*compiled.program, 400, 3);
    auto table = oblast::exam::MakeTable(*compiled.program, regions);
    benchmark::DoNotOptimize(map.data());
    benchmark::DoNotOptimize(table.rows.data());
  }
}
BENCHMARK(BM_ExamMapAndTable_Circle)->Unit(benchmark::kMillisecond);

void BM_ExamRegionsOnly(benchmark::State& state) {
  const std::vector<std::string> lines = {"y=x+1", "y=-x+2", "y=x*x-4"};
  for (auto _ : state) {
    const oblast::exam::RegionMap regions(lines, 5);
    benchmark::DoNotOptimize(regions.Regions().data());
  }
}
BENCHMARK(BM_ExamRegionsOnly)->Unit(benchmark::kMillisecond);

}  // namespace
