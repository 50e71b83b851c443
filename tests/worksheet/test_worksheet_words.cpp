// The words of the worksheet picture (axis letters, unit numbers, labels) as a reader of the SVG
// sees them: each inside the page, none over another, no label on a graph; unit numbers at
// their place on both ends of each axis whether a graph passes or not, no hatch line across one.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QRectF>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include "worksheet/worksheet_paint.h"

namespace oblast {
namespace {

struct Word {
  QString text;
  QRectF box;
};

// Every <text> of the file with the box its font gives it.
std::vector<Word> ReadWords(const QByteArray& svg) {
  std::vector<Word> words;
  QXmlStreamReader xml(svg);
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QStringLiteral("text")) {
      continue;
    }
    const auto a = xml.attributes();
    QFont font(a.value(QStringLiteral("font-family")).toString());
    font.setPixelSize(a.value(QStringLiteral("font-size")).toInt());
    font.setItalic(a.value(QStringLiteral("font-style")) == QStringLiteral("italic"));
    const QFontMetricsF metrics(font);
    const double x = a.value(QStringLiteral("x")).toDouble();
    const double y = a.value(QStringLiteral("y")).toDouble();
    const QString text = xml.readElementText().trimmed();
    words.push_back({text, QRectF(x, y - metrics.ascent(), metrics.horizontalAdvance(text),
                                  metrics.ascent() + metrics.descent())});
  }
  return words;
}

bool MeetsGraph(const QRectF& box, const std::vector<std::vector<Polyline>>& graphs) {
  for (const auto& pieces : graphs) {
    for (const Polyline& piece : pieces) {
      for (std::size_t i = 0; i + 1 < piece.size(); ++i) {
        // Close enough: the segment sampled at every tenth of a pixel.
        const PointD a = piece[i], b = piece[i + 1];
        const int steps = 1 + static_cast<int>(10 * std::hypot(b.x - a.x, b.y - a.y));
        for (int s = 0; s <= steps; ++s) {
          const double t = static_cast<double>(s) / steps;
          if (box.contains(QPointF(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)))) return true;
        }
      }
    }
  }
  return false;
}

struct Picture {
  const char* name;
  int sizeItem;
  int scalePosition;
  std::vector<std::string> funcs;
  const char* condition;
  std::vector<const char*> labels;  // each must be shown
};

class WorksheetWords : public ::testing::TestWithParam<Picture> {
 protected:
  static void SetUpTestSuite() { EnsureGuiApplication(); }
};

