// The software extended type against the x87 unit: one operation over 1024 operands of the
// engine's range per iteration, hardware and software side by side.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>

#include "engine/extended.h"
#include "engine/soft_extended.h"

#if OBLAST_HARDWARE_EXTENDED

namespace {

using oblast::engine::Extended;
using oblast::engine::SoftExtended;

// Each iteration applies the operation to the 1023 neighbouring pairs (i, i+1) of the 1024
// operands, which is why the item counts below use kCount - 1.
constexpr std::size_t kCount = 1024;

// Holds the same operands in both forms, the hardware and software copies built from one
// sign-and-exponent word and one mantissa, so both sides of a pair compute on identical values.
struct Operands {
  std::array<long double, kCount> hard{};
  std::array<SoftExtended, kCount> soft{};
  Operands(int minExponent, int maxExponent, bool positive) {
    // A fixed seed gives every run, and the hardware and software sides, the same sequence.
    std::mt19937_64 rng(42);
    for (std::size_t i = 0; i < kCount; ++i) {
      // The remainder spans the whole closed range: for -20..20 it is rng() % 41, from 0 to 40, so
      // e runs from -20 to 20.
      const int e = minExponent + static_cast<int>(rng() % (maxExponent - minExponent + 1));
      // The Positive set, used for the Sqrt and Ln pairs, has no negative operand.
      const bool negative = !positive && (rng() & 1) != 0;
      // 16383 is the extended format's exponent bias; with e from -20 to 20 the stored exponent
      // lies between 16363 and 16403.
      const auto se = static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (e + 16383));
      // Setting the top bit makes the mantissa normalised, so each operand's magnitude lies in
      // [2^e, 2^(e+1)): for the -20..20 sets, from 2^-20 to just under 2^21.
      const std::uint64_t m = rng() | (std::uint64_t{1} << 63);
      soft[i] = SoftExtended::FromBits(se, m);
      hard[i] = oblast::engine::ext::FromBits(se, m);
    }
  }
};

// Built once, on first use, which happens while a benchmark's arguments are evaluated and so
// before its timed loop.
const Operands& Engine() {
  static const Operands o(-20, 20, false);
  return o;
}

const Operands& Positive() {
  static const Operands o(-20, 20, true);
  return o;
}

// Timing includes only the 1023 operations per iteration; DoNotOptimize keeps each result from
// being discarded.
template <class Op>
void RunHard(benchmark::State& state, const Operands& o, Op op) {
  for (auto _ : state) {
    for (std::size_t i = 0; i + 1 < kCount; ++i) {
      long double r = op(o.hard[i], o.hard[i + 1]);
      benchmark::DoNotOptimize(r);
    }
  }
  state.SetItemsProcessed(state.iterations() * (kCount - 1));
}

// The software twin of RunHard, with the same loop and counts, so the two rates can be read side
// by side.
template <class Op>
void RunSoft(benchmark::State& state, const Operands& o, Op op) {
  for (auto _ : state) {
    for (std::size_t i = 0; i + 1 < kCount; ++i) {
      SoftExtended r = op(o.soft[i], o.soft[i + 1]);
      benchmark::DoNotOptimize(r);
    }
  }
  state.SetItemsProcessed(state.iterations() * (kCount - 1));
}

// Defines and registers a hardware and a software benchmark over the same operand set; the
// one-operand functions take b and discard it with (void)b, so one lambda shape serves all the
// pairs.
#define OBLAST_BENCH_PAIR(name, operands, hardExpr, softExpr)                                    \
  void BM_Extended_##name##_Hardware(benchmark::State& state) {                                 \
    RunHard(state, operands(), [](long double a, long double b) { return hardExpr; });          \
  }                                                                                             \
  void BM_Extended_##name##_Software(benchmark::State& state) {                                 \
    RunSoft(state, operands(), [](SoftExtended a, SoftExtended b) { return softExpr; });       \
  }                                                                                             \
  BENCHMARK(BM_Extended_##name##_Hardware);                                                     \
  BENCHMARK(BM_Extended_##name##_Software)

OBLAST_BENCH_PAIR(Add, Engine, a + b, a + b);
OBLAST_BENCH_PAIR(Mul, Engine, a * b, a * b);
OBLAST_BENCH_PAIR(Div, Engine, a / b, a / b);
OBLAST_BENCH_PAIR(Sqrt, Positive, ((void)b, oblast::engine::ext::Sqrt(a)), ((void)b, oblast::engine::soft::Sqrt(a)));
OBLAST_BENCH_PAIR(Sin, Engine, ((void)b, oblast::engine::ext::Sin(a)), ((void)b, oblast::engine::soft::Fsin(a)));
OBLAST_BENCH_PAIR(Tan, Engine, ((void)b, oblast::engine::ext::Tan(a)), ((void)b, oblast::engine::soft::Fptan(a)));
OBLAST_BENCH_PAIR(Arctan, Engine, ((void)b, oblast::engine::ext::Arctan(a)),
                  ((void)b, oblast::engine::soft::Fpatan(a)));
OBLAST_BENCH_PAIR(Ln, Positive, ((void)b, oblast::engine::ext::Ln(a)), ((void)b, oblast::engine::soft::Ln(a)));
OBLAST_BENCH_PAIR(Exp, Engine, ((void)b, oblast::engine::ext::Exp(a)), ((void)b, oblast::engine::soft::Exp(a)));

}  // namespace

#endif
