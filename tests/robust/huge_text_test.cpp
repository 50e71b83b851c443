// Texts of a megabyte, as a paste into either field can give them. The parser must answer them
// as it answers short ones: a stack of half a million enclosing pairs is one leaf, not a stack
// overflow, and a long run of digits is one number.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "engine/calc_tree.h"
#include "engine/errors.h"

namespace oblast {
namespace {

constexpr std::size_t kMegabyte = 1 << 20;

std::string Repeat(std::string_view piece, std::size_t times) {
  std::string s;
  s.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) s += piece;
  return s;
}

std::string Nested(std::string_view core) {
  return Repeat("(", kMegabyte / 2) + std::string(core) + Repeat(")", kMegabyte / 2);
}

struct HugeCase {
  const char* name;
  std::string text;
  std::string slots;                // "k:text" of every filled slot, in ascending k
  const char* errorKind = nullptr;  // nullptr: the parse succeeds
  double valueAtHalf = 0;           // EvalTree at x = 0.5, y = 0.25 when it succeeds

  friend void PrintTo(const HugeCase& c, std::ostream* os) { *os << c.name; }
};

std::string Slots(const engine::TStrArray& tree) {
  std::string s;
  for (int k = 1; k <= engine::kTreeSlots; ++k) {
    if (tree.Nodes[k].empty()) continue;
    if (!s.empty()) s += ' ';
    s += std::to_string(k) + ":" + tree.Nodes[k].substr(0, 20);
  }
  return s;
}

class HugeTextTest : public ::testing::TestWithParam<HugeCase> {};

TEST_P(HugeTextTest, ParsesAsAShortTextWould) {
  const HugeCase& c = GetParam();
  auto tree = std::make_unique<engine::TStrArray>();
  if (c.errorKind) {
    try {
      engine::BuildTree(c.text, *tree, 1);
      FAIL() << "no error; slots " << Slots(*tree);
    } catch (const engine::EError& e) {
      EXPECT_STREQ(e.Kind(), c.errorKind) << e.Message().substr(0, 80);
    }
    return;
  }
  engine::BuildTree(c.text, *tree, 1);
  EXPECT_EQ(Slots(*tree), c.slots);
  const engine::Real6 x = engine::Real6::FromExtended(0.5L);
  const engine::Real6 y = engine::Real6::FromExtended(0.25L);
  EXPECT_EQ(engine::EvalTree(*tree, 1, x, y).Value(), c.valueAtHalf);
}

INSTANTIATE_TEST_SUITE_P(
    Megabyte, HugeTextTest,
    ::testing::Values(
        HugeCase{"nested_pairs_around_x", Nested("x"), "1:x", nullptr, 0.5},
        HugeCase{"nested_pairs_around_relation", Nested("x < y"), "1:< 2:x 3:y", nullptr, 0},
        HugeCase{"nested_pairs_then_sum", Nested("x") + "+1", "1:+ 2:x 3:1", nullptr, 1.5},
        HugeCase{"open_parentheses_only", Repeat("(", kMegabyte), "", nullptr, 0},
        HugeCase{"blanks_around_default_line",
                 Repeat(" \t\r\n", kMegabyte / 8) + "2-x*x" + Repeat("\r\n ", kMegabyte / 6),
                 "1:- 2:2 3:* 6:x 7:x", nullptr, 1.75},
        HugeCase{"leading_zeros", Repeat("0", kMegabyte) + "1.5", "1:00000000000000000000", nullptr,
                 1.5},
        HugeCase{"long_sum", Repeat("x+", kMegabyte / 2) + "x", "", "range"},
        HugeCase{"deep_calls", Repeat("sin(", kMegabyte / 4) + "x" + Repeat(")", kMegabyte / 4), "",
                 "range"},
        // Each "-" splits off the rightmost one, so the left side goes ever deeper.
        HugeCase{"minus_signs", Repeat("-", kMegabyte) + "x", "", "range"},
        HugeCase{"empty_nested_pair", Nested(""), "", "syntax"}),
    [](const ::testing::TestParamInfo<HugeCase>& info) { return std::string(info.param.name); });

// A leaf of a megabyte that is no number is reported with its whole text, as a short one is.
TEST(HugeTextTest, LongLeafIsReportedWhole) {
  const std::string leaf = Repeat(")", kMegabyte) + "x";
  auto tree = std::make_unique<engine::TStrArray>();
  engine::BuildTree(leaf, *tree, 1);
  try {
    engine::EvalTree(*tree, 1, engine::Real6(), engine::Real6());
    FAIL() << "no error";
  } catch (const engine::ESyntError& e) {
    EXPECT_EQ(e.Message(), "неверное выражение '" + leaf + "'");
  }
}

}  // namespace
}  // namespace oblast
