/*
 * Checks Picture's drawing primitives, the two arrow glyphs and how PlotState derives its picture
 * and range from menu positions. Each test sizes a fresh Picture with SetSize, whose untouched
 * pixels read white, draws into it and probes single pixels. Lines are half-open, and lines,
 * rectangles and glyphs are clipped to the picture. The up arrow must be the right arrow turned
 * counter-clockwise, level for level.
 */
#include <gtest/gtest.h>

#include "plot/glyph.h"
#include "plot/picture.h"
#include "plot/plot_state.h"

namespace oblast {
namespace {

TEST(PictureTest, LineCoversItsStartButNotItsEnd) {
  plot::Picture pic;
  pic.SetSize(10, 10);
  // The line covers columns 2 to 6 of row 3 but not the end point at 7.
  pic.DrawLine(2, 3, 7, 3, plot::kBlack);
  EXPECT_EQ(pic.Pixel(1, 3), plot::kWhite);
  EXPECT_EQ(pic.Pixel(2, 3), plot::kBlack);
  EXPECT_EQ(pic.Pixel(6, 3), plot::kBlack);
  EXPECT_EQ(pic.Pixel(7, 3), plot::kWhite);
  // Going upwards from row 9 to row 5 covers rows 9 to 6.
  pic.DrawLine(4, 9, 4, 5, plot::kGridGrey);  // upwards
  EXPECT_EQ(pic.Pixel(4, 9), plot::kGridGrey);
  EXPECT_EQ(pic.Pixel(4, 6), plot::kGridGrey);
  EXPECT_EQ(pic.Pixel(4, 5), plot::kWhite);
}

TEST(PictureTest, LinesAndFillsAreClippedToThePicture) {
  plot::Picture pic;
  pic.SetSize(5, 5);
  pic.DrawLine(-3, 2, 20, 2, plot::kBlack);  // runs off both sides
  // Column 5 is one past the last column of a 5-wide picture, so nothing is drawn.
  pic.DrawLine(5, 0, 5, 5, plot::kBlack);    // wholly outside
  for (int x = 0; x < 5; ++x) EXPECT_EQ(pic.Pixel(x, 2), plot::kBlack) << x;
  // The third and fourth arguments are end coordinates, not sizes: a width of 2 from -10 would not
  // reach column 1. The right edge at 2 is exclusive.
  pic.FillRect(-10, -10, 2, 100, plot::kFillGrey);
  EXPECT_EQ(pic.Pixel(1, 4), plot::kFillGrey);
  EXPECT_EQ(pic.Pixel(2, 4), plot::kWhite);
}

TEST(PictureTest, GlyphIsCopiedOpaqueAndClipped) {
  plot::Picture pic;
  pic.SetSize(20, 20);
  pic.FillRect(0, 0, 20, 20, plot::kGridGrey);
  pic.DrawGlyph(12, 5, plot::XArrowGlyph());  // two rightmost columns fall outside
  EXPECT_EQ(pic.Pixel(12, 5), 0x00848484u);
  EXPECT_EQ(pic.Pixel(14, 5), plot::kWhite);  // the glyph's white replaces what lay beneath
  EXPECT_EQ(pic.Pixel(19, 8), plot::kBlack);
  EXPECT_EQ(pic.Pixel(11, 5), plot::kGridGrey);
}

// The arrow heads' grey levels, row by row from the top.
TEST(ArrowGlyphTest, RightArrowHasItsExactLevels) {
  const plot::Glyph& g = plot::XArrowGlyph();
  ASSERT_EQ(g.width, 11);
  ASSERT_EQ(g.height, 7);
  const int rows[4][11] = {
      {0x84, 0xd2, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff},
      {0x00, 0x00, 0x1b, 0x69, 0xb4, 0xf9, 0xff, 0xff, 0xff, 0xff, 0xff},
      {0x00, 0x00, 0x00, 0x00, 0x00, 0x09, 0x4e, 0x99, 0xe4, 0xff, 0xff},
      {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
  };
  for (int r = 0; r < 7; ++r) {
    // Rows 4, 5 and 6 take their levels from table rows 2, 1 and 0.
    const int source = r <= 3 ? r : 6 - r;  // rows 4..6 mirror rows 2..0
    for (int c = 0; c < 11; ++c) EXPECT_EQ(g.Level(c, r), rows[source][c]) << r << "," << c;
  }
}

TEST(ArrowGlyphTest, UpArrowIsTheRightArrowTurnedCounterClockwise) {
  const plot::Glyph& up = plot::YArrowGlyph();
  const plot::Glyph& right = plot::XArrowGlyph();
  ASSERT_EQ(up.width, 7);
  ASSERT_EQ(up.height, 11);
  for (int r = 0; r < 11; ++r) {
    // Up-arrow row r, column c is right-arrow column 10 - r, row c, so the up arrow's top row
    // comes from the right arrow's last column.
    for (int c = 0; c < 7; ++c) EXPECT_EQ(up.Level(c, r), right.Level(10 - r, c)) << r << "," << c;
  }
  EXPECT_EQ(up.Word(3, 0), plot::kBlack);
  EXPECT_EQ(up.Word(2, 2), 0x00e4e4e4u);
}

TEST(PlotStateTest, FieldSizeSetsPictureAndOrigin) {
  // Item n gives a square picture of 100 times (n + 1) pixels with the origin at its centre.
  const struct { int item, size; } cases[] = {{0, 100}, {1, 200}, {2, 300}, {3, 400}};
  for (const auto& c : cases) {
    plot::PlotState state;
    plot::ApplyFieldSize(state, c.item);
    EXPECT_EQ(state.FieldSize, c.size);
    EXPECT_EQ(state.PicBmp.Width(), c.size);
    EXPECT_EQ(state.PicBmp.Height(), c.size);
    EXPECT_EQ(state.OriginX, c.size / 2);
    EXPECT_EQ(state.OriginY, c.size / 2);
  }
}

TEST(PlotStateTest, ScaleBarPositionsGiveTheirRanges) {
  const int bounds[] = {-1, -2, -3, -4, -5, -7, -10, -15, -20};
  for (int position = -4; position <= 4; ++position) {
    // Positions -4..4 index the table from 0, so position 0 gives -5.
    EXPECT_EQ(plot::ScaleBoundForPosition(position).Value(), bounds[position + 4]) << position;
  }
}

}  // namespace
}  // namespace oblast
