// The worksheet picture's SVG and PDF read back as a reader would: what paths, lines and words
// they hold, and whether the region's outline follows the condition, judged by the engine's own
// evaluation of the condition, not by the tracing.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>
#include <memory>
#include <numbers>

#include "engine/calc_tree.h"
#include "engine/errors.h"
#include "plot/condition_rewrite.h"
#include "plot/defaults.h"
#include "plot/postfix_eval.h"
#include "worksheet/worksheet_paint.h"

namespace oblast {
namespace {

struct SvgPath {
  QString fill;
  QString stroke;
  std::vector<Polyline> lines;  // one per "M"
};

struct SvgContent {
  std::vector<SvgPath> paths;
  QStringList texts;
  bool wellFormed = false;
};

std::vector<Polyline> ParsePathData(const QString& d) {
  std::vector<Polyline> lines;
  static const QRegularExpression token(
      QStringLiteral("([MLC])?\\s*(-?[0-9.eE+-]+),(-?[0-9.eE+-]+)"));
  auto it = token.globalMatch(d);
  while (it.hasNext()) {
    const auto m = it.next();
    if (m.captured(1) == QStringLiteral("M") || lines.empty()) lines.emplace_back();
    lines.back().push_back({m.captured(2).toDouble(), m.captured(3).toDouble()});
  }
  return lines;
}

SvgContent ReadSvg(const QByteArray& bytes) {
  SvgContent content;
  QXmlStreamReader xml(bytes);
  std::vector<std::pair<QString, QString>> groups;  // fill, stroke of each open <g>
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      const auto attributes = xml.attributes();
      if (xml.name() == QStringLiteral("g")) {
        groups.emplace_back(attributes.value(QStringLiteral("fill")).toString(),
                            attributes.value(QStringLiteral("stroke")).toString());
      } else if (xml.name() == QStringLiteral("path")) {
        SvgPath path;
        if (!groups.empty()) std::tie(path.fill, path.stroke) = groups.back();
        path.lines = ParsePathData(attributes.value(QStringLiteral("d")).toString());
        content.paths.push_back(path);
      } else if (xml.name() == QStringLiteral("text")) {
        content.texts.append(xml.readElementText().trimmed());
      }
    } else if (xml.isEndElement() && xml.name() == QStringLiteral("g")) {
      groups.pop_back();
    }
  }
  content.wellFormed = !xml.hasError();
  return content;
}

// The condition as the region fill reads it, straight from the engine.
class EngineCondition {
 public:
  explicit EngineCondition(std::string_view text) {
    const auto tree = std::make_unique<engine::TStrArray>();
    engine::BuildTree(plot::RewriteCondition(text), *tree, 1);
    engine::TreeToPostfix(*tree, 1, list_);
  }
  bool Inside(double x, double y) const {
    try {
      return plot::EvalPostfix(list_, engine::Real6::FromExtended(x), engine::Real6::FromExtended(y)).Value() == 1.0;
    } catch (const engine::EError&) {
      return false;
    }
  }

 private:
  engine::PostfixList list_;
};

class WorksheetFileTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureGuiApplication(); }

  static Worksheet WorkedExample(int sizeItem = 1) {
    plot::PlotState state;
    plot::ApplyFieldSize(state, sizeItem);
    state.XMin = plot::ScaleBoundForPosition(plot::kDefaultScalePosition);
    state.YMin = state.XMin;
    plot::BuildInputs inputs;
    inputs.funcLines.assign(plot::kDefaultFuncLines.begin(), plot::kDefaultFuncLines.end());
    inputs.condition = std::string(plot::kDefaultCondition);
    return PrepareWorksheet(state, inputs);
  }
};

const SvgPath* FindPath(const SvgContent& svg, const QString& fill, const QString& stroke) {
  for (const SvgPath& path : svg.paths) {
    if (path.fill == fill && path.stroke == stroke) return &path;
  }
  return nullptr;
}

TEST_F(WorksheetFileTest, OutlineOfTheWorkedExampleFollowsTheCondition) {
  const SvgContent svg = ReadSvg(WorksheetSvg(WorkedExample(), {}));
  ASSERT_TRUE(svg.wellFormed);
  // The region: the one path filled light grey, without a stroke.
  const SvgPath* region = FindPath(svg, QStringLiteral("#c8c8c8"), QStringLiteral("none"));
  ASSERT_NE(region, nullptr);
  // Two pieces: left of the y axis, and the small triangle right of it.
  ASSERT_EQ(region->lines.size(), 2u);
  const EngineCondition condition(plot::kDefaultCondition);
  // Page 200 for -5..5: 20 page units a unit. The file keeps 6 significant digits.
  const double tolerance = 0.001;  // a fiftieth of a pixel of the field
  int checked = 0;
  for (const Polyline& loop : region->lines) {
    for (const PointD& page : loop) {
      const double x = (page.x - 100) / 20;
      const double y = (100 - page.y) / 20;
      // The point itself counts: on the y axis neither part of the condition holds, so the
      // region has a seam there with the condition true on both sides.
      bool in = condition.Inside(x, y);
      bool out = !in;
      for (int k = 0; k < 16; ++k) {
        const double a = k * std::numbers::pi / 8;
        (condition.Inside(x + tolerance * std::cos(a), y + tolerance * std::sin(a)) ? in : out) =
            true;
      }
      EXPECT_TRUE(in && out) << "outline point " << x << ", " << y;
      ++checked;
    }
  }
  EXPECT_GT(checked, 20);
}

