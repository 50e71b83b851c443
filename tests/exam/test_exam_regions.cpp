// The exam's regions on the pictures real exam tasks print: circles from two half-circles at
// every range (touching the frame too), a ring, a circle cut by a line, a half-disc, a square
// root, a cubic, a hyperbola, touching curves, a sine at range 20. Each is held to a plainly written region finder (the
// number of regions, which points share one) and its table to Free Pascal (the cells at points
// inside each region).
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <sstream>

#include "app/cli/cli.h"
#include "exam/program.h"
#include "exam/regions.h"
#include "exam/table.h"
#include "tests/exam/traced_run.h"

namespace oblast::exam {
namespace {

using Fn = std::function<double(double)>;  // y = f(x), NaN where undefined
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

Fn Sqrt(double a, double sign = 1) {  // y = ±sqrt(a - x*x)
  return [a, sign](double x) { return a - x * x < 0 ? kNaN : sign * std::sqrt(a - x * x); };
}

// Does the graph of f pass between (x1, y) and (x2, y), x1 < x2? Where one end is outside the
// domain, the gap ends at the domain's edge. Then y must lie between the two values, and halving
// towards the sign change must close in on a crossing: at a pole the values run apart instead.
bool Crosses(const Fn& f, double x1, double x2, double y) {
  double a = x1, b = x2, fa = f(a), fb = f(b);
  if (std::isnan(fa) && std::isnan(fb)) return false;
  if (std::isnan(fa) || std::isnan(fb)) {
    double in = std::isnan(fa) ? b : a, out = std::isnan(fa) ? a : b;
    for (int i = 0; i < 80; ++i) {
      const double m = (in + out) / 2;
      (std::isnan(f(m)) ? out : in) = m;
    }
    (std::isnan(fa) ? a : b) = in;
    (std::isnan(fa) ? fa : fb) = f(in);
  }
  if ((fa - y) * (fb - y) > 0) return false;
  for (int i = 0; i < 80; ++i) {
    const double m = (a + b) / 2, fm = f(m);
    if (std::isnan(fm)) return false;
    if ((fa - y) * (fm - y) <= 0) {
      b = m;
      fb = fm;
    } else {
      a = m;
      fa = fm;
    }
  }
  return std::fabs(fa - fb) < 1e-6;
}

// The reference: the cells of a fine raster over the square, 4-neighbours joined unless a graph
// passes between them.
class ReferenceRegions {
 public:
  ReferenceRegions(const std::vector<Fn>& graphs, double range, int n = 900)
      : extent_(range), n_(n), h_(2 * extent_ / n), label_(n * n, -1) {
    std::vector<std::vector<double>> at(graphs.size(), std::vector<double>(n));
    for (std::size_t g = 0; g < graphs.size(); ++g)
      for (int j = 0; j < n; ++j) at[g][j] = graphs[g](X(j));
    auto cutRight = [&](int i, int j) {
      for (std::size_t g = 0; g < graphs.size(); ++g)
        if (Crosses(graphs[g], X(j), X(j + 1), Y(i))) return true;
      return false;
    };
    auto cutDown = [&](int i, int j) {
      for (std::size_t g = 0; g < graphs.size(); ++g) {
        const double v = at[g][j];
        if (!std::isnan(v) && (Y(i) - v) * (Y(i + 1) - v) <= 0) return true;
      }
      return false;
    };
    for (int start = 0; start < n * n; ++start) {
      if (label_[start] >= 0) continue;
      const int id = static_cast<int>(cells_.size());
      cells_.push_back(0);
      std::vector<int> stack = {start};
      label_[start] = id;
      while (!stack.empty()) {
        const int k = stack.back();
        stack.pop_back();
        const int i = k / n, j = k % n;
        ++cells_[id];
        auto visit = [&](int other) {
          if (label_[other] < 0) {
            label_[other] = id;
            stack.push_back(other);
          }
        };
        if (j + 1 < n && !cutRight(i, j)) visit(k + 1);
        if (j > 0 && !cutRight(i, j - 1)) visit(k - 1);
        if (i + 1 < n && !cutDown(i, j)) visit(k + n);
        if (i > 0 && !cutDown(i - 1, j)) visit(k - n);
      }
    }
  }

