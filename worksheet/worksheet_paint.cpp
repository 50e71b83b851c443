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

// Places each graph's label beside a point of the graph, inside the page, clear of every graph,
// of the labels placed before and, if at all possible, of the axes with their numbers. A graph
// without such a place goes unlabelled.
void PaintLabels(QPainter& painter, const Worksheet& sheet,
                 const std::vector<std::vector<Polyline>>& pageGraphs, double fontPixels) {
  const QFont font = WorksheetFont(fontPixels);
  painter.setFont(font);
  const QFontMetricsF metrics(font);
  const double size = sheet.size;
  const double middle = size / 2;
  const double gap = fontPixels / 3;
  const QRectF page(1, 1, size - 2, size - 2);
  // The axes with the numbers beside them.
  const QRectF xAxisBand(0, middle - 2, size, fontPixels * 1.4 + 2);
  const QRectF yAxisBand(middle - fontPixels * 2.2, 0, fontPixels * 2.2 + 2, size);
  std::vector<QRectF> placed;

  auto clearOfGraphs = [&](const QRectF& r) {
    for (const auto& pieces : pageGraphs) {
      for (const Polyline& piece : pieces) {
        for (std::size_t i = 0; i + 1 < piece.size(); ++i) {
          if (SegmentMeetsRect(piece[i], piece[i + 1], r)) return false;
        }
      }
    }
    return true;
  };

  for (std::size_t g = 0; g < sheet.graphs.size(); ++g) {
    const QString text = QString::fromStdString(sheet.graphs[g].label);
    const QRectF box = metrics.boundingRect(text).adjusted(-1, 0, 1, 0);
    // Candidate points along the graph, a few pixels apart, from its right-hand end back.
    std::vector<PointD> candidates;
    for (const Polyline& piece : pageGraphs[g]) {
      for (std::size_t i = 0; i + 1 < piece.size(); ++i) {
        const PointD a = piece[i];
        const PointD b = piece[i + 1];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        const int parts = std::max(1, static_cast<int>(length / (size / 40)));
        for (int s = 0; s < parts; ++s) {
          const double t = static_cast<double>(s) / parts;
          candidates.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
        }
      }
      if (!piece.empty()) candidates.push_back(piece.back());
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const PointD& a, const PointD& b) { return a.x - a.y > b.x - b.y; });
    std::optional<QRectF> chosen;
    for (const bool avoidAxes : {true, false}) {
      for (const PointD& p : candidates) {
        const QRectF tries[4] = {
            QRectF(p.x + gap, p.y - gap - box.height(), box.width(), box.height()),
            QRectF(p.x - gap - box.width(), p.y - gap - box.height(), box.width(), box.height()),
            QRectF(p.x + gap, p.y + gap, box.width(), box.height()),
            QRectF(p.x - gap - box.width(), p.y + gap, box.width(), box.height())};
        for (const QRectF& r : tries) {
          if (!page.contains(r)) continue;
          if (avoidAxes && (r.intersects(xAxisBand) || r.intersects(yAxisBand))) continue;
          if (std::any_of(placed.begin(), placed.end(),
                          [&](const QRectF& other) { return other.intersects(r); })) {
            continue;
          }
          if (!clearOfGraphs(r)) continue;
          chosen = r;
          break;
        }
        if (chosen) break;
      }
      if (chosen) break;
    }
    if (!chosen) continue;
    placed.push_back(*chosen);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(*chosen);
    painter.setPen(kInk);
    painter.setBrush(Qt::NoBrush);
    painter.drawText(QPointF(chosen->left() + 1, chosen->top() + metrics.ascent()), text);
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

void PaintWorksheet(QPainter& painter, const Worksheet& sheet, const WorksheetStyle& style) {
  const double size = sheet.size;
  const PageMapping map{size, sheet.range};
  const double unit = size / (2 * sheet.range);
  const double middle = size / 2;
  const double fontPixels = FontPixelsFor(size);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);

  painter.fillRect(QRectF(0, 0, size, size), Qt::white);
  PaintRegion(painter, map.ToPage(sheet.outline), style.hatch, HatchSpacingFor(size));

  // The grid: a line a unit, as the window draws it.
  {
    QPen pen(kGridColour, 0.5);
    painter.setPen(pen);
    QPainterPath grid;
    const int units = static_cast<int>(std::floor(sheet.range + 1e-9));
    for (int i = -units; i <= units; ++i) {
      const double at = middle + i * unit;
      grid.moveTo(at, 0);
      grid.lineTo(at, size);
      grid.moveTo(0, at);
      grid.lineTo(size, at);
    }
    painter.drawPath(grid);
  }

  // The axes with their arrows and letters.
  const double arrow = std::max(4.0, size / 40);
  {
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
  const QFont font = WorksheetFont(fontPixels);
  const QFontMetricsF metrics(font);
  painter.setFont(font);
  painter.setPen(kInk);
  {
    QFont italic = font;
    italic.setItalic(true);
    painter.setFont(italic);
    painter.drawText(QPointF(size - arrow - metrics.horizontalAdvance(QStringLiteral("x")) - 1,
                             middle + arrow / 2 + metrics.ascent() + 1),
                     QStringLiteral("x"));
    painter.drawText(QPointF(middle + arrow / 2 + 2, arrow + metrics.ascent() / 2),
                     QStringLiteral("y"));
    painter.setFont(font);
  }

  // The unit numbers: under the x axis, left of the y axis, and 0 once at the origin.
  {
    const int step = NumberStep(unit, fontPixels);
    const int last = static_cast<int>(std::floor(sheet.range + 1e-9));
    for (int n = step; n <= last; n += step) {
      // Near the far ends stand the arrows and the letters; at the near ends a number is moved
      // in from the edge of the page.
      const bool atEnd = n * unit + fontPixels > middle;
      for (const int v : {-n, n}) {
        if (atEnd && v > 0) continue;
        const QString text = NumberText(v);
        const double w = metrics.horizontalAdvance(text);
        const double at = std::max(1.0, middle + v * unit - w / 2);
        painter.drawText(QPointF(at, middle + 2 + metrics.ascent()), text);
        const double row = std::min(size - 2, middle - v * unit + metrics.ascent() / 2 - 1);
        painter.drawText(QPointF(middle - 3 - w, row), text);
      }
    }
    const QString zero = QStringLiteral("0");
    painter.drawText(
        QPointF(middle - 3 - metrics.horizontalAdvance(zero), middle + 2 + metrics.ascent()), zero);
  }

  // The graphs.
  std::vector<std::vector<Polyline>> pageGraphs;
  {
    QPen pen(kInk, std::max(1.0, size / 250));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    for (const WorksheetGraph& graph : sheet.graphs) {
      pageGraphs.push_back(map.ToPage(graph.pieces));
      QPainterPath path;
      for (const Polyline& piece : pageGraphs.back()) path.addPath(PathOf(piece, false));
      painter.drawPath(path);
    }
  }
  if (style.labels) PaintLabels(painter, sheet, pageGraphs, fontPixels);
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
