#pragma once

// Random condition texts for the tests, deterministic for a seed. One generator walks a small
// grammar given as data; each area of the tests picks the grammar of the texts it reads:
// - PascalConditions(): conditions of the kind students write in Pascal (comparisons of sums and
//   products of x, y, constants and System functions, and/or/xor/not, odd/trunc/round, div/mod),
//   brackets sometimes left out so that some do not compile;
// - PlotConditions(): the window's condition field (mixed case, the decimal comma, a CR LF
//   inside, now and then a malformed piece or an unknown name).

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace oblast::testing {

// A rule's forms are text with references to rules: `{name}` expands `name` one level deeper,
// `{name:N}` expands it at depth N. Where the depth has run out (0 or below) only the first
// `leaves` forms are drawn from (0: all of them, for rules that do not recurse). A rule with a
// single form draws nothing.
struct GrammarRule {
  std::vector<std::string> forms;
  std::size_t leaves = 0;
};

struct Grammar {
  // How a form is drawn from n: the engine's raw number modulo n, or
  // std::uniform_int_distribution. Part of the grammar so that a seed always gives its tests the
  // same texts.
  enum class Draw { Modulo, Uniform };
  Draw draw = Draw::Uniform;
  // "condition" and "expression" are the entry rules.
  std::map<std::string, GrammarRule> rules;
};

const Grammar& PascalConditions();
const Grammar& PlotConditions();

class ConditionGenerator {
 public:
  ConditionGenerator(const Grammar& grammar, std::uint32_t seed) : grammar_(grammar), rng_(seed) {}

  std::string Condition(int depth) { return Expand("condition", depth); }
  std::string Expr(int depth) { return Expand("expression", depth); }
  std::string Expand(const std::string& rule, int depth);

 private:
  std::size_t Draw(std::size_t n);

  const Grammar& grammar_;
  std::mt19937 rng_;
};

}  // namespace oblast::testing
