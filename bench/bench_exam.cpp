// The exam's program: map and table of a three-condition program at 400 x 400, range 5, with
// eight regions, and of a circle of two halves cut by a line (the graphs cut fresh each time, as
// after a change of the function list).
#include <benchmark/benchmark.h>

#include "exam/output_class.h"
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

// Cuts the graphs, maps the program at 400 x 400 and makes its table, every iteration.
void MapAndTable(benchmark::State& state, const char* program,
                 const std::vector<std::string>& lines, int range, std::size_t regionCount) {
  const auto compiled = oblast::exam::CompileProgram(program);
  for (auto _ : state) {
    const oblast::exam::RegionMap regions(lines, range);
    if (regions.Regions().size() != regionCount) state.SkipWithError("unexpected region count");
    auto map = oblast::exam::MapClasses(*compiled.program, 400, range);
    auto table = oblast::exam::MakeTable(*compiled.program, regions);
    benchmark::DoNotOptimize(map.data());
    benchmark::DoNotOptimize(table.rows.data());
  }
}

void BM_ExamMapAndTable(benchmark::State& state) {
  MapAndTable(state, kProgram, {"y=x+1", "y=-x+2", "y=x*x-4"}, 5, 8);
}
BENCHMARK(BM_ExamMapAndTable)->Unit(benchmark::kMillisecond);

// A circle entered as the exam prints it, two half-circles, cut by a line, at range 3: the
// steep ends of the halves traced down to where they meet.
void BM_ExamMapAndTable_Circle(benchmark::State& state) {
  MapAndTable(state,
              "if x*x+y*y<=4 then\n"
              "  if y>=x-1 then write('принадлежит') else write('не принадлежит')\n"
              "else write('не принадлежит')\n",
              {"y=sqrt(4-x*x)", "y=-sqrt(4-x*x)", "y=x-1"}, 3, 4);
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
