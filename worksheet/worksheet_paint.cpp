#include "worksheet/worksheet_paint.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "worksheet/hatch.h"

namespace oblast {

namespace {

const QColor kRegionGrey(0xC8, 0xC8, 0xC8);
const QColor kGridColour(0xB4, 0xB4, 0xB4);
const QColor kOutlineColour(0x30, 0x30, 0x30);
const QColor kInk(0, 0, 0);

QPainterPath PathOf(const Polyline& line, bool closed) {
  QPainterPath path;
  if (line.empty()) return path;
  path.moveTo(line[0].x, line[0].y);
  for (std::size_t i = 1; i < line.size(); ++i) path.lineTo(line[i].x, line[i].y);
  if (closed) path.closeSubpath();
  return path;
}

double FontPixelsFor(double pageSize) {
  return std::clamp(pageSize / 25, 7.0, 12.0);
}

QFont WorksheetFont(double pixels) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(static_cast<int>(std::lround(pixels)));
  return font;
}

// The numbers stand every `step` units, so that neighbours do not touch.
int NumberStep(double unitPixels, double fontPixels) {
  for (const int step : {1, 2, 5, 10, 20}) {
    if (step * unitPixels >= 2.4 * fontPixels) return step;
  }
  return 20;
}

QString NumberText(int n) {
  // A true minus sign, as in print.
  return n < 0 ? QStringLiteral("\u2212") + QString::number(-n) : QString::number(n);
}

// Whether the segment p-q meets the rectangle (Liang-Barsky).
bool SegmentMeetsRect(const PointD& p, const PointD& q, const QRectF& r) {
  double t0 = 0;
  double t1 = 1;
  const double dx = q.x - p.x;
  const double dy = q.y - p.y;
  const double ps[4] = {-dx, dx, -dy, dy};
  const double qs[4] = {p.x - r.left(), r.right() - p.x, p.y - r.top(), r.bottom() - p.y};
  for (int i = 0; i < 4; ++i) {
    if (ps[i] == 0) {
      if (qs[i] < 0) return false;
    } else {
      const double t = qs[i] / ps[i];
      if (ps[i] < 0) {
        t0 = std::max(t0, t);
      } else {
        t1 = std::min(t1, t);
      }
    }
  }
  return t0 <= t1;
}

// The room a word keeps from a graph's line: half the widest pen and a pixel.
constexpr double kInkClearance = 1.5;

// Where the words of the picture go: the axis letters, the unit numbers and the graphs' labels,
// each in a box that touches no graph, no other word and no edge of the page. A box is tried in
// a few places in turn and the first free one is kept.
class TextLayout {
 public:
  TextLayout(double size, const std::vector<std::vector<Polyline>>& graphs,
             const QFontMetricsF& metrics)
      : size_(size), graphs_(graphs), metrics_(metrics) {}

  // The box of a text whose left end is at x and whose top is at y.
  QRectF Box(const QString& text, double x, double y) const {
    return {x, y, metrics_.horizontalAdvance(text), metrics_.ascent() + metrics_.descent()};
  }

  // Inside the page with a margin; a viewer without the picture's font sets the words in a
  // somewhat wider one, so a word keeps room for that towards the right-hand edge.
  bool OnPage(const QRectF& r) const {
    constexpr double kMargin = 2;
    return r.left() >= kMargin && r.top() >= 1 && r.bottom() <= size_ - 1 &&
           r.right() + 0.15 * r.width() <= size_ - kMargin;
  }

  bool ClearOfWords(const QRectF& r) const {
    return std::none_of(taken_.begin(), taken_.end(),
                        [&](const QRectF& other) { return other.intersects(r); });
  }

  // No graph comes within `clearance` of the box; graph `own` only within `ownClearance`.
  bool ClearOfGraphs(const QRectF& r, double clearance, std::size_t own = SIZE_MAX,
                     double ownClearance = 0) const {
    for (std::size_t g = 0; g < graphs_.size(); ++g) {
      const double c = g == own ? ownClearance : clearance;
      const QRectF grown = r.adjusted(-c, -c, c, c);
      for (const Polyline& piece : graphs_[g]) {
        for (std::size_t i = 0; i + 1 < piece.size(); ++i) {
          if (SegmentMeetsRect(piece[i], piece[i + 1], grown)) return false;
        }
      }
    }
    return true;
  }

