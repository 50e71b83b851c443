/*
 * Checks the condition text helpers against fixed cases. RewriteCondition trims the text, drops
 * CRLF pairs, turns decimal commas into points and turns the logical words and relations into
 * single characters. ReplaceText is run under each combination of its two flags. Letter case is
 * converted for Cyrillic and Latin text. Each parameterised instance is named after its case, so a
 * failure shows which text broke.
 */
#include <gtest/gtest.h>

#include "plot/condition_rewrite.h"
#include "plot/replace_text.h"
#include "plot/text_case.h"

namespace oblast {
namespace {

struct RewriteCase {
  const char* name;
  const char* typed;
  const char* rewritten;
};

class RewriteTest : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(RewriteTest, GivesOperatorCharacters) {
  EXPECT_EQ(plot::RewriteCondition(GetParam().typed), GetParam().rewritten);
}

// The cases show several rules. <= and >= lose their equals sign. Words match in any case, even
// inside longer names: Candor gives C&| once and, then or, are replaced. xor must go before or, or
// its tail would become x|. <>, =< and a lone line feed pass through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Conditions, RewriteTest,
    ::testing::Values(
        RewriteCase{"Default",
                    "(x<0)and(y<=2-x*x)and(y>=x)or(x>=0)and(y>=0)and(y<=2-x*x)and(x<0.5-y)",
                    "(x<0)&(y<2-x*x)&(y>x)|(x>0)&(y>0)&(y<2-x*x)&(x<0.5-y)"},
        RewriteCase{"XorBeforeOr", "(x<0)xor(y<0)", "(x<0)^(y<0)"},
        RewriteCase{"XorInCapitals", "(x<0)XOR(y<0)", "(x<0)^(y<0)"},
        RewriteCase{"MixedCaseKeepsBlanks", "NOT(x<0) Or (y>0)", "!(x<0) | (y>0)"},
        RewriteCase{"DecimalComma", "x<0,5", "x<0.5"},
        RewriteCase{"LinesJoined", "(x<0)\r\nand(y<0)", "(x<0)&(y<0)"},
        RewriteCase{"LoneLineFeedStays", "(x<0)\nand(y<0)", "(x<0)\n&(y<0)"},
        RewriteCase{"TrimmedFirst", " \r\n (x<0) \t\r\n", "(x<0)"},
        RewriteCase{"BlanksOnly", "  \r\n   ", ""},
        RewriteCase{"InsideLongerNames", "Candor", "C&|"},
        RewriteCase{"OtherRelationsUntouched", "(x<>1)and(x=<2)", "(x<>1)&(x=<2)"},
        RewriteCase{"CyrillicCopiedAsTyped", "(x<0)И(y<0)", "(x<0)И(y<0)"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReplaceCase {
  const char* name;
  const char* text;
  const char* pattern;
  const char* replacement;
  // The first flag replaces every match rather than only the first, and the second ignores letter
  // case, as the cases below show.
  plot::ReplaceFlags flags;
  const char* result;
};

class ReplaceTextTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceTextTest, ReplacesLeftToRight) {
  const ReplaceCase& c = GetParam();
  EXPECT_EQ(plot::ReplaceText(c.text, c.pattern, c.replacement, c.flags), c.result);
}

// Matching restarts after each replaced piece, so aaa gives ba and inserted text is never searched
// again. In the Cyrillic case, the first letter matches Ж but the next does not match Ё. The
// second and third letters match ignoring case and become a dash.
INSTANTIATE_TEST_SUITE_P(
    Flags, ReplaceTextTest,
    ::testing::Values(ReplaceCase{"Both", "aXax", "x", "y", {true, true}, "ayay"},
                      ReplaceCase{"IgnoreCaseAlone", "aXax", "x", "y", {false, true}, "ayax"},
                      ReplaceCase{"ReplaceAllAlone", "aXax", "x", "y", {true, false}, "aXay"},
                      ReplaceCase{"Neither", "aXax", "x", "y", {false, false}, "aXay"},
                      ReplaceCase{"NoOverlap", "aaa", "aa", "b", {true, true}, "ba"},
                      ReplaceCase{
                          "ReplacementNotSearchedAgain", "ab", "a", "aa", {true, true}, "aab"},
                      ReplaceCase{"EmptyText", "", "a", "b", {true, true}, ""},
                      ReplaceCase{"CyrillicIgnoringCase", "жЖёЁ", "ЖЁ", "-", {true, true}, "ж-Ё"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextCaseTest, RussianAlphabetAndLatinLetters) {
  EXPECT_EQ(plot::LowerCaseText("АБВЯЁ XYZ абв ё"), "абвяё xyz абв ё");
  EXPECT_EQ(plot::UpperCaseText("абвпрсяё xyz"), "АБВПРСЯЁ XYZ");
  EXPECT_EQ(plot::LowerCaseText("Ω№"), "Ω№");  // other letters and signs are left alone
}

// The Windows code page of the Cyrillic script also holds the Ukrainian, Belarusian, Serbian and
// Macedonian letters, and its case mapping changes them as well.
TEST(TextCaseTest, EveryCyrillicLetterOfTheCodePage) {
  EXPECT_EQ(plot::LowerCaseText("ЂЃЄЅІЇЈЉЊЋЌЎЏҐ"), "ђѓєѕіїјљњћќўџґ");
  EXPECT_EQ(plot::UpperCaseText("ђѓєѕіїјљњћќўџґ"), "ЂЃЄЅІЇЈЉЊЋЌЎЏҐ");
}

// A stray lead byte (malformed text pasted or passed on the command line) must not swallow the
// letter after it.
TEST(TextCaseTest, StrayLeadByteLeavesTheNextLetterItsOwn) {
  // Such a byte is copied as it is, and the Latin letters after it still change case.
  // RewriteCondition still finds the and that follows one.
  EXPECT_EQ(plot::LowerCaseText("\xD0XY"), "\xD0xy");
  EXPECT_EQ(plot::UpperCaseText("\xD1xy\xD2"
                          "a"),
            "\xD1XY\xD2"
            "A");
  EXPECT_EQ(plot::RewriteCondition("(x<0)\xD0"
                             "and(y<0)"),
            "(x<0)\xD0&(y<0)");
}

}  // namespace
}  // namespace oblast
