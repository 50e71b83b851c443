/*
 * Function graphs are drawn by Build on a 200-pixel field with range -5..5, so a unit is 20 pixels
 * and x = 1, y = 1 falls at column 120, row 80. Each test passes lines and a condition to Build,
 * which draws into state.PicBmp and reports message boxes, pumps and paints through RecordingHost.
 * The tests then probe single pixels and those counts: where samples land, how line kinds and
 * malformed lines are read, how faulty samples are skipped and how a host stop ends the pass.
 */
#include <gtest/gtest.h>

#include "plot/function_graph.h"
#include "recording_host.h"

namespace oblast {
namespace {

using testing::Build;
using testing::MakeState;
using testing::RecordingHost;

// Field 200, range -5..5 (k = 20), no condition: the graphs alone.
class FunctionGraphTest : public ::testing::Test {
 protected:
  // An empty condition means no region is filled, only the graphs.
  plot::PassEnd Plot(std::vector<std::string> lines) { return Build(state, std::move(lines), "", host); }
  std::uint32_t At(int x, int y) const { return state.PicBmp.Pixel(x, y); }

  plot::PlotState state = MakeState(1, 0);
  RecordingHost host;
};

TEST_F(FunctionGraphTest, ParabolaPassesThroughItsSamplePoints) {
  Plot({"y=2-x*x"});
  EXPECT_EQ(At(120, 80), plot::kBlack);  // x = 1
  EXPECT_EQ(At(100, 60), plot::kBlack);  // x = 0
  EXPECT_EQ(At(80, 80), plot::kBlack);   // x = -1
  EXPECT_EQ(At(110, 65), plot::kBlack);  // x = 0.5
  // At x = 0.5 the curve is at row 65, so row 70 in the same column is off it.
  EXPECT_EQ(At(110, 70), plot::kWhite);
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(FunctionGraphTest, CapitalsAndBareExpressionsReadAsFunctionsOfX) {
  Plot({"Y=X"});
  // Copies the picture drawn from the capital-letter line before the lowercase line is drawn into
  // the same state.
  const plot::Picture capitals = state.PicBmp;
  Plot({"y=x"});
  EXPECT_EQ(capitals.Row(0)[0], state.PicBmp.Row(0)[0]);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) ASSERT_EQ(capitals.Pixel(x, y), At(x, y)) << x << "," << y;
  }
  // This is x = 1.5, y = 1.5 on y = x.
  EXPECT_EQ(At(130, 70), plot::kBlack);
}

TEST_F(FunctionGraphTest, CircleHalvesSkipSamplesOutsideTheDomain) {
  Plot({"sqrt(4-x*x)", "- sqrt(4-x*x)"});
  // x = 0 gives y = 2 at row 60 for the upper half and y = -2 at row 140 for the lower one.
  EXPECT_EQ(At(100, 60), plot::kBlack);
  EXPECT_EQ(At(100, 140), plot::kBlack);
  EXPECT_EQ(At(128, 72), plot::kBlack);  // x = 1.4, y ≈ 1.43
  // Samples where 4 - x*x is negative are skipped without any message.
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(FunctionGraphTest, InverseLineIsDrawnInEveryRow) {
  Plot({"x=1"});
  // x = 1 is column 120, so the line must cover all 200 rows.
  for (int y = 0; y < 200; ++y) EXPECT_EQ(At(120, y), plot::kBlack) << y;
  // The next column is white, so the line is one pixel wide.
  EXPECT_EQ(At(121, 50), plot::kWhite);
}

TEST_F(FunctionGraphTest, InverseGraphPumpsOncePerSample) {
  Plot({"x=0.5-y"});
  EXPECT_EQ(host.pumps, 1001);  // y from 5 down to -5 in steps of 0.01
  // x = 0.5 at y = 0 is column 110, row 100.
  EXPECT_EQ(At(110, 100), plot::kBlack);
  EXPECT_EQ(At(90, 80), plot::kBlack);  // y = 1, x = -0.5
}

TEST_F(FunctionGraphTest, YInAFunctionOfXIsZero) {
  Plot({"y=y+1"});
  // y counts as zero on the right-hand side, so y = y + 1 draws y = 1 at row 80 across the whole
  // field.
  for (int x = 0; x < 200; ++x) EXPECT_EQ(At(x, 80), plot::kBlack) << x;
}

TEST_F(FunctionGraphTest, BlanksBeforeTheEqualsSignKeepTheLineKind) {
  Plot({"y = 1", "X\t= -1"});
  EXPECT_TRUE(host.boxes.empty());
  // Samples every ninth column of row 80 and every ninth row of column 80.
  for (int x = 0; x < 200; x += 9) EXPECT_EQ(At(x, 80), plot::kBlack) << x;  // y = 1
  for (int y = 0; y < 200; y += 9) EXPECT_EQ(At(80, y), plot::kBlack) << y;  // x = -1
  Plot({"y = x*x"});
  EXPECT_EQ(At(120, 80), plot::kBlack);  // x = 1
  // x = 0 gives y = 0, the origin at (100, 100).
  EXPECT_EQ(At(100, 100), plot::kBlack);
}

TEST_F(FunctionGraphTest, DecimalCommaIsAPoint) {
  Plot({"  y=0,5  "});
  // "0,5" reads as 0.5, which is row 100 - 10 = 90. The surrounding blanks are ignored.
  EXPECT_EQ(At(110, 90), plot::kBlack);
  EXPECT_TRUE(host.boxes.empty());
}

struct MessageCase {
  const char* name;
  const char* line;
  const char* box;
};

class FunctionMessageTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(FunctionMessageTest, MalformedLineShowsOneBoxAndStopsThePass) {
  plot::PlotState state = MakeState(1, 0);
  RecordingHost host;
  // The malformed line comes first, so the good line after it and the condition show whether the
  // pass went on.
  Build(state, {GetParam().line, "y=1"}, "x=x", host);
  EXPECT_EQ(host.boxes, std::vector<std::string>{GetParam().box});
  EXPECT_EQ(state.PicBmp.Pixel(110, 80), plot::kGridGrey);  // the next line is not drawn
  EXPECT_EQ(state.PicBmp.Pixel(110, 130), plot::kWhite);    // and the region is not filled
}

// The expected boxes show which text each message quotes. An x= line or a bare "y=" is quoted
// whole. For other y= lines only the right-hand side is quoted, and letters are lowered in both
// kinds.
INSTANTIATE_TEST_SUITE_P(
    Lines, FunctionMessageTest,
    ::testing::Values(
        MessageCase{"XInInverseLine", "x=x+1", "Функция 'x=x+1': неверное выражение."},
        MessageCase{"XInInverseLineWithBlanks", "x = x", "Функция 'x = x': неверное выражение."},
        MessageCase{"TooLongForTheTree", "y=x+x+x+x+x+x+x+x+x+x+x+x",
                    "Функция 'x+x+x+x+x+x+x+x+x+x+x+x': выражение слишком длинное для рисунка: его "
                    "дерево не помещается в 1000 ячеек. Сократите его или разбейте длинные цепочки "
                    "на группы в скобках, например ((A)and(B))and((C)and(D)) вместо "
                    "(A)and(B)and(C)and(D)"},
        MessageCase{"CapitalXInInverseLine", "X=2*X", "Функция 'x=2*x': неверное выражение."},
        MessageCase{"YPrefixDropped", "y=2x", "Функция '2x': неверное выражение '2x'"},
        MessageCase{"BareYEqualsGoesWhole", "y=", "Функция 'y=': неверное выражение"},
        MessageCase{"CyrillicLowered", "Y=ЖЁ", "Функция 'жё': неверное выражение 'жё'"},
        MessageCase{"UkrainianLettersLowered", "Y=ЇҐ", "Функция 'їґ': неверное выражение 'їґ'"},
        MessageCase{"InverseParseError", "x=y+", "Функция 'x=y+': неверное выражение"},
        MessageCase{"UnknownNameInInverse", "x=ab", "Функция 'x=ab': неверное выражение 'ab'"}),
    [](const auto& info) { return std::string(info.param.name); });

// A sample that divides by zero, overflows or lands beyond 32-bit pixel positions is skipped
// like a square root of a negative number: the graph, the later graphs and the fill go on.
struct FaultCase {
  const char* name;
  const char* line;
  // A column of -1 means the graph has no pixel worth checking.
  int column, row;  // a pixel of this graph beside the faulty samples
};

class FunctionFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FunctionFaultTest, FaultySamplesAreSkippedAndThePassGoesOn) {
  plot::PlotState state = MakeState(1, 0);
  RecordingHost host;
  // The condition "y>4" fills the band above row 20, so the probe at row 10 shows whether the fill
  // ran.
  Build(state, {GetParam().line, "y=-3"}, "y>4", host);
  EXPECT_TRUE(host.boxes.empty());
  if (GetParam().column >= 0) {
    EXPECT_EQ(state.PicBmp.Pixel(GetParam().column, GetParam().row), plot::kBlack);
  }
  EXPECT_EQ(state.PicBmp.Pixel(110, 160), plot::kBlack);    // the next line, y = -3
  EXPECT_EQ(state.PicBmp.Pixel(110, 10), plot::kFillGrey);  // and the region
}

// The probes follow from the scale. y = 1/x passes (120, 80) at x = 1 and (80, 120) at x = -1. y =
// 1e30*(x-1) is 0 at x = 1, giving (120, 100). x = 1e30*(y+2) is 0 at y = -2, giving (100, 140).
INSTANTIATE_TEST_SUITE_P(
    Samples, FunctionFaultTest,
    ::testing::Values(FaultCase{"PoleOfAHyperbola", "y=1/x", 120, 80},  // both branches
                      FaultCase{"LeftBranch", "y=1/x", 80, 120},
                      FaultCase{"InverseHyperbola", "x=1/y", 80, 120},
                      FaultCase{"EverySampleFails", "y=1/(x-x)", -1, -1},
                      FaultCase{"InvalidOperation", "y=(x-x)/(x-x)", -1, -1},
                      FaultCase{"Overflow", "y=1e30*1e30*x", -1, -1},
                      FaultCase{"RowBeyond32Bits", "y=1e30*(x-1)", 120, 100},
                      FaultCase{"ColumnBeyond32Bits", "x=1e30*(y+2)", 100, 140}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FunctionGraphFailureTest, InverseGraphStopsWhenTheHostSaysSo) {
  plot::PlotState state = MakeState(1, 0);
  RecordingHost host;
  // The host asks to stop at its third pump.
  host.stopAtPump = 3;
  EXPECT_EQ(testing::Build(state, {"x=1", "y=1"}, "x=x", host), plot::PassEnd::Stopped);
  // Exactly three pumps happen, so no sample runs after the stop.
  EXPECT_EQ(host.pumps, 3);
  EXPECT_EQ(state.PicBmp.Pixel(120, 0), plot::kBlack);      // the first rows were drawn
  EXPECT_EQ(state.PicBmp.Pixel(120, 10), plot::kGridGrey);  // then the pass stopped at once
  EXPECT_EQ(state.PicBmp.Pixel(110, 80), plot::kGridGrey);  // no later graph
  EXPECT_TRUE(host.boxes.empty());
  // No paint happens after the pass stops.
  EXPECT_EQ(host.paints, 0);
}

}  // namespace
}  // namespace oblast