  // The component at (x, y) when every cell within three of its own is in it, else -1.
  int DeepAt(double x, double y) const {
    const int j = static_cast<int>((x + extent_) / h_), i = static_cast<int>((extent_ - y) / h_);
    if (i < 3 || j < 3 || i + 3 >= n_ || j + 3 >= n_) return -1;
    const int id = label_[i * n_ + j];
    for (int di = -3; di <= 3; ++di)
      for (int dj = -3; dj <= 3; ++dj)
        if (label_[(i + di) * n_ + j + dj] != id) return -1;
    return id;
  }
  bool Large(int id) const { return cells_[id] >= n_ * n_ / 2000; }
  int LargeCount() const {
    int count = 0;
    for (std::size_t id = 0; id < cells_.size(); ++id) count += Large(static_cast<int>(id));
    return count;
  }

 private:
  double X(int j) const { return -extent_ + (j + 0.5) * h_; }
  double Y(int i) const { return extent_ - (i + 0.5) * h_; }
  double extent_;
  int n_;
  double h_;
  std::vector<int> label_;
  std::vector<int> cells_;
};

std::string Whole(const std::string& body) {
  return "var x,y: real;\nbegin\n  readln(x,y);\n  " + body + "\nend.\n";
}

const char* const kCircle1 = "if x*x+y*y<=1 then write('принадлежит') else write('не принадлежит')";

struct Shape {
  const char* name;
  int range;
  std::vector<std::string> funcs;  // as typed
  std::vector<Fn> graphs;          // the same graphs for the reference
  int regions;
  const char* program;  // its statements
  bool definite;        // every cell of the table is да, нет or —
};

const std::vector<Shape>& Shapes() {
  static const std::vector<Shape> shapes = {
      {"circle of halves, touching the frame: the disc and four corners",
       1,
       {"y=sqrt(1-x*x)", "y=-sqrt(1-x*x)"},
       {Sqrt(1), Sqrt(1, -1)},
       5,
       kCircle1,
       true},
      {"circle of halves, range 2",
       2,
       {"y=sqrt(1-x*x)", "y=-sqrt(1-x*x)"},
       {Sqrt(1), Sqrt(1, -1)},
       2,
       kCircle1,
       true},
      {"circle of halves, range 3",
       3,
       {"y=sqrt(1-x*x)", "y=-sqrt(1-x*x)"},
       {Sqrt(1), Sqrt(1, -1)},
       2,
       kCircle1,
       true},
      {"circle of halves, range 5",
       5,
       {"y=sqrt(1-x*x)", "y=-sqrt(1-x*x)"},
       {Sqrt(1), Sqrt(1, -1)},
       2,
       kCircle1,
       true},
      {"circle of halves, range 20",
       20,
       {"y=sqrt(1-x*x)", "y=-sqrt(1-x*x)"},
       {Sqrt(1), Sqrt(1, -1)},
       2,
       kCircle1,
       true},
      {"circle of radius 3 touching the frame",
       3,
       {"y=sqrt(9-x*x)", "y=-sqrt(9-x*x)"},
       {Sqrt(9), Sqrt(9, -1)},
       5,
       "if x*x+y*y<=9 then write('принадлежит') else write('не принадлежит')",
       true},
      {"ring",
       3,
       {"y=sqrt(1-x*x)", "y=-sqrt(1-x*x)", "y=sqrt(4-x*x)", "y=-sqrt(4-x*x)"},
       {Sqrt(1), Sqrt(1, -1), Sqrt(4), Sqrt(4, -1)},
       3,
       "if x*x+y*y>=1 then if x*x+y*y<=4 then write('принадлежит') else write('не принадлежит') "
       "else write('не принадлежит')",
       true},
      {"circle cut by a line",
       3,
       {"y=sqrt(4-x*x)", "y=-sqrt(4-x*x)", "y=x+1"},
       {Sqrt(4), Sqrt(4, -1), [](double x) { return x + 1; }},
       4,
       "if x*x+y*y<=4 then if y>=x+1 then write('принадлежит') else write('не принадлежит') "
       "else write('не принадлежит')",
       true},
      {"half-disc",
       3,
       {"y=sqrt(4-x*x)", "y=0"},
       {Sqrt(4), [](double) { return 0.0; }},
       3,
       "if y>=0 then if x*x+y*y<=4 then write('принадлежит') else write('не принадлежит') "
       "else write('не принадлежит')",
       true},
      {"square root and a line",
       2,
       {"y=sqrt(x)", "y=x"},
       {[](double x) { return x < 0 ? kNaN : std::sqrt(x); }, [](double x) { return x; }},
       4,
       "if y<=x then write('не принадлежит') else if y<=sqrt(x) then write('принадлежит') "
       "else write('не принадлежит')",
       false},
      {"cubic and a line",
       3,
       {"y=x*x*x", "y=x"},
       {[](double x) { return x * x * x; }, [](double x) { return x; }},
       6,
       "if y>=x*x*x then if y<=x then write('принадлежит') else write('не принадлежит') "
       "else write('не принадлежит')",
       true},
      {"cubic at range 20",
       20,
       {"y=x*x*x"},
       {[](double x) { return x * x * x; }},
       2,
       "if y>=x*x*x then write('принадлежит') else write('не принадлежит')",
       true},
      {"hyperbola and a line",
       5,
       {"y=1/x", "y=2"},
       {[](double x) { return x == 0 ? kNaN : 1 / x; }, [](double) { return 2.0; }},
       5,
       "if y<=2 then if x*y>=1 then write('принадлежит') else write('не принадлежит') "
       "else write('не принадлежит')",
       true},
      {"parabolas touching at the origin",
       2,
       {"y=x*x", "y=-x*x"},
       {[](double x) { return x * x; }, [](double x) { return -x * x; }},
       4,
       "if y<=x*x then if y>=-x*x then write('принадлежит') else write('не принадлежит') "
       "else write('не принадлежит')",
       true},
      {"line tangent to a circle",
       2,
       {"y=sqrt(1-x*x)", "y=-sqrt(1-x*x)", "y=1"},
       {Sqrt(1), Sqrt(1, -1), [](double) { return 1.0; }},
       3,
       "if x*x+y*y<=1 then write('принадлежит') else if y<=1 then write('не принадлежит')",
       true},
      {"sine at range 20",
       20,
       {"y=sin(x)"},
       {[](double x) { return std::sin(x); }},
       2,
       "if y>=sin(x) then write('принадлежит') else write('не принадлежит')",
       true},
  };
  return shapes;
}

std::string Short(double v) {
  char text[40];
  return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

TEST(ExamRegions, ShapesCutAsTheReferenceCutsThem) {
  for (const Shape& shape : Shapes()) {
    SCOPED_TRACE(shape.name);
    const RegionMap map(shape.funcs, shape.range);
    const ReferenceRegions reference(shape.graphs, shape.range);
    EXPECT_EQ(reference.LargeCount(), shape.regions);
    ASSERT_EQ(static_cast<int>(map.Regions().size()), shape.regions);
    EXPECT_TRUE(map.ThinRegions().empty());
    // Points deep inside a region of the reference lie in one region of the map, and points
    // of two regions of the reference in two.
    std::map<int, int> ours;    // reference -> map
    std::map<int, int> theirs;  // map -> reference
    const double step = shape.range / 12.0;
    for (double y = -shape.range + step / 2; y < shape.range; y += step) {
      for (double x = -shape.range + step / 2; x < shape.range; x += step) {
        const int ref = reference.DeepAt(x, y);
        if (ref < 0 || !reference.Large(ref)) continue;
        const int region = map.RegionAt(x, y);
        SCOPED_TRACE("at " + Short(x) + " " + Short(y));
        ASSERT_GE(region, 0);
        EXPECT_EQ(ours.emplace(ref, region).first->second, region);
        EXPECT_EQ(theirs.emplace(region, ref).first->second, ref);
      }
    }
    // each region's point: inside it, in a region of the reference of its own, a short decimal
    std::set<int> seen;
    for (const Region& region : map.Regions()) {
      SCOPED_TRACE("region " + region.letter + " at " + Short(region.x) + " " + Short(region.y));
      const int ref = reference.DeepAt(region.x, region.y);
      ASSERT_GE(ref, 0);
      EXPECT_TRUE(seen.insert(ref).second);
      for (double v : {region.x, region.y}) {
        const std::string text = Short(v);
        const std::size_t point = text.find('.');
        EXPECT_TRUE(point == std::string::npos || text.size() - point - 1 <= 2) << text;
      }
    }
  }
}

TEST(ExamRegions, ShapesTableCellsAgreeWithFpc) {
  OBLAST_REQUIRE_FPC();
  for (const Shape& shape : Shapes()) {
    SCOPED_TRACE(shape.name);
    const std::string source = Whole(shape.program);
    const ProgramResult compiled = CompileProgram(source);
    ASSERT_TRUE(compiled.program) << compiled.error->message;
    const Program& program = *compiled.program;
    const testing::FpcProgram traced(testing::Traced(source, program));
    ASSERT_TRUE(traced.Verdict().compiled) << traced.Verdict().log;
    const RegionMap map(shape.funcs, shape.range);
    const Table table = MakeTable(program, map);
    for (const TableRow& row : table.rows) {
      SCOPED_TRACE("region " + row.letter);
      const int region = map.RegionAt(row.x, row.y);
      ASSERT_GE(region, 0);
      auto points = testing::PointsInside(map, region, 4);
      points.push_back({row.x, row.y});
      std::vector<std::set<std::string>> cells(program.Conditions().size());
      std::set<std::string> outputs;
      for (const auto& [x, y] : points) {
        const testing::TracedRun run = testing::RunTraced(traced, x, y);
        const std::string text = TrimmedText(run.text);
        outputs.insert(run.status != 0 ? "ошибка " + std::to_string(run.status)
                       : text.empty()  ? "—"
                                       : text);
        for (std::size_t c = 0; c < cells.size(); ++c) {
          const auto it = run.cells.find(static_cast<int>(c + 1));
          cells[c].insert(it != run.cells.end() ? it->second : "—");
        }
      }
      for (std::size_t c = 0; c < cells.size(); ++c) {
        if (shape.definite) {
          EXPECT_NE(row.cells[c], "не изв.") << "condition " << c + 1;
        }
        if (cells[c].size() > 1) {
          EXPECT_EQ(row.cells[c], "не изв.") << "condition " << c + 1;
        } else if (row.cells[c] != "не изв.") {
          EXPECT_EQ(row.cells[c], *cells[c].begin()) << "condition " << c + 1;
        }
      }
      if (shape.definite) {
        EXPECT_NE(row.output, "не изв.");
      }
      if (outputs.size() > 1) {
        EXPECT_EQ(row.output, "не изв.");
      } else if (row.output != "не изв.") {
        EXPECT_EQ(row.output, *outputs.begin());
      }
    }
  }
}

TEST(ExamRegions, RasterSliversJoinTheirRegionThinRegionsGetANote) {
  // Two lines meeting at a shallow angle: the thin ends of the wedges near the crossing, cut
  // into pieces by the raster, are parts of the wedges, not regions of their own.
  for (int range : {1, 2, 3, 5, 7, 20}) {
    SCOPED_TRACE("range " + std::to_string(range));
    const RegionMap wedge({"y=x", "y=1.05*x"}, range);
    EXPECT_EQ(wedge.Regions().size(), 4u);
    EXPECT_TRUE(wedge.ThinRegions().empty());
  }
  // Two hyperbolas a fiftieth apart: the region around the poles is one, and the strip beside
  // each branch is a thin region of its own.
  const RegionMap poles({"y=1/x", "y=1.02/x"}, 2);
  EXPECT_EQ(poles.Regions().size(), 3u);
  ASSERT_EQ(poles.ThinRegions().size(), 2u);
  for (const ThinRegion& thin : poles.ThinRegions()) {
    EXPECT_GT(thin.x * thin.y, 1);
    EXPECT_LT(thin.x * thin.y, 1.02);
  }
  EXPECT_LT(poles.ThinRegions()[0].x * poles.ThinRegions()[1].x, 0);
  // Two parabolas a fiftieth apart: the strip between them is real but too thin to print; the
  // raster cuts it into pieces, which are one thin region.
  const RegionMap strip({"y=x*x", "y=x*x+0.02"}, 5);
  EXPECT_EQ(strip.Regions().size(), 2u);
  ASSERT_EQ(strip.ThinRegions().size(), 1u);
  const ThinRegion& thin = strip.ThinRegions()[0];
  EXPECT_GT(thin.y, thin.x * thin.x);
  EXPECT_LT(thin.y, thin.x * thin.x + 0.02);
  const ProgramResult compiled = CompileProgram("if y >= x*x then write('принадлежит')");
  ASSERT_TRUE(compiled.program);
  const Table table = MakeTable(*compiled.program, strip);
  EXPECT_EQ(table.rows.size(), 2u);
  ASSERT_EQ(table.notes.size(), 1u);
  EXPECT_NE(table.notes[0].find("узкую область"), std::string::npos) << table.notes[0];
}

TEST(ExamRegions, LettersPlacedAgainKeepTheCut) {
  RegionMap map({"y=x", "y=-x"}, 5);
  const int top = map.RegionAt(0, 3), bottom = map.RegionAt(0, -3);
  map.PlaceLetters({{"A", 0, -3}});
  EXPECT_EQ(map.Regions()[bottom].letter, "A");
  EXPECT_EQ(map.Regions()[top].letter, "B");
  EXPECT_EQ(map.Regions()[bottom].labelY, -3);
  // on a graph: one of the regions beside it
  const int right = map.RegionAt(3, 0);
  EXPECT_EQ(map.RegionAt(2.005, 2.005), -1);
  map.PlaceLetters({{"D", 2.005, 2.005}});
  const int near = map.RegionNear(2.005, 2.005);
  EXPECT_TRUE(near == top || near == right) << near;
  EXPECT_EQ(map.Regions()[near].letter, "D");
  // outside the square: no region, the letter is not used
  map.PlaceLetters({{"B", 9, 9}});
  EXPECT_EQ(map.Regions()[top].letter, "A");
}

// ---- the command line ----

struct Cli {
  int status;
  std::string out;
  std::string err;
};

Cli RunTable(std::vector<std::string> args, const std::string& program) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / "oblast_exam_regions_test.pas";
  std::ofstream(file) << program;
  args.insert(args.begin(), "table");
  args.push_back(file.string());
  std::ostringstream out, err;
  const int status = cli::RunCli(args, out, err);
  std::filesystem::remove(file);
  return {status, out.str(), err.str()};
}

std::vector<std::vector<std::string>> Records(const std::string& text) {
  std::vector<std::vector<std::string>> records;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    records.emplace_back();
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, '\t');) records.back().push_back(field);
  }
  return records;
}

