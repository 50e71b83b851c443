// The parser: the trees it builds, the errors it raises, and that any text, however long or
// malformed, gets exactly the answer of the plain recursive rules.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "engine/calc_tree.h"
#include "engine/errors.h"
#include "tests/support/reference_parser.h"

namespace oblast {
namespace {

using Slots = std::map<int, std::string>;

// Collects the non-empty slots 1..kTreeSlots into an ordered map, so trees compare and print as
// sets of filled slots. Slots are in heap order: node k has children 2k and 2k+1, and a function
// keeps its argument at 2k only.
Slots Filled(const engine::TStrArray& tree) {
  Slots slots;
  for (int k = 1; k <= engine::kTreeSlots; ++k) {
    if (!tree.Node(k).empty()) slots[k] = tree.Node(k);
  }
  return slots;
}

// One parse expectation: the filled slots and the MaxIndex the build must leave, which is the
// highest slot written.
struct TreeCase {
  const char* name;
  const char* text;
  Slots slots;
  int maxIndex;
};

// Test listings show the row by its name.
void PrintTo(const TreeCase& c, std::ostream* os) {
  *os << c.name;
}

class BuildTreeShape : public ::testing::TestWithParam<TreeCase> {};

// Each build starts at slot 1 on a fresh tree, so MaxIndex reflects this text alone.
TEST_P(BuildTreeShape, FillsTheSlotsInHeapOrder) {
  engine::TStrArray tree;
  engine::BuildTree(GetParam().text, tree, 1);
  EXPECT_EQ(Filled(tree), GetParam().slots);
  EXPECT_EQ(tree.MaxIndex, GetParam().maxIndex);
}

// Traces from the rows: unary minus becomes 0 minus x, and "!" becomes 0 ! operand. The rightmost
// loosest operator is split first, so "a-b-c" roots at the second "-", giving (a-b)-c. Relations
// are looser than "&", so "x<0&y>1" roots at ">", and "&" sits at slot 5 with children 10 and 11.
// An unknown call writes nothing, so under "*" MaxIndex stays 2. In "1e-3" the "-" is an operator,
// and numbers are judged only when evaluated. Ten terms chain down to slots 512 and 513; one more
// would need slot 1024.
INSTANTIATE_TEST_SUITE_P(
    Table, BuildTreeShape,
    ::testing::Values(
        TreeCase{"Parabola", "2-x*x", {{1, "-"}, {2, "2"}, {3, "*"}, {6, "x"}, {7, "x"}}, 7},
        TreeCase{"UnaryMinus", "-x", {{1, "-"}, {2, "0"}, {3, "x"}}, 3},
        TreeCase{"UnaryMinusBindsLooserThanTimes",
                 "-x*2",
                 {{1, "-"}, {2, "0"}, {3, "*"}, {6, "x"}, {7, "2"}},
                 7},
        TreeCase{"Not", "!(x<0)", {{1, "!"}, {2, "0"}, {3, "<"}, {6, "x"}, {7, "0"}}, 7},
        TreeCase{"NotInsideIsBinary", "x!y", {{1, "!"}, {2, "x"}, {3, "y"}}, 3},
        TreeCase{"Function", "sin(x)", {{1, "SIN"}, {2, "x"}}, 2},
        TreeCase{"FunctionInCapitals", "SIN(x)", {{1, "SIN"}, {2, "x"}}, 2},
        TreeCase{"MixedCaseArctan", "ArcTan(1)", {{1, "ARCTAN"}, {2, "1"}}, 2},
        TreeCase{"SqrIsNotSqrt",
                 "sqr(x)+sqrt(y)",
                 {{1, "+"}, {2, "SQR"}, {3, "SQRT"}, {4, "x"}, {6, "y"}},
                 6},
        TreeCase{"NestedParentheses", "((x))", {{1, "x"}}, 1},
        TreeCase{
            "BlanksAndControlsTrimmed", " \t( \x01 x + 1 )\n", {{1, "+"}, {2, "x"}, {3, "1"}}, 3},
        // Bytes of UTF-8 letters are above 32 however char is signed: a no-break space stays.
        TreeCase{"NonAsciiIsNotTrimmed", "\xc2\xa0x\xc2\xa0", {{1, "\xc2\xa0x\xc2\xa0"}}, 1},
        TreeCase{"LeftGrouping", "a-b-c", {{1, "-"}, {2, "-"}, {3, "c"}, {4, "a"}, {5, "b"}}, 5},
        TreeCase{"RelationsLoosest",
                 "x<0&y>1",
                 {{1, ">"}, {2, "<"}, {3, "1"}, {4, "x"}, {5, "&"}, {10, "0"}, {11, "y"}},
                 11},
        TreeCase{"UnmatchedCloseIsALeaf", "x)", {{1, "x)"}}, 1},
        TreeCase{"UnknownFunctionLeavesTreeEmpty", "foo(x)", {}, 0},
        TreeCase{"UnknownFunctionUnderOperator", "2*foo(x)", {{1, "*"}, {2, "2"}}, 2},
        TreeCase{"OpenWithoutNameIsUnknown", "(x", {}, 0},
        TreeCase{"BlankBeforeParenthesisIsUnknown", "sin (x)", {}, 0},
        TreeCase{"StripsUnmatchedPair", "(1)(2)", {}, 0},
        TreeCase{"SignedExponentSplits", "1e-3", {{1, "-"}, {2, "1e"}, {3, "3"}}, 3},
        TreeCase{"NumbersAreNotJudged", "2x+0,5", {{1, "+"}, {2, "2x"}, {3, "0,5"}}, 3},
        TreeCase{"CyrillicNameIsUnknown", "син(x)+1", {{1, "+"}, {3, "1"}}, 3},
        TreeCase{"TenTerms",
                 "x+x+x+x+x+x+x+x+x+x",
                 {{1, "+"},
                  {2, "+"},
                  {3, "x"},
                  {4, "+"},
                  {5, "x"},
                  {8, "+"},
                  {9, "x"},
                  {16, "+"},
                  {17, "x"},
                  {32, "+"},
                  {33, "x"},
                  {64, "+"},
                  {65, "x"},
                  {128, "+"},
                  {129, "x"},
                  {256, "+"},
                  {257, "x"},
                  {512, "x"},
                  {513, "x"}},
                 513},
        TreeCase{"NineNestedCalls",
                 "sin(sin(sin(sin(sin(sin(sin(sin(sin(x)))))))))",
                 {{1, "SIN"},
                  {2, "SIN"},
                  {4, "SIN"},
                  {8, "SIN"},
                  {16, "SIN"},
                  {32, "SIN"},
                  {64, "SIN"},
                  {128, "SIN"},
                  {256, "SIN"},
                  {512, "x"}},
                 512}),
    [](const auto& info) { return std::string(info.param.name); });

// "|" is looser than "&", so it is the root and each side's chain of "&" hangs under slots 2 and
// 3.
TEST(BuildTreeShape, DefaultConditionSplitsAtTheOr) {
  engine::TStrArray tree;
  engine::BuildTree("(x<0)&(y<2-x*x)&(y>x)|(x>0)&(y>0)&(y<2-x*x)&(x<0.5-y)", tree, 1);
  EXPECT_EQ(tree.Node(1), "|");
  EXPECT_EQ(tree.Node(2), "&");
  EXPECT_EQ(tree.Node(3), "&");
  EXPECT_EQ(tree.MaxIndex, 111);
}

// The text is a std::string so rows can hold texts built with Repeat.
struct FailureCase {
  const char* name;
  std::string text;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

class BuildTreeSyntaxError : public ::testing::TestWithParam<FailureCase> {};

// Every parse failure gives the same fixed message without quoting the text, unlike evaluation
// errors. "2*-x" fails because "-" is looser than "*": the split at "-" leaves "2*" with no right
// operand. "(+)*foo(x)" fails in the left part before the unknown call on the right is reached.
// "+x" fails while "-x" does not, because only minus takes an empty left side as 0.
TEST_P(BuildTreeSyntaxError, SaysOnlyMalformedExpression) {
  engine::TStrArray tree;
  try {
    engine::BuildTree(GetParam().text, tree, 1);
    FAIL() << "no error for «" << GetParam().text << "»";
  } catch (const engine::ESyntError& e) {
    EXPECT_EQ(e.Message(), "неверное выражение");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BuildTreeSyntaxError,
    ::testing::Values(FailureCase{"Empty", ""}, FailureCase{"Blanks", " \t\r\n "},
                      FailureCase{"MissingRight", "x+"}, FailureCase{"MissingLeft", "*x"},
                      FailureCase{"LeadingPlus", "+x"}, FailureCase{"MinusAfterTimes", "2*-x"},
                      FailureCase{"DoubleMinus", "--x"}, FailureCase{"EmptyPair", "()"},
                      FailureCase{"EmptyArgument", "sin()"}, FailureCase{"BlankPair", "( \t )"},
                      FailureCase{"LeftFailsFirst", "(+)*foo(x)"}),
    [](const auto& info) { return std::string(info.param.name); });

class BuildTreeRangeError : public ::testing::TestWithParam<FailureCase> {};

// Depth alone stops these: a chain reaching past slot 1000 raises ERangeError long before a
// million terms or 100000 calls could exhaust time or stack.
TEST_P(BuildTreeRangeError, FailsBeyondSlot1000) {
  engine::TStrArray tree;
  EXPECT_THROW(engine::BuildTree(GetParam().text, tree, 1), engine::ERangeError);
}

std::string Repeat(const std::string& part, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += part;
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BuildTreeRangeError,
    ::testing::Values(FailureCase{"ElevenTerms", "x+x+x+x+x+x+x+x+x+x+x"},
                      FailureCase{"TenNestedCalls", Repeat("sin(", 10) + "x" + Repeat(")", 10)},
                      FailureCase{"MillionTerms", "1" + Repeat("+1", 500000)},
                      FailureCase{"HundredThousandNestedCalls",
                                  Repeat("sin(", 100000) + "x" + Repeat(")", 100000)}),
    [](const auto& info) { return std::string(info.param.name); });

// PutNode trims the text and raises MaxIndex only when the slot is higher, so writing 4 after 9
// leaves 9. Slots 0 and 1001 throw, while Node() outside 1..1000 just returns empty.
TEST(PutNode, TrimsAndRaisesMaxIndexOnly) {
  engine::TStrArray tree;
  engine::PutNode("  7 ", tree, 9);
  engine::PutNode("x", tree, 4);
  EXPECT_EQ(tree.Node(9), "7");
  EXPECT_EQ(tree.MaxIndex, 9);
  EXPECT_THROW(engine::PutNode("x", tree, 1001), engine::ERangeError);
  EXPECT_THROW(engine::PutNode("x", tree, 0), engine::ERangeError);
  EXPECT_EQ(tree.Node(1001), "");
  EXPECT_EQ(tree.Node(-5), "");
}

// The result is the 1-based position of the split character, or 0 when there is none. Trace for
// "a)+((b)-c": ")" brings the depth to -1, so "+" is skipped. "((" then brings it to 1 and ")"
// back to 0, so the "-" at position 8 is taken. In "a)+(b)-c" the second ")" brings the depth back
// to -1 before "-", hence 0.
TEST(FindSplit, RightmostLoosestOperatorOutsideParentheses) {
  EXPECT_EQ(engine::FindSplit("a-b-c"), 4);
  EXPECT_EQ(engine::FindSplit("a<b+c"), 2);
  EXPECT_EQ(engine::FindSplit("(a+b)"), 0);
  EXPECT_EQ(engine::FindSplit("a)+b"), 0);  // the depth is never reset after an unmatched ")"
  EXPECT_EQ(engine::FindSplit("a)+(b)-c"), 0);
  EXPECT_EQ(engine::FindSplit("a)+((b)-c"), 8);
  EXPECT_EQ(engine::FindSplit("a)+(b-c"), 6);
  EXPECT_EQ(engine::FindSplit("sin(x)"), 0);
}

// The parser written as plainly as the rules read (strip one pair, trim, search again) is shared
// with the fuzz target; it is quadratic on deep nesting, so it serves only for small texts.
void PlainBuildTree(std::string text, engine::TStrArray& tree, std::int64_t k) {
  // Gives the reference parser the same signature as FastBuildTree, so Outcome can take either.
  reference::RefBuildTree(text, tree, k);
}

// What a parse leaves behind: the slots and MaxIndex, or the kind and text of its error.
std::string Outcome(void (*build)(std::string, engine::TStrArray&, std::int64_t), const std::string& t) {
  // A fresh tree each call; two parsers agree only if the filled slots, MaxIndex, error kind and
  // error message all match exactly.
  engine::TStrArray tree;
  try {
    build(t, tree, 1);
  } catch (const engine::EError& e) {
    return std::string(e.Kind()) + ": " + e.Message();
  }
  std::string out;
  for (const auto& [k, text] : Filled(tree)) out += std::to_string(k) + "=" + text + " ";
  return out + "max=" + std::to_string(tree.MaxIndex);
}

void FastBuildTree(std::string text, engine::TStrArray& tree, std::int64_t k) {
  // Wrapper so the fast parser can be passed to Outcome through the same function-pointer type.
  engine::BuildTree(text, tree, k);
}

// Texts rich in what the stripping can get wrong: nested and unmatched parentheses, blanks
// between them, operators at every depth, calls known and unknown.
std::string RandomText(std::mt19937& rng) {
  // "(" and ")" each appear three times, which makes parentheses three times as likely as any
  // single other piece.
  static const char* const kPieces[] = {"(",    "(",    "(",  ")",  ")",  ")",   "x", "1",
                                        " ",    "\t",   "+",  "-",  "*",  "!",   "<", "|",
                                        "sin(", "foo(", "()", "((", "))", ") (", "y", "2.5"};
  std::uniform_int_distribution<int> length(0, 14);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
  std::string text;
  const int n = length(rng);
  for (int i = 0; i < n; ++i) text += kPieces[piece(rng)];
  // Often wrap it in several enclosing pairs, with blanks, to exercise the stripping.
  std::uniform_int_distribution<int> wraps(0, 4);
  const int w = wraps(rng);
  // The index picks which side gets a blank. For w = 2: pass 0 gives "(" + text + " )" and pass 1
  // gives "( " + that + ")", so blanks land inside pairs at differing depths.
  for (int i = 0; i < w; ++i) text = (i % 2 ? "( " : "(") + text + (i % 3 ? ")" : " )");
  return text;
}

TEST(BuildTreeAgainstPlainRules, SameOutcomeOnGeneratedTexts) {
  // A fixed seed keeps any failing text reproducible from run to run.
  std::mt19937 rng(20261217);
  for (int i = 0; i < 30000; ++i) {
    const std::string text = RandomText(rng);
    ASSERT_EQ(Outcome(FastBuildTree, text), Outcome(PlainBuildTree, text))
        << "text «" << text << "»";
  }
}

TEST(BuildTreeAgainstPlainRules, SameOutcomeOnHandPickedTexts) {
  for (const char* text :
       {"((x)+(y))", "(x)+(y)", "((x))+((y))", "(((x+1)))*2", "(( (x) ))", "((x)(y))", "(()x)",
        "((x)", "(x))", "()()", ")(", "(-x)", "((!x))", "((sin(x)))", "(foo(x))", "( ( 1 ) ( 2 ) )",
        "((1)+(2)", "(a)-(b)-(c)"}) {
    EXPECT_EQ(Outcome(FastBuildTree, text), Outcome(PlainBuildTree, text))
        << "text «" << text << "»";
  }
}

// Whatever is pasted, the parser answers; it neither recurses with the text's length nor
// runs out of stack.
TEST(BuildTreeHugeText, DeepNestingStripsToTheLeaf) {
  // Too deep for the quadratic reference parser, so only the final leaf is checked; the build must
  // also finish without recursing per pair.
  const int pairs = 500000;
  const std::string text = std::string(pairs, '(') + "x" + std::string(pairs, ')');
  engine::TStrArray tree;
  engine::BuildTree(text, tree, 1);
  EXPECT_EQ(Filled(tree), (Slots{{1, "x"}}));
}

TEST(BuildTreeHugeText, DeepNestingWithOperatorInTheMiddle) {
  const int pairs = 300000;
  // "*2" lies outside the pairs, so the root is "*". Its left side strips to "x + ( 1 )", giving
  // "+" at slot 2 with x at 4 and 1 at 5.
  const std::string text = std::string(pairs, '(') + " x + ( 1 ) " + std::string(pairs, ')') + "*2";
  engine::TStrArray tree;
  engine::BuildTree(text, tree, 1);
  EXPECT_EQ(Filled(tree), (Slots{{1, "*"}, {2, "+"}, {3, "2"}, {4, "x"}, {5, "1"}}));
}

TEST(BuildTreeHugeText, UnbalancedAndJunkTextsAnswer) {
  engine::TStrArray a;
  engine::BuildTree(std::string(100000, '('), a, 1);  // an unknown call with an empty name
  EXPECT_EQ(a.MaxIndex, 0);

  engine::TStrArray b;
  engine::BuildTree(std::string(100000, ')'), b, 1);
  EXPECT_EQ(b.Node(1).size(), 100000u);  // one long leaf, judged only when evaluated

  // A megabyte of control characters, invalid UTF-8 and letters, without parentheses or
  // operators: one leaf, trimmed.
  std::string junk;
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> byte(0, 255);
  while (junk.size() < (1u << 20)) {
    const char ch = static_cast<char>(byte(rng));
    // Keeps only bytes that are neither parentheses nor operators (OpPriority 100 is what the
    // filter treats as non-operator), so the text has no split point.
    if (ch != '(' && ch != ')' && engine::OpPriority(ch) == 100) junk += ch;
  }
  engine::TStrArray c;
  engine::BuildTree(junk, c, 1);
  // The expected leaf is TrimText of the same bytes, so any end bytes it trims are dropped while
  // inner bytes stay untouched.
  EXPECT_EQ(Filled(c), (Slots{{1, std::string(engine::TrimText(junk))}}));
}

}  // namespace
}  // namespace oblast
