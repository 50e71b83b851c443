#include <gtest/gtest.h>

#include <algorithm>

#include "engine/errors.h"
#include "plot/region_fill.h"
#include "recording_host.h"

namespace oblast {
namespace {

using testing::Build;
using testing::MakeState;
using testing::RecordingHost;

// Field 200, range -5..5 (k = 20): column 100 + 20x, row 100 - 20y.
class RegionFillTest : public ::testing::Test {
 protected:
  void Fill(const std::string& condition) { Build(state, {}, condition, host); }
  std::uint32_t At(int x, int y) const { return state.PicBmp.Pixel(x, y); }

  plot::PlotState state = MakeState(1, 0);
  RecordingHost host;
};

TEST_F(RegionFillTest, TrueEverywhereFillsEveryWhitePixelOnly) {
  Fill("x=x");
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) ASSERT_NE(At(x, y), plot::kWhite) << x << "," << y;
  }
  EXPECT_EQ(At(110, 110), plot::kFillGrey);
  EXPECT_EQ(At(97, 1), plot::kFillGrey);    // a white pixel of the up arrow
  EXPECT_EQ(At(99, 3), 0x00e4e4e4u);  // a darker one keeps its grey
  EXPECT_EQ(At(20, 30), plot::kGridGrey);
  EXPECT_EQ(At(100, 30), plot::kBlack);
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(RegionFillTest, DefaultConditionFillsTheWorkedExample) {
  Build(state, {"y=2-x*x", "y=x", "x=0.5-y"},
        "(x<0)and(y<=2-x*x)and(y>=x)or(x>=0)and(y>=0)and(y<=2-x*x)and(x<0.5-y)", host);
  EXPECT_EQ(At(90, 90), plot::kFillGrey);   // (-0.5, 0.5): left part
  EXPECT_EQ(At(85, 95), plot::kFillGrey);   // (-0.75, 0.25)
  EXPECT_EQ(At(104, 98), plot::kFillGrey);  // (0.2, 0.1): the small triangle right of the axis
  EXPECT_EQ(At(110, 95), plot::kWhite);     // (0.5, 0.25): beyond x = 0.5 - y
  EXPECT_EQ(At(90, 130), plot::kWhite);     // (-0.5, -1.5): below y = x
  EXPECT_EQ(At(150, 30), plot::kWhite);
  EXPECT_EQ(At(120, 80), plot::kBlack);  // graph points stay on top
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(RegionFillTest, GreaterOrEqualBecomesStrict) {
  Fill("y>=0.5");
  EXPECT_EQ(At(110, 89), plot::kFillGrey);
  EXPECT_EQ(At(110, 90), plot::kWhite);  // y = 0.5 exactly
}

TEST_F(RegionFillTest, PixelStandsForItsTopLeftCorner) {
  Fill("(x=0.5)and(y=0.75)");
  EXPECT_EQ(At(110, 85), plot::kFillGrey);
  EXPECT_EQ(At(111, 85), plot::kWhite);
  EXPECT_EQ(At(110, 86), plot::kWhite);
}

TEST_F(RegionFillTest, ValueMustBeExactlyOne) {
  Fill("2");
  EXPECT_EQ(At(110, 110), plot::kWhite);
  Fill("x-x+1");
  EXPECT_EQ(At(110, 110), plot::kFillGrey);
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(RegionFillTest, SquareRootOfNegativeSkipsThePixelQuietly) {
  Fill("sqrt(x)>1");
  EXPECT_EQ(At(50, 50), plot::kWhite);
  EXPECT_EQ(At(110, 50), plot::kWhite);
  EXPECT_EQ(At(130, 50), plot::kFillGrey);
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(RegionFillTest, DivisionByZeroSkipsThePixelsQuietly) {
  Fill("1/(x-x)>0");
  EXPECT_EQ(At(110, 110), plot::kWhite);
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_FALSE(host.progressVisible);
  EXPECT_EQ(host.progressPositions.size(), 201u);  // 0, then every row
  EXPECT_EQ(host.events.back(), "paint");
}

// The region under the right branch of a hyperbola: the pixels of the column x = 0 divide by
// zero and stay white, and the fill goes on past them, the plain way and the prepared way alike.
TEST(RegionFillPoleTest, PixelsAtThePoleStayWhite) {
  for (const plot::FillEvaluator evaluator : {plot::FillEvaluator::Prepared, plot::FillEvaluator::Plain}) {
    plot::PlotState state = MakeState(1, 0);
    state.PicBmp.FillRect(0, 0, 200, 200, plot::kWhite);
    RecordingHost host;
    plot::FillCondition(state, "(y<=1/x)and(y>=0)", host, evaluator);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(state.PicBmp.Pixel(100, 50), plot::kWhite);     // x = 0
    EXPECT_EQ(state.PicBmp.Pixel(101, 50), plot::kFillGrey);  // x = 0.05, y = 2.5
    EXPECT_EQ(state.PicBmp.Pixel(140, 95), plot::kFillGrey);  // x = 2, y = 0.25
    EXPECT_EQ(state.PicBmp.Pixel(140, 85), plot::kWhite);     // x = 2, y = 0.75
    EXPECT_EQ(state.PicBmp.Pixel(60, 95), plot::kWhite);      // left of the pole
    EXPECT_EQ(state.PicBmp.Pixel(140, 105), plot::kWhite);    // below y = 0
  }
}

// A condition too deep for the tree's 1000 slots is said to be too long, not silently dropped;
// grouped in pairs, the same condition fits.
TEST_F(RegionFillTest, TooLongConditionShowsOneBox) {
  Fill("(y<=2-x*x)and(y>=x*x-2)and(x>=-1)and(x<=1)and(y>=-1)and(y<=1)and(y>=x-1)and(y<=x+1)");
  EXPECT_EQ(host.boxes,
            std::vector<std::string>{
                "Заливка области: выражение слишком длинное для рисунка: его дерево не "
                "помещается в 1000 ячеек. Сократите его или разбейте длинные цепочки на группы в "
                "скобках, например ((A)and(B))and((C)and(D)) вместо (A)and(B)and(C)and(D)"});
  EXPECT_EQ(At(110, 110), plot::kWhite);
  EXPECT_FALSE(host.progressVisible);
  host = RecordingHost();
  Fill(
      "((y<=2-x*x)and(y>=x*x-2))and((x>=-1)and(x<=1))and((y>=-1)and(y<=1))and((y>=x-1)and(y<=x+"
      "1))");
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_EQ(At(105, 105), plot::kFillGrey);  // (0.25, -0.25)
  EXPECT_EQ(At(130, 130), plot::kWhite);     // (1.5, -1.5)
}

struct SyntaxCase {
  const char* name;
  const char* condition;
  const char* box;
};

class FillSyntaxTest : public ::testing::TestWithParam<SyntaxCase> {};

TEST_P(FillSyntaxTest, ShowsOneBoxAfterTheCleanUpAndFillsNothing) {
  plot::PlotState state = MakeState(1, 0);
  RecordingHost host;
  Build(state, {}, GetParam().condition, host);
  EXPECT_EQ(host.boxes, std::vector<std::string>{GetParam().box});
  EXPECT_EQ(state.PicBmp.Pixel(110, 110), plot::kWhite);
  EXPECT_FALSE(host.progressVisible);
  const auto box = std::find(host.events.begin(), host.events.end(), "box " + host.boxes[0]);
  const auto hidden = std::find(host.events.begin(), host.events.end(), "progress hidden");
  if (hidden != host.events.end()) {
    EXPECT_LT(hidden - host.events.begin(), box - host.events.begin());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, FillSyntaxTest,
    ::testing::Values(SyntaxCase{"UnknownName", "ab>0", "Заливка области: неверное выражение 'ab'"},
                      SyntaxCase{"ParserError", "(x<0)and", "Заливка области: неверное выражение"},
                      SyntaxCase{"UnknownFunctionLeavesTooFewOperands", "(x<foo(1))",
                                 "Заливка области: неверное выражение"},
                      SyntaxCase{"AfterDomainHoles", "sqrt(x)+ab>0",
                                 "Заливка области: неверное выражение 'ab'"},
                      // The Cyrillic "х" typed for x is a one-character token, an operator that
                      // finds too few operands, so no name is quoted.
                      SyntaxCase{"CyrillicXIsAnOperatorCharacter", "(х>0)",
                                 "Заливка области: неверное выражение"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegionFillTest, ProgressRunsOncePerRowAndIsHiddenAfterwards) {
  Fill("x<0");
  ASSERT_EQ(host.progressPositions.size(), 201u);
  EXPECT_EQ(host.progressPositions[0], 0);
  EXPECT_EQ(host.progressPositions[1], 0);
  EXPECT_EQ(host.progressPositions.back(), 199);
  EXPECT_EQ(host.pumps, 200);
  EXPECT_EQ(host.paints, 200 + 1 + 1);  // each row, the clean-up, the end of the pass
  EXPECT_FALSE(host.progressVisible);
  const std::vector<std::string> firstRow(host.events.begin(), host.events.begin() + 5);
  EXPECT_EQ(firstRow, (std::vector<std::string>{"progress 0", "progress shown", "progress 0",
                                                "pump", "paint"}));
}

TEST_F(RegionFillTest, StopRequestEndsThePassAfterTheCleanUp) {
  host.stopAtPump = 10;
  EXPECT_EQ(Build(state, {}, "x=x", host), plot::PassEnd::Stopped);
  EXPECT_EQ(At(110, 9), plot::kFillGrey);  // rows 0..9 were filled
  EXPECT_EQ(At(110, 10), plot::kWhite);    // and nothing after the stop
  EXPECT_FALSE(host.progressVisible);
  EXPECT_TRUE(host.boxes.empty());
  const std::vector<std::string> tail(host.events.end() - 3, host.events.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"pump", "progress hidden", "paint"}));
}

TEST_F(RegionFillTest, StopRequestIsNotSwallowedByTheFillsOwnHandlers) {
  host.stopAtPump = 2;  // row 0 has no white pixel; row 1 fails before the second pump
  EXPECT_EQ(Build(state, {}, "ab>0", host), plot::PassEnd::Finished);
  EXPECT_EQ(host.boxes.size(), 1u);
  RecordingHost stopping;
  stopping.stopAtPump = 1;
  EXPECT_EQ(Build(state, {}, "sqrt(x)>0", stopping), plot::PassEnd::Stopped);
}

}  // namespace
}  // namespace oblast
