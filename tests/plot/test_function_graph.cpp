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
  PassEnd Plot(std::vector<std::string> lines) { return Build(state, std::move(lines), "", host); }
  std::uint32_t At(int x, int y) const { return state.PicBmp.Pixel(x, y); }

  PlotState state = MakeState(1, 0);
  RecordingHost host;
};

TEST_F(FunctionGraphTest, ParabolaPassesThroughItsSamplePoints) {
  Plot({"y=2-x*x"});
  EXPECT_EQ(At(120, 80), kBlack);  // x = 1
  EXPECT_EQ(At(100, 60), kBlack);  // x = 0
  EXPECT_EQ(At(80, 80), kBlack);   // x = -1
  EXPECT_EQ(At(110, 65), kBlack);  // x = 0.5
  EXPECT_EQ(At(110, 70), kWhite);
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(FunctionGraphTest, CapitalsAndBareExpressionsReadAsFunctionsOfX) {
  Plot({"Y=X"});
  const Picture capitals = state.PicBmp;
  Plot({"y=x"});
  EXPECT_EQ(capitals.Row(0)[0], state.PicBmp.Row(0)[0]);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) ASSERT_EQ(capitals.Pixel(x, y), At(x, y)) << x << "," << y;
  }
  EXPECT_EQ(At(130, 70), kBlack);
}

TEST_F(FunctionGraphTest, CircleHalvesSkipSamplesOutsideTheDomain) {
  Plot({"sqrt(4-x*x)", "- sqrt(4-x*x)"});
  EXPECT_EQ(At(100, 60), kBlack);
  EXPECT_EQ(At(100, 140), kBlack);
  EXPECT_EQ(At(128, 72), kBlack);  // x = 1.4, y ≈ 1.43
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(FunctionGraphTest, InverseLineIsDrawnInEveryRow) {
  Plot({"x=1"});
  for (int y = 0; y < 200; ++y) EXPECT_EQ(At(120, y), kBlack) << y;
  EXPECT_EQ(At(121, 50), kWhite);
}

TEST_F(FunctionGraphTest, InverseGraphPumpsOncePerSample) {
  Plot({"x=0.5-y"});
  EXPECT_EQ(host.pumps, 1001);  // y from 5 down to -5 in steps of 0.01
  EXPECT_EQ(At(110, 100), kBlack);
  EXPECT_EQ(At(90, 80), kBlack);  // y = 1, x = -0.5
}

TEST_F(FunctionGraphTest, YInAFunctionOfXIsZero) {
  Plot({"y=y+1"});
  for (int x = 0; x < 200; ++x) EXPECT_EQ(At(x, 80), kBlack) << x;
}

TEST_F(FunctionGraphTest, XEqualsWithBlanksIsAnExpressionOfX) {
  Plot({"x = 1"});
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_EQ(At(120, 50), kGridGrey);  // no vertical line
}

TEST_F(FunctionGraphTest, DecimalCommaIsAPoint) {
  Plot({"  y=0,5  "});
  EXPECT_EQ(At(110, 90), kBlack);
  EXPECT_TRUE(host.boxes.empty());
}

struct MessageCase {
  const char* name;
  const char* line;
  const char* box;
};

class FunctionMessageTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(FunctionMessageTest, MalformedLineShowsOneBoxAndStopsThePass) {
  PlotState state = MakeState(1, 0);
  RecordingHost host;
  Build(state, {GetParam().line, "y=1"}, "x=x", host);
  EXPECT_EQ(host.boxes, std::vector<std::string>{GetParam().box});
  EXPECT_EQ(state.PicBmp.Pixel(110, 80), kGridGrey);  // the next line is not drawn
  EXPECT_EQ(state.PicBmp.Pixel(110, 130), kWhite);    // and the region is not filled
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FunctionMessageTest,
    ::testing::Values(
        MessageCase{"XInInverseLine", "x=x+1", "Функция 'x=x+1': неверное выражение."},
        MessageCase{"CapitalXInInverseLine", "X=2*X", "Функция 'x=2*x': неверное выражение."},
        MessageCase{"YPrefixDropped", "y=2x", "Функция '2x': неверное выражение '2x'"},
        MessageCase{"BareYEqualsGoesWhole", "y=", "Функция 'y=': неверное выражение"},
        MessageCase{"CyrillicLowered", "Y=ЖЁ", "Функция 'жё': неверное выражение 'жё'"},
        MessageCase{"InverseParseError", "x=y+", "Функция 'x=y+': неверное выражение"},
        MessageCase{"UnknownNameInInverse", "x=ab", "Функция 'x=ab': неверное выражение 'ab'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FunctionGraphFailureTest, ArithmeticFaultStopsThePassSilently) {
  PlotState state = MakeState(1, 0);
  RecordingHost host;
  Build(state, {"y=1/(x-x)", "y=1"}, "x=x", host);
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_EQ(state.PicBmp.Pixel(110, 80), kGridGrey);
  EXPECT_EQ(state.PicBmp.Pixel(110, 130), kWhite);
}

TEST(FunctionGraphFailureTest, InverseGraphStopsWhenTheHostSaysSo) {
  PlotState state = MakeState(1, 0);
  RecordingHost host;
  host.stopAtPump = 3;
  EXPECT_EQ(testing::Build(state, {"x=1", "y=1"}, "x=x", host), PassEnd::Stopped);
  EXPECT_EQ(host.pumps, 3);
  EXPECT_EQ(state.PicBmp.Pixel(120, 0), kBlack);      // the first rows were drawn
  EXPECT_EQ(state.PicBmp.Pixel(120, 10), kGridGrey);  // then the pass stopped at once
  EXPECT_EQ(state.PicBmp.Pixel(110, 80), kGridGrey);  // no later graph
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_EQ(host.paints, 0);
}

}  // namespace
}  // namespace oblast