  void Take(const QRectF& r) { taken_.push_back(r); }
  bool Free(const QRectF& r) const { return OnPage(r) && ClearOfWords(r); }

 private:
  double size_;
  const std::vector<std::vector<Polyline>>& graphs_;
  const QFontMetricsF& metrics_;
  std::vector<QRectF> taken_;
};

// Draws a text in its box.
void DrawText(QPainter& painter, const QFontMetricsF& metrics, const QRectF& box,
              const QString& text) {
  painter.drawText(QPointF(box.left(), box.top() + metrics.ascent()), text);
}

// A unit number or an axis letter: the first of its places that is free and clear of the
// graphs; when every one meets a graph, the first that is free at all (the scale matters more);
// none free: no number, while a letter (`always`) then takes its first place.
void PlaceNumber(QPainter& painter, TextLayout& layout, const QFontMetricsF& metrics,
                 const QString& text, const std::vector<QRectF>& places, bool always = false) {
  std::optional<QRectF> chosen;
  for (const QRectF& r : places) {
    if (layout.Free(r) && layout.ClearOfGraphs(r, kInkClearance)) {
      chosen = r;
      break;
    }
  }
  if (!chosen) {
    for (const QRectF& r : places) {
      if (layout.Free(r)) {
        chosen = r;
        break;
      }
    }
  }
  if (!chosen && always && !places.empty()) chosen = places.front();
  if (!chosen) return;
  layout.Take(*chosen);
  DrawText(painter, metrics, *chosen, text);
}

// The places of a unit number of w × h at a tick, best first: under the x axis (left of the y
// axis) as usual, then beside the tick, then across the axis.
std::vector<QRectF> NumberPlaces(QPointF tick, double w, double h, bool onXAxis) {
  constexpr double kNear = 1;    // from the axis
  constexpr double kBeside = 4;  // from the tick, clear of a graph that crosses there
  const double x = tick.x();
  const double y = tick.y();
  if (onXAxis) {
    return {QRectF(x - w / 2, y + kNear, w, h),       QRectF(x + kBeside, y + kNear, w, h),
            QRectF(x - kBeside - w, y + kNear, w, h), QRectF(x - w / 2, y - kNear - h, w, h),
            QRectF(x + kBeside, y - kNear - h, w, h), QRectF(x - kBeside - w, y - kNear - h, w, h)};
  }
  const double left = x - 3 - w;
  const double right = x + 3;
  return {QRectF(left, y - h / 2, w, h),        QRectF(left, y - kBeside - h, w, h),
          QRectF(left, y + kBeside, w, h),      QRectF(right, y - h / 2, w, h),
          QRectF(right, y - kBeside - h, w, h), QRectF(right, y + kBeside, w, h)};
}

// Points along a graph's pieces at these fractions of its visible length.
std::vector<PointD> PointsAlong(const std::vector<Polyline>& pieces,
                                std::initializer_list<double> fractions) {
  double total = 0;
  for (const Polyline& piece : pieces) {
    for (std::size_t i = 0; i + 1 < piece.size(); ++i) {
      total += std::hypot(piece[i + 1].x - piece[i].x, piece[i + 1].y - piece[i].y);
    }
  }
  std::vector<PointD> points;
  if (total <= 0) return points;
  for (const double f : fractions) {
    double left = f * total;
    for (const Polyline& piece : pieces) {
      for (std::size_t i = 0; i + 1 < piece.size() && left >= 0; ++i) {
        const PointD a = piece[i];
        const PointD b = piece[i + 1];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        if (left <= length && length > 0) {
          const double t = left / length;
          points.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
        }
        left -= length;
      }
    }
  }
  return points;
}

// Each graph's label beside a point of the graph: a few points along it are tried, at each the
// four corners around the point; the label must keep clear of the other graphs by a gap (so it
// is not read as theirs), of its own graph, of every word placed before and, if at all possible,
// of the axes. A graph without such a place goes unlabelled.
void PaintLabels(QPainter& painter, const Worksheet& sheet,
                 const std::vector<std::vector<Polyline>>& pageGraphs, TextLayout& layout,
                 const QFontMetricsF& metrics, double fontPixels) {
  const double size = sheet.size;
  const double middle = size / 2;
  const double gap = fontPixels / 3;
  const QRectF xAxis(0, middle - 1.5, size, 3);
  const QRectF yAxis(middle - 1.5, 0, 3, size);
  for (std::size_t g = 0; g < sheet.graphs.size(); ++g) {
    const QString text = QString::fromStdString(sheet.graphs[g].label);
    const QRectF box = layout.Box(text, 0, 0).adjusted(-1, 0, 1, 0);
    const std::vector<PointD> anchors =
        PointsAlong(pageGraphs[g], {0.8, 0.2, 0.65, 0.35, 0.5, 0.9, 0.1, 0.72, 0.28});
    std::optional<QRectF> chosen;
    for (const bool avoidAxes : {true, false}) {
      for (const PointD& p : anchors) {
        const double w = box.width();
        const double h = box.height();
        for (const QRectF& r :
             {QRectF(p.x + gap, p.y - gap - h, w, h), QRectF(p.x - gap - w, p.y - gap - h, w, h),
              QRectF(p.x + gap, p.y + gap, w, h), QRectF(p.x - gap - w, p.y + gap, w, h)}) {
          if (!layout.Free(r)) continue;
          if (avoidAxes && (r.intersects(xAxis) || r.intersects(yAxis))) continue;
          if (!layout.ClearOfGraphs(r, gap, g, kInkClearance)) continue;
          chosen = r;
          break;
        }
        if (chosen) break;
      }
      if (chosen) break;
    }
    if (!chosen) continue;
    layout.Take(*chosen);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(*chosen);
    painter.setPen(kInk);
    painter.setBrush(Qt::NoBrush);
    DrawText(painter, metrics, chosen->adjusted(1, 0, -1, 0), text);
  }
}

}  // namespace

