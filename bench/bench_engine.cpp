// The expression engine: the default condition as the region fill parses it, the graph of the
// first default function as it is sampled, and pasted texts of a megabyte, which must be
// answered in well under a second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/calc_tree.h"
#include "engine/errors.h"

namespace oblast {
namespace {

constexpr const char* kDefaultCondition = "(x<0)&(y<2-x*x)&(y>x)|(x>0)&(y>0)&(y<2-x*x)&(x<0.5-y)";
constexpr std::size_t kMegabyte = 1 << 20;

// Parses text once per iteration; a failure is the expected answer for some of the texts.
void ParseEach(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    engine::TStrArray tree;
    try {
      engine::BuildTree(text, tree, 1);
    } catch (const engine::EError& e) {
      benchmark::DoNotOptimize(e.Kind());
    }
    benchmark::DoNotOptimize(tree.MaxIndex);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_BuildTree_DefaultCondition(benchmark::State& state) {
  ParseEach(state, kDefaultCondition);
}
BENCHMARK(BM_BuildTree_DefaultCondition);

void BM_EvalTree(benchmark::State& state) {
  engine::TStrArray tree;
  engine::BuildTree("2-x*x", tree, 1);
  // Abscissas of one pass over a 400-pixel field at five samples a pixel, range -5..5.
  std::vector<engine::Real6> xs;
  for (int i = 0; i < 2000; ++i) xs.push_back(engine::Real6::FromExtended(-5.0L + i * 0.005L));
  const engine::Real6 y;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine::EvalTree(tree, 1, xs[i], y));
    if (++i == xs.size()) i = 0;
  }
}
BENCHMARK(BM_EvalTree);

// Every computed value is rounded through here; the region fill does it millions of times.
void BM_FromExtended(benchmark::State& state) {
  long double v = 0.1L;
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine::Real6::FromExtended(v));
    v *= 1.0001L;
    if (v > 1e30L) v = 0.1L;
  }
}
BENCHMARK(BM_FromExtended);

void BM_TreeToPostfix_DefaultCondition(benchmark::State& state) {
  engine::TStrArray tree;
  engine::BuildTree(kDefaultCondition, tree, 1);
  for (auto _ : state) {
    engine::PostfixList list;
    engine::TreeToPostfix(tree, 1, list);
    benchmark::DoNotOptimize(list.data());
  }
}
BENCHMARK(BM_TreeToPostfix_DefaultCondition);

void BM_BuildTree_MegabyteNestedParentheses(benchmark::State& state) {
  const std::size_t pairs = kMegabyte / 2;
  ParseEach(state, std::string(pairs, '(') + "x" + std::string(pairs, ')'));
}
BENCHMARK(BM_BuildTree_MegabyteNestedParentheses)->Unit(benchmark::kMillisecond);

void BM_BuildTree_MegabyteNestedSum(benchmark::State& state) {
  const std::size_t pairs = kMegabyte / 2;
  ParseEach(state, std::string(pairs, '(') + "x+1" + std::string(pairs, ')'));
}
BENCHMARK(BM_BuildTree_MegabyteNestedSum)->Unit(benchmark::kMillisecond);

void BM_BuildTree_MegabyteFlatSum(benchmark::State& state) {
  std::string text = "1";
  while (text.size() < kMegabyte) text += "+1";
  ParseEach(state, text);
}
BENCHMARK(BM_BuildTree_MegabyteFlatSum)->Unit(benchmark::kMillisecond);

void BM_BuildTree_MegabyteJunk(benchmark::State& state) {
  // Control characters, invalid UTF-8, letters, parentheses and operators, from a fixed
  // linear congruential sequence so every run parses the same text.
  std::string text;
  std::uint32_t seed = 12345;
  while (text.size() < kMegabyte) {
    seed = seed * 1103515245u + 12345u;
    text += static_cast<char>(seed >> 24);
  }
  ParseEach(state, text);
}
BENCHMARK(BM_BuildTree_MegabyteJunk)->Unit(benchmark::kMillisecond);

void BM_EvalTree_MegabyteLeaf(benchmark::State& state) {
  engine::TStrArray tree;
  engine::BuildTree("0." + std::string(kMegabyte, '3'), tree, 1);
  const engine::Real6 zero;
  for (auto _ : state) benchmark::DoNotOptimize(engine::EvalTree(tree, 1, zero, zero));
}
BENCHMARK(BM_EvalTree_MegabyteLeaf)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace oblast