TEST(ExamRegions, CommandLineCircleOfHalvesAtEveryRange) {
  for (const char* range : {"2", "3", "5", "20"}) {
    SCOPED_TRACE(std::string("range ") + range);
    const Cli run = RunTable(
        {"--range", range, "--func", "y=sqrt(1-x*x)", "--func", "y=-sqrt(1-x*x)"}, Whole(kCircle1));
    ASSERT_EQ(run.status, 0) << run.err;
    const auto records = Records(run.out);
    ASSERT_EQ(records.size(), 3u) << run.out;
    std::set<std::string> rows;
    for (std::size_t i = 1; i < records.size(); ++i)
      rows.insert(records[i][3] + " " + records[i][4]);
    EXPECT_EQ(rows, (std::set<std::string>{"да принадлежит", "нет не принадлежит"}));
  }
}

TEST(ExamRegions, CommandLineAreasMeetingOnlyAtTheFrameOrBeyondAreRowsOfTheirOwn) {
  // The circle touches the frame at four points: the disc and four corners, one row each.
  const Cli circle = RunTable(
      {"--range", "1", "--func", "y=sqrt(1-x*x)", "--func", "y=-sqrt(1-x*x)"}, Whole(kCircle1));
  ASSERT_EQ(circle.status, 0) << circle.err;
  EXPECT_EQ(circle.out,
            "columns\tУсловие 1 (x*x+y*y<=1)\tПрограмма выведет\n"
            "A\t-0.8\t0.8\tнет\tне принадлежит\n"
            "B\t0.8\t0.8\tнет\tне принадлежит\n"
            "C\t0\t0\tда\tпринадлежит\n"
            "D\t-0.8\t-0.8\tнет\tне принадлежит\n"
            "E\t0.8\t-0.8\tнет\tне принадлежит\n");
  // The parabola's vertex lies below the picture: the areas left and right of it under the graph
  // meet only beyond the frame.
  const Cli parabola =
      RunTable({"--range", "5", "--func", "y=x*x-5.05"},
               Whole("if y>=x*x-5.05 then write('принадлежит') else write('не принадлежит')"));
  ASSERT_EQ(parabola.status, 0) << parabola.err;
  EXPECT_EQ(parabola.out,
            "columns\tУсловие 1 (y>=x*x-5.05)\tПрограмма выведет\n"
            "A\t0\t2\tда\tпринадлежит\n"
            "B\t-3\t-3\tнет\tне принадлежит\n"
            "C\t3\t-3\tнет\tне принадлежит\n");
  // The map's letters: one for each corner, where the corner is.
  const RegionMap map({"y=sqrt(1-x*x)", "y=-sqrt(1-x*x)"}, 1);
  std::string letters;
  for (const auto& [x, y] : {std::pair(-0.95, 0.95), {0.95, 0.95}, {0.0, 0.0}, {-0.95, -0.95},
                             {0.95, -0.95}}) {
    const int region = map.RegionAt(x, y);
    ASSERT_GE(region, 0);
    letters += map.Regions()[static_cast<std::size_t>(region)].letter;
  }
  EXPECT_EQ(letters, "ABCDE");
  // A corner is lettered where a task places its letter, its neighbour beyond the touching point
  // keeps its own.
  const RegionMap placed({"y=sqrt(1-x*x)", "y=-sqrt(1-x*x)"}, 1, 1000, {{"A", 0.9, -0.9}});
  EXPECT_EQ(placed.Regions()[static_cast<std::size_t>(placed.RegionAt(0.9, -0.9))].letter, "A");
  EXPECT_EQ(placed.Regions()[static_cast<std::size_t>(placed.RegionAt(0.9, 0.9))].letter, "C");
}

