#include <gtest/gtest.h>

#include <set>

#include "recording_host.h"

namespace oblast {
namespace {

using testing::Build;
using testing::MakeState;
using testing::RecordingHost;

struct GridCase {
  const char* name;
  int sizeItem;
  int scalePosition;
  int probeRow;  // a row off every grid line and clear of the arrow heads
  std::set<int> gridColumns;
};

class GridTest : public ::testing::TestWithParam<GridCase> {};

// Every grey pixel of a row that crosses the vertical grid lines, and nothing else grey there.
TEST_P(GridTest, VerticalLinesFallOnRoundedColumns) {
  const GridCase& c = GetParam();
  plot::PlotState state = MakeState(c.sizeItem, c.scalePosition);
  RecordingHost host;
  ASSERT_EQ(Build(state, {}, "", host), plot::PassEnd::Finished);
  std::set<int> grey;
  for (int x = 0; x < state.FieldSize; ++x) {
    if (state.PicBmp.Pixel(x, c.probeRow) == plot::kGridGrey) grey.insert(x);
  }
  EXPECT_EQ(grey, c.gridColumns);
  EXPECT_EQ(state.PicBmp.Pixel(state.OriginX, c.probeRow), plot::kBlack);
}

// The horizontal lines follow the same rounding from the top.
TEST_P(GridTest, HorizontalLinesFallOnRoundedRows) {
  const GridCase& c = GetParam();
  plot::PlotState state = MakeState(c.sizeItem, c.scalePosition);
  RecordingHost host;
  Build(state, {}, "", host);
  std::set<int> grey;
  for (int y = 0; y < state.FieldSize; ++y) {
    if (state.PicBmp.Pixel(c.probeRow, y) == plot::kGridGrey) grey.insert(y);
  }
  EXPECT_EQ(grey, c.gridColumns);
}

INSTANTIATE_TEST_SUITE_P(
    ScaleExamples, GridTest,
    ::testing::Values(GridCase{"Size200Range5", 1, 0, 30, {0, 20, 40, 60, 80, 120, 140, 160, 180}},
                      GridCase{"Size100Range4HalvesToEven", 0, -1, 30, {0, 12, 25, 38, 62, 75, 88}},
                      GridCase{"Size300Range4", 2, -1, 20, {0, 38, 75, 112, 188, 225, 262}},
                      GridCase{"Size100Range20", 0, 4, 13, {0,  2,  5,  8,  10, 12, 15, 18, 20, 22,
                                                            25, 28, 30, 32, 35, 38, 40, 42, 45, 48,
                                                            52, 55, 58, 60, 62, 65, 68, 70, 72, 75,
                                                            78, 80, 82, 85, 88, 90, 92, 95, 98}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BuildPassTest, AxesAndArrowHeadsAtTheirPlaces) {
  plot::PlotState state = MakeState(1, 0);
  RecordingHost host;
  Build(state, {}, "", host);
  const plot::Picture& pic = state.PicBmp;
  EXPECT_EQ(pic.Pixel(100, 150), plot::kBlack);
  EXPECT_EQ(pic.Pixel(30, 100), plot::kBlack);
  // Up arrow at (97, 1): its top row is white except the axis, its row 2 has the tip's greys.
  EXPECT_EQ(pic.Pixel(100, 0), plot::kBlack);
  EXPECT_EQ(pic.Pixel(97, 1), plot::kWhite);
  EXPECT_EQ(pic.Pixel(99, 3), 0x00e4e4e4u);
  EXPECT_EQ(pic.Pixel(98, 11), 0x00000000u);
  EXPECT_EQ(pic.Pixel(97, 11), 0x00848484u);
  // Right arrow at (191, 97): its base at column 191, its tip on the last column.
  EXPECT_EQ(pic.Pixel(191, 97), 0x00848484u);
  EXPECT_EQ(pic.Pixel(192, 97), 0x00d2d2d2u);
  EXPECT_EQ(pic.Pixel(199, 99), 0x00e4e4e4u);
  EXPECT_EQ(pic.Pixel(199, 100), plot::kBlack);
}

TEST(BuildPassTest, ArrowHeadsWhiteReplacesTheGrid) {
  plot::PlotState state = MakeState(0, 4);  // grid lines every two or three pixels
  RecordingHost host;
  Build(state, {}, "", host);
  EXPECT_EQ(state.PicBmp.Pixel(48, 5), plot::kWhite);  // grid column 48 and row 5 under the up arrow
  EXPECT_EQ(state.PicBmp.Pixel(48, 13), plot::kGridGrey);
}

TEST(BuildPassTest, EmptyInputsGiveBackgroundGridAxesAndArrowsOnly) {
  plot::PlotState state = MakeState(1, 0);
  state.PicBmp.FillRect(0, 0, 200, 200, plot::kFillGrey);  // leftovers of an earlier pass
  RecordingHost host;
  EXPECT_EQ(Build(state, {"", "   ", "\t"}, " \r\n  \r\n", host), plot::PassEnd::Finished);
  int counts[2] = {0, 0};
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) {
      const std::uint32_t w = state.PicBmp.Pixel(x, y);
      if (w == plot::kFillGrey) ++counts[0];
      if (w == plot::kWhite) ++counts[1];
    }
  }
  EXPECT_EQ(counts[0], 0);
  EXPECT_GT(counts[1], 0);
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_EQ(host.events, std::vector<std::string>{"paint"});
}

TEST(BuildPassTest, FailingFunctionLineStopsThePassButShowsThePicture) {
  plot::PlotState state = MakeState(1, 0);
  RecordingHost host;
  EXPECT_EQ(Build(state, {"y=1", "x=x+1", "y=-1"}, "x=x", host), plot::PassEnd::Finished);
  EXPECT_EQ(host.boxes, std::vector<std::string>{"Функция 'x=x+1': неверное выражение."});
  EXPECT_EQ(state.PicBmp.Pixel(110, 80), plot::kBlack);      // y=1, drawn before the failure
  EXPECT_EQ(state.PicBmp.Pixel(110, 120), plot::kGridGrey);  // y=-1 not drawn
  EXPECT_EQ(state.PicBmp.Pixel(110, 130), plot::kWhite);     // region not filled
  EXPECT_EQ(host.events.back(), "paint");
}

TEST(BuildPassTest, PixelsThatDivideByZeroStayWhiteAndTheFillGoesOn) {
  plot::PlotState state = MakeState(1, 0);
  RecordingHost host;
  // Divides by zero all along row 95 (y = 0.25): that row stays white, the rest is filled.
  EXPECT_EQ(Build(state, {}, "(1/(y-0.25)>0)or(y<0)", host), plot::PassEnd::Finished);
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_EQ(state.PicBmp.Pixel(110, 50), plot::kFillGrey);
  EXPECT_EQ(state.PicBmp.Pixel(110, 94), plot::kFillGrey);
  EXPECT_EQ(state.PicBmp.Pixel(110, 95), plot::kWhite);
  EXPECT_EQ(state.PicBmp.Pixel(110, 96), plot::kWhite);
  EXPECT_EQ(state.PicBmp.Pixel(110, 150), plot::kFillGrey);
  EXPECT_FALSE(host.progressVisible);
}

}  // namespace
}  // namespace oblast
