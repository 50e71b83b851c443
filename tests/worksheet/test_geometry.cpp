// The worksheet's plain geometry: outlines traced from a membership test, graphs broken at poles,
// hatching cut to a region, simplification.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "worksheet/geometry.h"
#include "worksheet/graph_trace.h"
#include "worksheet/hatch.h"
#include "worksheet/region_trace.h"

namespace oblast {
namespace {

// Area by the even-odd rule: signed areas of loops with alternating orientation sum up.
double EvenOddArea(const std::vector<Polyline>& loops) {
  double total = 0;
  for (const Polyline& loop : loops) {
    double a = 0;
    for (std::size_t i = 0; i < loop.size(); ++i) {
      const PointD& p = loop[i];
      const PointD& q = loop[(i + 1) % loop.size()];
      a += p.x * q.y - q.x * p.y;
    }
    total += a / 2;
  }
  return std::abs(total);
}

bool OnBorder(const PointD& p, double r) {
  return std::abs(std::abs(p.x) - r) < 1e-9 || std::abs(std::abs(p.y) - r) < 1e-9;
}

struct RegionCase {
  const char* name;
  PointMembership inside;
  std::size_t loops;
  double area;
};

class TraceRegionTest : public ::testing::TestWithParam<RegionCase> {};

// Every point of the outline, except where it runs along the rectangle's edge, lies on the
// region's edge: the test changes its answer within the tracing tolerance of it.
TEST_P(TraceRegionTest, PointsLieOnTheEdgeAndLoopsEncloseTheRegion) {
  const RegionCase& c = GetParam();
  const TraceGrid grid{-5, 5, -5, 5, 200, 200};
  const auto loops = TraceRegion(grid, c.inside, {.refineSteps = 12, .simplifyTolerance = 1e-4});
  ASSERT_EQ(loops.size(), c.loops);
  const double tolerance = 10.0 / 200 / 1000;
  for (const Polyline& loop : loops) {
    for (const PointD& p : loop) {
      if (OnBorder(p, 5)) continue;
      bool in = false;
      bool out = false;
      for (int k = 0; k < 16; ++k) {
        const double a = k * std::numbers::pi / 8;
        const bool at = c.inside(p.x + tolerance * std::cos(a), p.y + tolerance * std::sin(a));
        (at ? in : out) = true;
      }
      EXPECT_TRUE(in && out) << c.name << " at " << p.x << ", " << p.y;
    }
  }
  EXPECT_NEAR(EvenOddArea(loops), c.area, c.area * 0.002 + 1e-9) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Regions, TraceRegionTest,
    ::testing::Values(RegionCase{"disk", [](double x, double y) { return x * x + y * y < 4; }, 1,
                                 4 * std::numbers::pi},
                      RegionCase{"ring",
                                 [](double x, double y) {
                                   const double r = x * x + y * y;
                                   return r < 9 && r > 1;
                                 },
                                 2, 8 * std::numbers::pi},
                      // Beyond the rectangle's edge: the loop closes along it.
                      RegionCase{"half plane", [](double x, double) { return x < 1.3; }, 1, 63},
                      RegionCase{"two pieces",
                                 [](double x, double y) { return std::abs(x) > 2 && y > 0; }, 2,
                                 30},
                      RegionCase{"everywhere", [](double, double) { return true; }, 1, 100},
                      RegionCase{"nowhere", [](double, double) { return false; }, 0, 0}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& ch : name) {
        if (ch == ' ') ch = '_';
      }
      return name;
    });

TEST(TraceRegionTest, WholeRectangleSimplifiesToItsCorners) {
  const auto loops = TraceRegion({-2, 2, -1, 1, 40, 20}, [](double, double) { return true; },
                                 {.simplifyTolerance = 1e-6});
  ASSERT_EQ(loops.size(), 1u);
  EXPECT_EQ(loops[0].size(), 4u);
}

double NaN() {
  return std::numeric_limits<double>::quiet_NaN();
}

bool Crosses(const std::vector<Polyline>& pieces, double t) {
  for (const Polyline& piece : pieces) {
    for (std::size_t i = 0; i + 1 < piece.size(); ++i) {
      if ((piece[i].x < t) != (piece[i + 1].x < t)) return true;
    }
  }
  return false;
}

TEST(TraceGraphTest, PoleOfReciprocalBreaksTheGraph) {
  // Samples hit x = 0 exactly, and in the second run they straddle it.
  for (const int samples : {2001, 2000}) {
    const auto pieces = TraceGraph([](double x) { return x == 0 ? NaN() : 1 / x; }, -5, 5, -5, 5,
                                   {.samples = samples});
    ASSERT_EQ(pieces.size(), 2u) << samples;
    EXPECT_FALSE(Crosses(pieces, 0)) << samples;
    for (const Polyline& piece : pieces) {
      for (const PointD& p : piece) {
        EXPECT_LE(std::abs(p.y), 5.0);
        // Cut where the graph leaves the band: between samples the line is a chord.
        if (std::abs(p.y) < 5) {
          EXPECT_NEAR(p.y, 1 / p.x, 1e-9);
        }
      }
      // Each piece ends at the band's edge, near the pole.
      EXPECT_TRUE(std::abs(piece.front().y) == 5 || std::abs(piece.back().y) == 5);
    }
  }
}

TEST(TraceGraphTest, TangentHasAPieceBetweenNeighbouringPoles) {
  const auto pieces =
      TraceGraph([](double x) { return std::tan(x); }, -5, 5, -5, 5, {.samples = 1000});
  EXPECT_EQ(pieces.size(), 5u);
  for (const double pole : {-3 * std::numbers::pi / 2, -std::numbers::pi / 2, std::numbers::pi / 2,
                            3 * std::numbers::pi / 2}) {
    EXPECT_FALSE(Crosses(pieces, pole)) << pole;
  }
}

TEST(TraceGraphTest, GraphReachesTheEdgeOfItsDomain) {
  const auto pieces =
      TraceGraph([](double x) { return 4 - x * x < 0 ? NaN() : std::sqrt(4 - x * x); }, -5, 5, -5,
                 5, {.samples = 100});
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_NEAR(pieces[0].front().x, -2, 1e-9);
  EXPECT_NEAR(pieces[0].back().x, 2, 1e-9);
}

TEST(TraceGraphTest, SteepLineStaysOnePiece) {
  const auto pieces = TraceGraph([](double x) { return 1000 * x; }, -1, 1, -1, 1, {.samples = 50});
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_NEAR(pieces[0].front().y, -1, 1e-12);
  EXPECT_NEAR(pieces[0].back().y, 1, 1e-12);
}

TEST(HatchTest, LinesLieInsideTheRegionAndSkipItsHole) {
  // A 100 x 100 square with a 40 x 40 hole in its middle.
  const std::vector<Polyline> loops = {{{0, 0}, {100, 0}, {100, 100}, {0, 100}},
                                       {{30, 30}, {30, 70}, {70, 70}, {70, 30}}};
  const auto segments = HatchSegments(loops, 5);
  ASSERT_FALSE(segments.empty());
  for (const auto& [a, b] : segments) {
    // On a line rising to the right (y downwards) 45 degrees.
    EXPECT_NEAR(a.x + a.y, b.x + b.y, 1e-9);
    const PointD m{(a.x + b.x) / 2, (a.y + b.y) / 2};
    EXPECT_TRUE(m.x > 0 && m.x < 100 && m.y > 0 && m.y < 100);
    EXPECT_FALSE(m.x > 30 && m.x < 70 && m.y > 30 && m.y < 70) << m.x << ", " << m.y;
  }
  // Lines x + y = 5 k for k = 1..39 cross the square.
  double length = 0;
  for (const auto& [a, b] : segments) length += std::hypot(b.x - a.x, b.y - a.y);
  EXPECT_NEAR(length, (10000.0 - 1600.0) / (5 / std::sqrt(2.0)), 40);
}

TEST(SimplifyTest, KeepsCornersAndDropsWhatLiesOnAChord) {
  const Polyline line = {{0, 0}, {1, 0.001}, {2, 0}, {3, 0}, {3, 1}, {3, 2.5}};
  const Polyline out = SimplifyPolyline(line, 0.01);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[1].x, 3);
  EXPECT_EQ(out[1].y, 0);
  EXPECT_EQ(SimplifyPolyline(line, 0.0001).size(), 5u);  // (3, 1) still lies on its chord
}

}  // namespace
}  // namespace oblast