TEST_F(WorksheetFileTest, GraphsGridAxesAndNumbers) {
  const SvgContent svg = ReadSvg(WorksheetSvg(WorkedExample(), {}));
  ASSERT_TRUE(svg.wellFormed);
  // Three graphs, black strokes without fill: the parabola is one smooth piece of many points.
  int graphs = 0;
  for (const SvgPath& path : svg.paths) {
    if (path.stroke == QStringLiteral("#000000") && path.fill == QStringLiteral("none") &&
        path.lines.size() == 1 && path.lines[0].size() >= 2) {
      ++graphs;
    }
  }
  EXPECT_GE(graphs, 3);
  const SvgPath* grid = FindPath(svg, QStringLiteral("none"), QStringLiteral("#b4b4b4"));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->lines.size(), 22u);  // 11 lines each way, -5..5
  for (const char* number : {"1", "4", "\u22124", "0", "x", "y"}) {
    EXPECT_TRUE(svg.texts.contains(QString::fromUtf8(number))) << number;
  }
  // No labels unless asked.
  EXPECT_FALSE(svg.texts.contains(QStringLiteral("y=2-x*x")));
}

TEST_F(WorksheetFileTest, HatchingLiesInsideTheRegion) {
  const SvgContent svg = ReadSvg(WorksheetSvg(WorkedExample(), {.hatch = true}));
  ASSERT_TRUE(svg.wellFormed);
  EXPECT_EQ(FindPath(svg, QStringLiteral("#c8c8c8"), QStringLiteral("none")), nullptr);
  // The hatch lines and the outline: drawn thin in dark grey.
  std::vector<Polyline> hatch;
  for (const SvgPath& path : svg.paths) {
    if (path.stroke != QStringLiteral("#303030")) continue;
    for (const Polyline& line : path.lines) {
      if (line.size() == 2) hatch.push_back(line);
    }
  }
  ASSERT_GE(hatch.size(), 8u);
  const EngineCondition condition(plot::kDefaultCondition);
  for (const Polyline& line : hatch) {
    const PointD a = line[0];
    const PointD b = line[1];
    EXPECT_NEAR(a.x + a.y, b.x + b.y, 0.01);  // rising at 45 degrees
    const double x = ((a.x + b.x) / 2 - 100) / 20;
    const double y = (100 - (a.y + b.y) / 2) / 20;
    EXPECT_TRUE(condition.Inside(x, y)) << x << ", " << y;
  }
}

TEST_F(WorksheetFileTest, LabelsNameTheGraphs) {
  const SvgContent svg = ReadSvg(WorksheetSvg(WorkedExample(), {.labels = true}));
  for (const char* label : {"y=2-x*x", "y=x", "x=0.5-y"}) {
    EXPECT_TRUE(svg.texts.contains(QString::fromUtf8(label))) << label;
  }
}

TEST_F(WorksheetFileTest, LabelsWithMarkupCharactersReadBackAsTyped) {
  plot::PlotState state;
  plot::ApplyFieldSize(state, 1);
  state.XMin = plot::ScaleBoundForPosition(plot::kDefaultScalePosition);
  state.YMin = state.XMin;
  const Worksheet sheet = PrepareWorksheet(state, {{"y=(x<1)*2", "y=x&1"}, ""});
  const SvgContent svg = ReadSvg(WorksheetSvg(sheet, {.labels = true}));
  ASSERT_TRUE(svg.wellFormed);
  for (const char* label : {"y=(x<1)*2", "y=x&1"}) {
    EXPECT_TRUE(svg.texts.contains(QString::fromUtf8(label))) << label;
  }
}

TEST_F(WorksheetFileTest, PdfIsOnePageOfTheFieldsSize) {
  const QByteArray pdf = WorksheetPdf(WorkedExample(3), {.hatch = true, .labels = true});
  ASSERT_TRUE(pdf.startsWith("%PDF-"));
  EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
  EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 1);
  EXPECT_TRUE(pdf.contains("/MediaBox [0 0 400.000000 400.000000]"));
}

TEST_F(WorksheetFileTest, FaultsEverywhereOrPolesGiveAPicture) {
  plot::PlotState state;
  plot::ApplyFieldSize(state, 3);
  state.XMin = plot::ScaleBoundForPosition(4);  // -20..20
  state.YMin = state.XMin;
  plot::BuildInputs inputs{{"y=1/x", "y=tan(x)", "x=sqrt(y)", "y=ln(x)"}, "1/(x-x)>0"};
  const Worksheet sheet = PrepareWorksheet(state, inputs);
  EXPECT_TRUE(sheet.outline.empty());
  EXPECT_TRUE(sheet.messages.empty());
  ASSERT_EQ(sheet.graphs.size(), 4u);
  EXPECT_EQ(sheet.graphs[0].pieces.size(), 2u);  // 1/x: either side of its pole
  const SvgContent svg = ReadSvg(WorksheetSvg(sheet, {.hatch = true, .labels = true}));
  EXPECT_TRUE(svg.wellFormed);
  // True everywhere: the whole field.
  inputs.condition = "x=x";
  const Worksheet all = PrepareWorksheet(state, inputs);
  ASSERT_EQ(all.outline.size(), 1u);
  EXPECT_EQ(all.outline[0].size(), 4u);
}

}  // namespace
}  // namespace oblast