TEST(ExamRegions, CommandLineLettersWhereThePaperPutsThem) {
  const std::string program = Whole(
      "if y<=x+1 then\n    if y<=-x+2 then\n      if y>=x*x-1 then\n"
      "        write('принадлежит')\n      else\n        write('не принадлежит')");
  const std::vector<std::string> graphs = {"--func", "y=x+1",  "--func",
                                           "y=-x+2", "--func", "y=x*x-1"};
  std::vector<std::string> args = graphs;
  for (const char* a : {"--letter", "C", "0", "0", "--letter", "A", "2", "-2"}) args.push_back(a);
  const Cli run = RunTable(args, program);
  ASSERT_EQ(run.status, 0) << run.err;
  const auto records = Records(run.out);
  ASSERT_EQ(records.size(), 10u) << run.out;
  const RegionMap map({"y=x+1", "y=-x+2", "y=x*x-1"}, 5);
  std::map<std::string, int> regionOf;
  for (std::size_t i = 1; i < records.size(); ++i) {
    const auto& r = records[i];
    regionOf[r[0]] = map.RegionAt(std::stod(r[1]), std::stod(r[2]));
    // rows in the letters' order
    EXPECT_EQ(r[0], std::string(1, static_cast<char>('A' + i - 1)));
  }
  EXPECT_EQ(regionOf["C"], map.RegionAt(0, 0));
  EXPECT_EQ(regionOf["A"], map.RegionAt(2, -2));
  EXPECT_EQ(records[3][3] + records[3][4] + records[3][5] + records[3][6], "дададапринадлежит");
  // the others in reading order of their points: top to bottom, then left to right
  std::vector<std::pair<double, double>> points;
  for (std::size_t i = 1; i < records.size(); ++i) {
    if (records[i][0] != "A" && records[i][0] != "C")
      points.push_back({std::stod(records[i][1]), std::stod(records[i][2])});
  }
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const bool sameRow = std::fabs(points[i].second - points[i + 1].second) < 0.25;
    EXPECT_TRUE(sameRow ? points[i].first < points[i + 1].first
                        : points[i].second > points[i + 1].second)
        << i;
  }
  // faults of --letter are usage faults, nothing on standard output
  const struct {
    std::vector<std::string> letter;
    const char* words;
  } faults[] = {
      {{"--letter", "c", "0", "0"}, "заглавная"},
      {{"--letter", "CD", "0", "0"}, "заглавная"},
      {{"--letter", "C", "0"}, "ожидается"},
      {{"--letter", "C", "0", "zero"}, "не число"},
      {{"--letter", "C", "9", "0"}, "нет области"},
      {{"--letter", "C", "0", "0", "--letter", "D", "0.5", "0"}, "та же область"},
      {{"--letter", "C", "0", "0", "--letter", "C", "2", "-2"}, "дважды"},
  };
  for (const auto& fault : faults) {
    std::vector<std::string> bad = graphs;
    bad.insert(bad.end(), fault.letter.begin(), fault.letter.end());
    const Cli failed = RunTable(bad, program);
    SCOPED_TRACE(fault.words);
    EXPECT_EQ(failed.status, 2);
    EXPECT_EQ(failed.out, "");
    EXPECT_NE(failed.err.find(fault.words), std::string::npos) << failed.err;
  }
}

