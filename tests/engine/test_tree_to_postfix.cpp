// The postfix listing of a tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/calc_tree.h"

namespace oblast {
namespace {

// One table row: the name labels the instantiated test, the text is parsed by BuildTree, and
// expected is the whole listing TreeToPostfix should give from root index 1.
struct PostfixCase {
  const char* name;
  const char* text;
  engine::PostfixList expected;
};

// Test listings show the row by its name.
void PrintTo(const PostfixCase& c, std::ostream* os) {
  *os << c.name;
}

class TreeToPostfixListing : public ::testing::TestWithParam<PostfixCase> {};

// The tree is built and listed from the same root index 1 into an empty list, so the list must
// equal the row's expected listing exactly.
TEST_P(TreeToPostfixListing, OperandsComeBeforeTheirNode) {
  engine::TStrArray tree;
  engine::BuildTree(GetParam().text, tree, 1);
  engine::PostfixList list;
  engine::TreeToPostfix(tree, 1, list);
  EXPECT_EQ(list, GetParam().expected);
}

// Unary minus is listed as a subtraction from "0", and a function's name comes upper-cased after
// its argument. Leaves keep their typed spelling, such as "Pi" and the decimal comma in "0,5",
// without blanks. An unknown call leaves nothing, even when it is the whole tree. A left-leaning
// chain lists each operator right after its second operand.
INSTANTIATE_TEST_SUITE_P(
    Table, TreeToPostfixListing,
    ::testing::Values(
        PostfixCase{"Parabola", "2-x*x", {"2", "x", "x", "*", "-"}},
        PostfixCase{"UnaryMinus", "-x", {"0", "x", "-"}},
        PostfixCase{"Function", "sin(x)", {"x", "SIN"}},
        PostfixCase{"LeavesAsTyped", " Pi * 0,5 ", {"Pi", "0,5", "*"}},
        PostfixCase{"Conjunction", "(x<0)&(y<1)", {"x", "0", "<", "y", "1", "<", "&"}},
        PostfixCase{"UnknownCallLeftOut", "(x<foo(1))", {"x", "<"}},
        PostfixCase{"EmptyTree", "foo(x)", {}},
        PostfixCase{"TenTerms",
                    "x+x+x+x+x+x+x+x+x+x",
                    {"x", "x", "+", "x", "+", "x", "+", "x", "+", "x", "+", "x", "+", "x", "+", "x",
                     "+", "x", "+"}},
        PostfixCase{"DefaultCondition",
                    "(x<0)&(y<2-x*x)&(y>x)|(x>0)&(y>0)&(y<2-x*x)&(x<0.5-y)",
                    {"x", "0", "<", "y", "2", "x",   "x", "*", "-", "<", "&", "y", "x",
                     ">", "&", "x", "0", ">", "y",   "0", ">", "&", "y", "2", "x", "x",
                     "*", "-", "<", "&", "x", "0.5", "y", "-", "<", "&", "|"}}),
    [](const auto& info) { return std::string(info.param.name); });

// TreeToPostfix appends to the list it is given: "kept" stays in front of the listing of "-x".
TEST(TreeToPostfixListing, AppendsToWhatTheListHolds) {
  engine::TStrArray tree;
  engine::BuildTree("-x", tree, 1);
  engine::PostfixList list = {"kept"};
  engine::TreeToPostfix(tree, 1, list);
  EXPECT_EQ(list, (engine::PostfixList{"kept", "0", "x", "-"}));
}

}  // namespace
}  // namespace oblast
