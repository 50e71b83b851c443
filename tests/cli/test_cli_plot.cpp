/*
 * Drives the command line through RunWith and checks what it prints and writes: the rewrite,
 * evalpostfix and check records, argument lists refused as usage faults, and render's pictures.
 * PPM files are read back with ReadPpm into one word per pixel, row by row; PNG files are read
 * through QImage. Each expected colour can be traced to a point, because size / (2 * range) pixels
 * make a unit with the origin at the centre: 100 pixels at range 5 give 10, and 200 at range 2
 * give 50.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <QImage>
#include <QString>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/cli/cli.h"
#include "tests/cli/cli_run.h"

namespace oblast::cli {
namespace {

class CliPlotTest : public ::testing::TestWithParam<CliCase> {};

// Only the status and the standard output are compared; standard error is not checked here.
TEST_P(CliPlotTest, PrintsItsRecords) {
  const CliRun run = RunWith(GetParam().args);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, GetParam().out);
}

// Record shapes: text for rewrite; value with two fields for evalpostfix; error with a kind
// (syntax, domain or zero-divide) and a message; or a bare verdict. evalpostfix takes x, y and
// then postfix tokens, so «x 2 *» at x=0.5 and the comparison list at (-1,2) give the same value
// record. Without --pascal the check leaves the edge out: y=1 is not inside y<=1, and sqrt of a
// negative number is simply outside rather than a stop. A blank condition or an empty token list
// is a syntax error, while an operator it does not know still yields a value.
INSTANTIATE_TEST_SUITE_P(
    Commands, CliPlotTest,
    ::testing::Values(
        CliCase{"RewriteXor", {"rewrite", "(x<0)XOR(y<0)"}, "text\t(x<0)^(y<0)\n"},
        CliCase{"RewriteJoinsLines", {"rewrite", "(x<0)\r\nand(y<=0)\t"}, "text\t(x<0)&(y<0)\n"},
        CliCase{"RewriteEscapesLoneLineFeed", {"rewrite", "a\nb"}, "text\ta\\nb\n"},
        CliCase{"EvalPostfixValue",
                {"evalpostfix", "0.5", "0", "x", "2", "*"},
                "value\t810000000000\t1\n"},
        CliCase{"EvalPostfixNegativeCoordinate",
                {"evalpostfix", "-1", "2", "x", "0", "<", "y", "0", ">", "&"},
                "value\t810000000000\t1\n"},
        CliCase{"EvalPostfixEmptyList",
                {"evalpostfix", "0", "0"},
                "error\tsyntax\tневерное выражение\n"},
        CliCase{"EvalPostfixDomain", {"evalpostfix", "0", "0", "-1", "SQRT"}, "error\tdomain\t\n"},
        CliCase{"EvalPostfixZeroDivide",
                {"evalpostfix", "0", "0", "1", "0", "/"},
                "error\tzero-divide\tделение на ноль\n"},
        CliCase{"EvalPostfixUnknownToken",
                {"evalpostfix", "0", "0", " Ab "},
                "error\tsyntax\tневерное выражение 'Ab'\n"},
        CliCase{"EvalPostfixUnknownOperator",
                {"evalpostfix", "0", "0", "1", "2", "a"},
                "value\t9f00feffff7f\t2147483647\n"},
        CliCase{"CheckDefaultInside", {"check", "0.15", "0.15"}, "принадлежит\n"},
        CliCase{"CheckDefaultOutside", {"check", "0.5", "0.25"}, "не принадлежит\n"},
        CliCase{"CheckOnTheBoundaryOfLessOrEqual",
                {"check", "--cond", "y<=1", "0", "1"},
                "не принадлежит\n"},
        CliCase{"CheckConditionAfterThePoint",
                {"check", "-1", "-2", "--cond", "(x<0)and(y<0)"},
                "принадлежит\n"},
        CliCase{"CheckDomainIsOutside",
                {"check", "--cond", "sqrt(x)>0", "-1", "0"},
                "не принадлежит\n"},
        CliCase{"CheckSyntax",
                {"check", "--cond", "ab>0", "0", "0"},
                "error\tsyntax\tневерное выражение 'ab'\n"},
        CliCase{"CheckBlank",
                {"check", "--cond", " \r\n ", "0", "0"},
                "error\tsyntax\tневерное выражение\n"},
        CliCase{"CheckZeroDivide",
                {"check", "--cond", "1/x>0", "0", "1"},
                "error\tzero-divide\tделение на ноль\n"}),
    CaseName);

// Only the arguments matter: every case is expected to be a usage fault, so the expected output is
// left empty.
class CliUsageTest : public ::testing::TestWithParam<CliCase> {};

TEST_P(CliUsageTest, ExitsWithTwoAndNothingOnStandardOutput) {
  ExpectUsageFault(RunWith(GetParam().args));
}

// Refused inputs: missing text or --out, a bad x, a single coordinate, another command's option,
// size 250, range 6, --func with --no-funcs, an unknown option, a missing value, a .bmp name, and
// options the chosen format does not take (--hatch for PNG, --labels for PPM).
INSTANTIATE_TEST_SUITE_P(
    Faults, CliUsageTest,
    ::testing::Values(
        CliCase{"RewriteWithoutText", {"rewrite"}, ""},
        CliCase{"EvalPostfixBadX", {"evalpostfix", "x", "0", "1"}, ""},
        CliCase{"CheckOnePoint", {"check", "0"}, ""},
        CliCase{"CheckUnknownOption", {"check", "--size", "0", "0"}, ""},
        CliCase{"RenderWithoutOut", {"render", "--size", "100"}, ""},
        CliCase{"RenderBadSize", {"render", "--size", "250", "--out", "a.ppm"}, ""},
        CliCase{"RenderBadRange", {"render", "--range", "6", "--out", "a.ppm"}, ""},
        CliCase{"RenderFuncWithNoFuncs",
                {"render", "--func", "y=x", "--no-funcs", "--out", "a.ppm"},
                ""},
        CliCase{"RenderUnknownOption", {"render", "--colour", "red", "--out", "a.ppm"}, ""},
        CliCase{"RenderMissingValue", {"render", "--out"}, ""},
        CliCase{"RenderOtherFormat", {"render", "--out", "a.bmp"}, ""},
        CliCase{"RenderHatchToPng", {"render", "--hatch", "--out", "a.png"}, ""},
        CliCase{"RenderLabelsToPpm", {"render", "--out", "a.ppm", "--labels"}, ""}),
    CaseName);

// Joins the name to gtest's temporary directory; the name's extension is what the render tests
// vary between PPM and PNG.
std::string TempFile(const std::string& name) {
  return ::testing::TempDir() + name;
}

TEST(CliRenderTest, DefaultTaskAsPpm) {
  const std::string file = TempFile("task.ppm");
  const CliRun run = RunWith({"render", "--size", "100", "--out", file});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "done\n");
  int size = 0;
  const auto words = ReadPpm(file, size);
  ASSERT_EQ(size, 100);
  // Column first, row second, into the row-by-row words of a 100-pixel square. With 10 pixels a
  // unit the origin is pixel 50, so (45,45) is (-0.5,0.5) and (60,40) is (1,1), a point of y = 2 -
  // x*x.
  auto at = [&](int x, int y) { return words[y * 100 + x]; };
  // Field 100 at range 5: k = 10.
  EXPECT_EQ(at(50, 20), 0x000000u);  // y axis
  EXPECT_EQ(at(40, 47), 0xAAAAAAu);  // grid line x = -1
  EXPECT_EQ(at(45, 45), 0x808080u);  // (-0.5, 0.5) is inside
  EXPECT_EQ(at(85, 35), 0xFFFFFFu);  // (3.5, 1.5) is not
  EXPECT_EQ(at(60, 40), 0x000000u);  // y = 2 - x*x at x = 1
}

TEST(CliRenderTest, OptionsInAnyOrderAsPng) {
  const std::string file = TempFile("range.png");
  // --out is given twice and the file checked is the second one, so a later value replaces an
  // earlier one. With --cond x>0 only the right half is grey.
  const CliRun run = RunWith({"render", "--out", "ignored.ppm", "--cond", "x>0", "--range", "2",
                              "--func", "y=1", "--func", "x=-1", "--size", "200", "--out", file});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "done\n");
  const QImage image(QString::fromStdString(file));
  ASSERT_EQ(image.width(), 200);
  // QImage pixels carry alpha in the top byte; the mask keeps the colour alone so it can be
  // compared with the same constants as the PPM tests.
  auto at = [&](int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; };
  // Range 2 on 200 pixels: k = 50.
  EXPECT_EQ(at(100 + 25, 100 - 25), 0x808080u);  // (0.5, 0.5)
  EXPECT_EQ(at(100 - 25, 100 - 25), 0xFFFFFFu);  // (-0.5, 0.5)
  EXPECT_EQ(at(125, 50), 0x000000u);             // y = 1
  EXPECT_EQ(at(50, 125), 0x000000u);             // x = -1
}

TEST(CliRenderTest, MessageBoxesBecomeRecords) {
  const std::string file = TempFile("boxes.ppm");
  // A function line that is not a valid function becomes one message record before done, and an
  // unreadable condition becomes one beginning «Заливка области». An empty condition gives no
  // message.
  EXPECT_EQ(RunWith({"render", "--func", "x=x+1", "--out", file}).out,
            "message\tФункция 'x=x+1': неверное выражение.\ndone\n");
  EXPECT_EQ(RunWith({"render", "--no-funcs", "--cond", "ab>0", "--out", file}).out,
            "message\tЗаливка области: неверное выражение 'ab'\ndone\n");
  EXPECT_EQ(RunWith({"render", "--no-funcs", "--cond", "", "--out", file}).out, "done\n");
  const std::string tooLong =
      "message\tЗаливка области: выражение слишком длинное для рисунка: его дерево не "
      "помещается в 1000 ячеек. Сократите его или разбейте длинные цепочки на группы в скобках, "
      "например ((A)and(B))and((C)and(D)) вместо (A)and(B)and(C)and(D)\ndone\n";
  // Eight conditions chained with and; the record says the tree needs more than 1000 cells and
  // suggests bracketing the chain in groups.
  EXPECT_EQ(RunWith({"render", "--no-funcs", "--cond",
                     "(y<=2-x*x)and(y>=x*x-2)and(x>=-1)and(x<=1)and(y>=-1)and(y<=1)and(y>=x-1)and("
                     "y<=x+1)",
                     "--out", file})
                .out,
            tooLong);
}

// A hyperbola and the region under its right branch: the samples and pixels at the pole are
// left out, the rest is drawn as the window draws it.
TEST(CliRenderTest, HyperbolaShowsBothBranchesAndItsRegion) {
  const std::string file = TempFile("hyperbola.ppm");
  const CliRun run =
      RunWith({"render", "--func", "y=1/x", "--cond", "(y<=1/x)and(y>=0)", "--out", file});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "done\n");
  int size = 0;
  const auto words = ReadPpm(file, size);
  ASSERT_EQ(size, 200);
  // Column then row, into the row-by-row words of the 200-pixel square.
  auto at = [&](int x, int y) { return words[y * 200 + x]; };
  // Field 200 at range 5: k = 20.
  EXPECT_EQ(at(120, 80), 0x000000u);  // (1, 1), right branch
  EXPECT_EQ(at(80, 120), 0x000000u);  // (-1, -1), left branch
  EXPECT_EQ(at(130, 95), 0x808080u);  // (1.5, 0.25) under the right branch
  EXPECT_EQ(at(130, 85), 0xFFFFFFu);  // (1.5, 0.75) above it
  EXPECT_EQ(at(70, 95), 0xFFFFFFu);   // (-1.5, 0.25) left of the pole
}

// A picture that cannot be stored is no success, even when the failure shows only as the file is
// flushed: a full disk, here the device that is always full.
TEST(CliRenderTest, FullDiskIsAFailure) {
  // If /dev/full cannot be opened the device is absent, and the test is skipped.
  if (!std::ifstream("/dev/full")) GTEST_SKIP() << "no device that is always full";
  for (const char* name : {"full.png", "full.ppm"}) {
    const std::string link = TempFile(name);
    // A link left by an earlier run would make symlink fail, so it is removed first; the new link
    // then points at a device that refuses every write.
    std::remove(link.c_str());
    ASSERT_EQ(::symlink("/dev/full", link.c_str()), 0);
    // Each format must report the failed write as a usage fault instead of printing done.
    ExpectUsageFault(RunWith({"render", "--size", "100", "--out", link}));
    std::remove(link.c_str());
  }
}

}  // namespace
}  // namespace oblast::cli