TEST(ExamRegions, CommandLineFunctionLinesReadAsTheBuildReadsThem) {
  // blanks before and after "=", either case, a decimal comma: the same cut as the plain line
  const std::string program = Whole("if x>=1 then write('принадлежит') else write('нет')");
  const struct {
    const char* plain;
    const char* typed;
  } lines[] = {{"x=1", "x = 1"}, {"x=1", " X\t= 1 "}, {"y=x*x-0.5", "y = x*x-0,5"}};
  for (const auto& line : lines) {
    SCOPED_TRACE(line.typed);
    const Cli plain = RunTable({"--func", line.plain}, program);
    const Cli typed = RunTable({"--func", line.typed}, program);
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(Records(plain.out).size(), 3u) << plain.out;
    EXPECT_EQ(typed.out, plain.out);
  }
}

TEST(ExamRegions, CommandLineNoteForAThinRegion) {
  const Cli run = RunTable({"--func", "y=x*x", "--func", "y=x*x+0.02"},
                           Whole("if y>=x*x then write('принадлежит')"));
  ASSERT_EQ(run.status, 0) << run.err;
  const auto records = Records(run.out);
  ASSERT_EQ(records.size(), 4u) << run.out;
  EXPECT_EQ(records[3][0], "note");
  EXPECT_EQ(records[3].size(), 2u);
}

}  // namespace
}  // namespace oblast::exam