std::vector<Polyline> PageMapping::ToPage(const std::vector<Polyline>& lines) const {
  std::vector<Polyline> out;
  out.reserve(lines.size());
  for (const Polyline& line : lines) {
    Polyline mapped;
    mapped.reserve(line.size());
    for (const PointD& p : line) mapped.push_back(ToPage(p));
    out.push_back(std::move(mapped));
  }
  return out;
}

double HatchSpacingFor(double pageSize) {
  return std::max(3.0, pageSize / 40);
}

void PaintRegion(QPainter& painter, const std::vector<Polyline>& pageLoops, bool hatch,
                 double hatchSpacing) {
  if (pageLoops.empty()) return;
  QPainterPath outline;
  outline.setFillRule(Qt::OddEvenFill);
  for (const Polyline& loop : pageLoops) outline.addPath(PathOf(loop, true));
  painter.save();
  if (!hatch) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(kRegionGrey);
    painter.drawPath(outline);
  } else {
    QPen pen(kOutlineColour, 0.6);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    QPainterPath lines;
    for (const auto& [a, b] : HatchSegments(pageLoops, hatchSpacing)) {
      lines.moveTo(a.x, a.y);
      lines.lineTo(b.x, b.y);
    }
    painter.drawPath(lines);
    painter.drawPath(outline);
  }
  painter.restore();
}

