// The drill's verdict runs after every Build in a task: it must not be felt.
#include <benchmark/benchmark.h>

#include "drill/python_reading.h"
#include "drill/verdict.h"
#include "plot/defaults.h"

namespace {

using namespace oblast;

// The worked example against itself (0), and against a condition that differs from it only on
// one boundary segment, the part of y = x left of the axis (1).
void BM_Compare_Default(benchmark::State& state) {
  const std::string target(plot::kDefaultCondition);
  const std::string student =
      state.range(0) == 0 ? target
                          : "(x<0)and(y<=2-x*x)and(y>x)or(x>=0)and(y>=0)and(y<=2-x*x)and(x<0.5-y)";
  const drill::ProbeShape shape{5, {plot::kDefaultFuncLines.begin(), plot::kDefaultFuncLines.end()}, {}};
  const auto expected =
      state.range(0) == 0 ? drill::Verdict::Kind::Correct : drill::Verdict::Kind::Wrong;
  for (auto _ : state) {
    const drill::Verdict verdict = drill::CompareConditions(target, student, shape);
    if (verdict.kind != expected) state.SkipWithError("unexpected verdict");
    benchmark::DoNotOptimize(verdict);
  }
}
BENCHMARK(BM_Compare_Default)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The verdict on one pair, again and again; any other verdict than the one expected is an error.
void CompareLoop(benchmark::State& state, const char* target, const char* student,
                 const drill::ProbeShape& shape) {
  for (auto _ : state) {
    const drill::Verdict verdict = drill::CompareConditions(target, student, shape);
    if (verdict.kind != drill::Verdict::Kind::Wrong) state.SkipWithError("unexpected verdict");
    benchmark::DoNotOptimize(verdict);
  }
}

// A circle of radius 1.7 against its strict form, range 3: every boundary point is a decimal
// no double holds, found and judged in exact arithmetic.
void BM_Compare_Decimal(benchmark::State& state) {
  CompareLoop(state, "x*x+y*y<=2.89", "x*x+y*y<2.89", {3, {}, {}});
}
BENCHMARK(BM_Compare_Decimal)->Unit(benchmark::kMillisecond);

// A wrong answer must come as fast as a right one. The other half of the plane, range 3: the
// two differ over an area everywhere but on the square's boundary.
void BM_Compare_WrongArea(benchmark::State& state) {
  CompareLoop(state, "abs(x)+abs(y)>=2", "abs(x)+abs(y)<=2", {3, {}, {}});
}
BENCHMARK(BM_Compare_WrongArea)->Unit(benchmark::kMillisecond);

// The lens between two parabolas answered with xor: the lens left out, the parts above and
// below it put in.
void BM_Compare_Xor(benchmark::State& state) {
  CompareLoop(state, "(y>=0.5*x*x-2) and (y<=2-0.5*x*x)", "(y>=0.5*x*x-2) xor (y<=2-0.5*x*x)",
              {3, {"y=0.5*x*x-2", "y=2-0.5*x*x"}, {}});
}
BENCHMARK(BM_Compare_Xor)->Unit(benchmark::kMillisecond);

// A strict sign on a circle with no decimal point: found only at an exact point (0; sqrt(3)).
void BM_Compare_IrrationalCircle(benchmark::State& state) {
  CompareLoop(state, "x*x+y*y<=3", "x*x+y*y<3", {3, {}, {}});
}
BENCHMARK(BM_Compare_IrrationalCircle)->Unit(benchmark::kMillisecond);

// A Python condition that raises wherever it is reached is judged as fast as one that does not:
// `^` between floats (0), a misspelt name (1), beside the same parabola written right but with
// a strict sign (2), range 3.
void BM_Compare_PythonRaises(benchmark::State& state) {
  static constexpr const char* kStudents[] = {"y>=x^2", "Sqrt(x)>y", "y>x**2"};
  const std::string student = kStudents[state.range(0)];
  for (auto _ : state) {
    const drill::Verdict verdict = drill::ComparePythonCondition("(y>=x*x)", student, {3, {}, {}});
    if (verdict.kind != drill::Verdict::Kind::Wrong) state.SkipWithError("unexpected verdict");
    benchmark::DoNotOptimize(verdict);
  }
}
BENCHMARK(BM_Compare_PythonRaises)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