TEST_P(WorksheetWords, KeepClearOfEachOtherTheGraphsAndTheEdge) {
  const Picture& p = GetParam();
  plot::PlotState state;
  plot::ApplyFieldSize(state, p.sizeItem);
  state.XMin = plot::ScaleBoundForPosition(p.scalePosition);
  state.YMin = state.XMin;
  const Worksheet sheet = PrepareWorksheet(state, {p.funcs, p.condition});
  const std::vector<Word> words = ReadWords(WorksheetSvg(sheet, {.hatch = true, .labels = true}));
  const PageMapping map{static_cast<double>(sheet.size), sheet.range};
  std::vector<std::vector<Polyline>> graphs;
  for (const WorksheetGraph& graph : sheet.graphs) graphs.push_back(map.ToPage(graph.pieces));

  const QRectF page(0, 0, sheet.size, sheet.size);
  QStringList shown;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const Word& w = words[i];
    shown << w.text;
    EXPECT_TRUE(page.contains(w.box)) << w.text.toStdString() << " leaves the page";
    for (std::size_t j = i + 1; j < words.size(); ++j) {
      // A hair of overlap is rounding in the file's numbers.
      EXPECT_FALSE(w.box.adjusted(0.2, 0.2, -0.2, -0.2).intersects(words[j].box))
          << w.text.toStdString() << " over " << words[j].text.toStdString();
    }
    if (w.text.contains(QLatin1Char('='))) {
      EXPECT_FALSE(MeetsGraph(w.box, graphs)) << w.text.toStdString() << " on a graph";
    }
  }
  for (const char* label : p.labels) {
    EXPECT_TRUE(shown.contains(QString::fromUtf8(label))) << label;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, WorksheetWords,
    ::testing::Values(Picture{"PoleParabolaAndLine",
                              1,
                              0,
                              {"y=1/x", "y=x*x-3", "x=1"},
                              "(y>=x*x-3)",
                              {"y=1/x", "y=x*x-3", "x=1"}},
                      Picture{"Circle",
                              1,
                              -1,
                              {"y=sqrt(9-x*x)", "y=-sqrt(9-x*x)"},
                              "x*x+y*y<=9",
                              {"y=sqrt(9-x*x)", "y=-sqrt(9-x*x)"}},
                      Picture{"WorkedExampleLarge",
                              3,
                              0,
                              {"y=2-x*x", "y=x", "x=0.5-y"},
                              "(x<0)and(y<=2-x*x)and(y>=x)",
                              {"y=2-x*x", "y=x", "x=0.5-y"}},
                      // Ten lines a tenth apart on the smallest picture: most labels fit nowhere
                      // and are left out rather than drawn over each other or over the lines.
                      Picture{"CrowdedLines",
                              0,
                              -4,
                              {"y=x", "y=x+0.1", "y=x+0.2", "y=x+0.3", "y=x+0.4", "y=x+0.5",
                               "y=x+0.6", "y=x+0.7", "y=x+0.8", "y=x+0.9"},
                              "",
                              {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The segments of the hatching: the first path drawn with the hatch's thin pen.
std::vector<Polyline> HatchLines(const QByteArray& svg) {
  std::vector<Polyline> lines;
  QXmlStreamReader xml(svg);
  bool inHatch = false;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == QStringLiteral("g")) {
      inHatch = xml.attributes().value(QStringLiteral("stroke-width")) == QStringLiteral("0.6");
    } else if (xml.name() == QStringLiteral("path") && inHatch) {
      const QStringList parts = xml.attributes()
                                    .value(QStringLiteral("d"))
                                    .toString()
                                    .split(QRegularExpression(QStringLiteral("[ML ,]+")),
                                           Qt::SkipEmptyParts);
      for (qsizetype i = 0; i + 3 < parts.size(); i += 4) {
        lines.push_back({{parts[i].toDouble(), parts[i + 1].toDouble()},
                         {parts[i + 2].toDouble(), parts[i + 3].toDouble()}});
      }
      break;
    }
  }
  return lines;
}

TEST(WorksheetNumbers, KeepTheirPlaceOnBothEndsAndNoHatchCrossesThem) {
  EnsureGuiApplication();
  // A disc of radius 3 at range 4: the circle passes through the ticks of ±3.
  plot::PlotState state;
  plot::ApplyFieldSize(state, 1);
  state.XMin = plot::ScaleBoundForPosition(-1);
  state.YMin = state.XMin;
  const Worksheet sheet =
      PrepareWorksheet(state, {{"y=sqrt(9-x*x)", "y=-sqrt(9-x*x)"}, "x*x+y*y<=9"});
  const QByteArray svg = WorksheetSvg(sheet, {.hatch = true, .labels = false});
  const std::vector<Word> words = ReadWords(svg);
  const std::vector<Polyline> hatch = HatchLines(svg);
  ASSERT_GT(hatch.size(), 20u);
  const double middle = 100, unit = 25;
  QStringList onX, onY;
  for (const Word& w : words) {
    bool number = false;
    w.text.toInt(&number);
    if (!number && !w.text.startsWith(QChar(0x2212))) continue;
    EXPECT_FALSE(MeetsGraph(w.box.adjusted(0.5, 0.5, -0.5, -0.5), {hatch}))
        << w.text.toStdString() << " crossed by the hatching";
    // Along the x axis (under it, or above it at an end), or left of the y axis.
    if (std::abs(w.box.center().y() - middle) < w.box.height() + 2) onX << w.text;
    if (w.box.right() < middle && w.box.right() > middle - 12) onY << w.text;
  }
  // Every unit from −4 to 4 on each axis, the positive ends as the negative ones.
  for (const QString& n : {QStringLiteral("−4"), QStringLiteral("−3"), QStringLiteral("3"),
                          QStringLiteral("4")}) {
    EXPECT_TRUE(onX.contains(n)) << n.toStdString() << " missing on the x axis";
    EXPECT_TRUE(onY.contains(n)) << n.toStdString() << " missing on the y axis";
  }
  // 3 stays centred under its tick although the circle passes there.
  const auto three = std::find_if(words.begin(), words.end(), [&](const Word& w) {
    return w.text == QStringLiteral("3") && w.box.top() > middle;
  });
  ASSERT_NE(three, words.end());
  EXPECT_NEAR(three->box.center().x(), middle + 3 * unit, 0.5);
}

}  // namespace
}  // namespace oblast