namespace {

// The page's measures: its side, a unit and the middle in pixels, the arrows' size.
struct PageMeasures {
  double size;
  double range;
  double unit;
  double middle;
  double arrow;
};

// The grid: a line a unit, as the window draws it.
void PaintGrid(QPainter& painter, const PageMeasures& page) {
  QPen pen(kGridColour, 0.5);
  painter.setPen(pen);
  QPainterPath grid;
  const int units = static_cast<int>(std::floor(page.range + 1e-9));
  for (int i = -units; i <= units; ++i) {
    const double at = page.middle + i * page.unit;
    grid.moveTo(at, 0);
    grid.lineTo(at, page.size);
    grid.moveTo(0, at);
    grid.lineTo(page.size, at);
  }
  painter.drawPath(grid);
}

// The axes with their arrows.
void PaintAxes(QPainter& painter, const PageMeasures& page) {
  const double size = page.size, middle = page.middle, arrow = page.arrow;
  painter.setPen(QPen(kInk, 1.0));
  QPainterPath axes;
  axes.moveTo(0, middle);
  axes.lineTo(size - arrow, middle);
  axes.moveTo(middle, size);
  axes.lineTo(middle, arrow);
  painter.drawPath(axes);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kInk);
  QPainterPath heads;
  heads.moveTo(size, middle);
  heads.lineTo(size - arrow * 1.6, middle - arrow / 2);
  heads.lineTo(size - arrow * 1.6, middle + arrow / 2);
  heads.closeSubpath();
  heads.moveTo(middle, 0);
  heads.lineTo(middle - arrow / 2, arrow * 1.6);
  heads.lineTo(middle + arrow / 2, arrow * 1.6);
  heads.closeSubpath();
  painter.drawPath(heads);
  painter.setBrush(Qt::NoBrush);
}

// The graphs; their pieces on the page, for the words to keep off them.
std::vector<std::vector<Polyline>> PaintGraphs(QPainter& painter, const Worksheet& sheet,
                                               const PageMapping& map, const PageMeasures& page) {
  std::vector<std::vector<Polyline>> pageGraphs;
  QPen pen(kInk, std::max(1.0, page.size / 250));
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  painter.setPen(pen);
  for (const WorksheetGraph& graph : sheet.graphs) {
    pageGraphs.push_back(map.ToPage(graph.pieces));
    QPainterPath path;
    for (const Polyline& piece : pageGraphs.back()) path.addPath(PathOf(piece, false));
    painter.drawPath(path);
  }
  return pageGraphs;
}

// The axis letters beside the arrow heads, in italics; the painter's font is `font` after.
void PaintAxisLetters(QPainter& painter, TextLayout& layout, const QFont& font,
                      const PageMeasures& page) {
  const double size = page.size, middle = page.middle, arrow = page.arrow;
  layout.Take(QRectF(size - arrow * 1.6, middle - arrow / 2, arrow * 1.6, arrow));
  layout.Take(QRectF(middle - arrow / 2, 0, arrow, arrow * 1.6));
  QFont italic = font;
  italic.setItalic(true);
  painter.setFont(italic);
  const QFontMetricsF italicMetrics(italic);
  // x under the arrow or above it; y right of the arrow or left of it.
  const double h = italicMetrics.ascent() + italicMetrics.descent();
  const double xw = italicMetrics.horizontalAdvance(QStringLiteral("x"));
  const double yw = italicMetrics.horizontalAdvance(QStringLiteral("y"));
  PlaceNumber(painter, layout, italicMetrics, QStringLiteral("x"),
              {QRectF(size - arrow - xw - 1, middle + arrow / 2 + 1, xw, h),
               QRectF(size - arrow - xw - 1, middle - arrow / 2 - 1 - h, xw, h)},
              true);
  const double top = std::max(1.0, arrow - italicMetrics.ascent() / 2);
  PlaceNumber(painter, layout, italicMetrics, QStringLiteral("y"),
              {QRectF(middle + arrow / 2 + 2, top, yw, h),
               QRectF(middle - arrow / 2 - 2 - yw, top, yw, h)},
              true);
  painter.setFont(font);
}

// The unit numbers: 0 once at the origin, then the others nearest the origin first.
void PaintUnitNumbers(QPainter& painter, TextLayout& layout, const QFontMetricsF& metrics,
                      double fontPixels, const PageMeasures& page) {
  const double middle = page.middle, unit = page.unit;
  const double h = metrics.ascent() + metrics.descent();
  const QString zero = QStringLiteral("0");
  // 0 in the corner below and left of the origin, else in another corner.
  const double zw = metrics.horizontalAdvance(zero);
  PlaceNumber(
      painter, layout, metrics, zero,
      {QRectF(middle - 3 - zw, middle + 1, zw, h), QRectF(middle - 3 - zw, middle - 1 - h, zw, h),
       QRectF(middle + 3, middle + 1, zw, h), QRectF(middle + 3, middle - 1 - h, zw, h)});
  const int step = NumberStep(unit, fontPixels);
  const int last = static_cast<int>(std::floor(page.range + 1e-9));
  for (int n = step; n <= last; n += step) {
    // Near the far ends stand the arrows and the letters.
    const bool atEnd = n * unit + fontPixels > middle;
    for (const int v : {-n, n}) {
      if (atEnd && v > 0) continue;
      const QString text = NumberText(v);
      const double w = metrics.horizontalAdvance(text);
      PlaceNumber(painter, layout, metrics, text,
                  NumberPlaces({middle + v * unit, middle}, w, h, true));
      PlaceNumber(painter, layout, metrics, text,
                  NumberPlaces({middle, middle - v * unit}, w, h, false));
    }
  }
}

}  // namespace

void PaintWorksheet(QPainter& painter, const Worksheet& sheet, const WorksheetStyle& style) {
  const double size = sheet.size;
  const PageMapping map{size, sheet.range};
  const PageMeasures page{size, sheet.range, size / (2 * sheet.range), size / 2,
                          std::max(4.0, size / 40)};
  const double fontPixels = FontPixelsFor(size);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);

  painter.fillRect(QRectF(0, 0, size, size), Qt::white);
  PaintRegion(painter, map.ToPage(sheet.outline), style.hatch, HatchSpacingFor(size));
  PaintGrid(painter, page);
  PaintAxes(painter, page);
  const std::vector<std::vector<Polyline>> pageGraphs = PaintGraphs(painter, sheet, map, page);

  const QFont font = WorksheetFont(fontPixels);
  const QFontMetricsF metrics(font);
  TextLayout layout(size, pageGraphs, metrics);
  painter.setPen(kInk);
  PaintAxisLetters(painter, layout, font, page);
  PaintUnitNumbers(painter, layout, metrics, fontPixels, page);
  if (style.labels) PaintLabels(painter, sheet, pageGraphs, layout, metrics, fontPixels);
  painter.restore();
}

QByteArray WorksheetSvg(const Worksheet& sheet, const WorksheetStyle& style) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(QSize(sheet.size, sheet.size));
  svg.setViewBox(QRectF(0, 0, sheet.size, sheet.size));
  svg.setResolution(72);
  svg.setTitle(QStringLiteral("oblast"));
  {
    QPainter painter(&svg);
    PaintWorksheet(painter, sheet, style);
  }
  buffer.close();
  return bytes;
}

QByteArray WorksheetPdf(const Worksheet& sheet, const WorksheetStyle& style) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter pdf(&buffer);
    pdf.setCreator(QStringLiteral("oblast"));
    pdf.setTitle(QStringLiteral("oblast"));
    pdf.setResolution(72);
    pdf.setPageSize(QPageSize(QSizeF(sheet.size, sheet.size), QPageSize::Point));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&pdf);
    PaintWorksheet(painter, sheet, style);
  }
  buffer.close();
  return bytes;
}

void EnsureGuiApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  static int argc = 3;
  static char name[] = "oblast-cli";
  static char option[] = "-platform";
  static char platform[] = "offscreen";
  static char* argv[] = {name, option, platform, nullptr};
  // Start-up notes of the platform (a missing runtime folder, say) are no concern of a command
  // that writes a file: they would only clutter its standard error.
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  // Closed at the end of the run, so that the font caches are given back as well.
  static std::unique_ptr<QGuiApplication> application =
      std::make_unique<QGuiApplication>(argc, argv);
  qInstallMessageHandler(previous);
}

}  // namespace oblast
