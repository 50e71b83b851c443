/*
 * Turns the worksheet drawing into Qt output by building it with DrawWorksheet, with words
 * measured by Qt's own metrics, then painting its items in order on a QPainter, writing it as SVG,
 * or painting it into a one-page PDF held in memory. Measuring and painting make their fonts the
 * same way, so the laid-out words match the painted ones. EnsureGuiApplication makes the Gui
 * application that text and painting need when none exists.
 */
#include "worksheet/worksheet_paint.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainterPath>
#include <QPdfWriter>
#include <memory>
#include <variant>

namespace oblast {

namespace {

QFont WorksheetFont(int pixels, bool italic) {
  QFont font(QString::fromLatin1(kWorksheetFontFamily));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixels);
  font.setItalic(italic);
  return font;
}

// The words measured in Qt's font, as it sets them.
class QtTextMeasure : public TextMeasure {
 public:
  double Ascent(int pixels, bool italic) const override { return Metrics(pixels, italic).ascent(); }
  double Descent(int pixels, bool italic) const override {
    return Metrics(pixels, italic).descent();
  }
  double Advance(const std::string& text, int pixels, bool italic) const override {
    return Metrics(pixels, italic).horizontalAdvance(QString::fromStdString(text));
  }

 private:
  // A new metrics object on each call, with nothing cached between measurements.
  static QFontMetricsF Metrics(int pixels, bool italic) {
    return QFontMetricsF(WorksheetFont(pixels, italic));
  }
};

// Each polyline starts its own subpath, and empty ones are skipped; the odd-even rule keeps holes
// in a closed set unfilled, as DrawnPath requires.
QPainterPath PathOf(const DrawnPath& drawn) {
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  for (const Polyline& line : drawn.lines) {
    if (line.empty()) continue;
    path.moveTo(line[0].x, line[0].y);
    for (std::size_t i = 1; i < line.size(); ++i) path.lineTo(line[i].x, line[i].y);
    if (drawn.closed) path.closeSubpath();
  }
  return path;
}

QColor ColourOf(const std::string& name) {
  return QColor(QString::fromStdString(name));
}

}  // namespace

void PaintWorksheet(QPainter& painter, const Worksheet& sheet, const WorksheetStyle& style) {
  const WorksheetDrawing drawing = DrawWorksheet(sheet, style, QtTextMeasure());
  // Saved and restored around the loop so the caller's pen, brush and render hints come back
  // unchanged.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  for (const auto& item : drawing.items) {
    if (const auto* path = std::get_if<DrawnPath>(&item)) {
      if (path->stroke.empty()) {
        painter.setPen(Qt::NoPen);
      } else {
        QPen pen(ColourOf(path->stroke), path->strokeWidth);
        pen.setCapStyle(path->cap == LineCap::round    ? Qt::RoundCap
                        : path->cap == LineCap::square ? Qt::SquareCap
                                                       : Qt::FlatCap);
        // Round caps get round joins; flat and square caps get bevelled joins.
        pen.setJoinStyle(path->cap == LineCap::round ? Qt::RoundJoin : Qt::BevelJoin);
        painter.setPen(pen);
      }
      // An empty fill means no brush, so open lines are only stroked.
      painter.setBrush(path->fill.empty() ? QBrush(Qt::NoBrush) : QBrush(ColourOf(path->fill)));
      painter.drawPath(PathOf(*path));
    } else {
      const auto& text = std::get<DrawnText>(item);
      painter.setPen(Qt::black);
      painter.setFont(WorksheetFont(text.pixels, text.italic));
      // With a point, drawText puts the baseline at y and the text's left end at x, as DrawnText
      // gives them.
      painter.drawText(QPointF(text.x, text.baseline), QString::fromStdString(text.text));
    }
  }
  painter.restore();
}

QByteArray WorksheetSvg(const Worksheet& sheet, const WorksheetStyle& style) {
  return QByteArray::fromStdString(DrawingSvg(DrawWorksheet(sheet, style, QtTextMeasure())));
}

QByteArray WorksheetPdf(const Worksheet& sheet, const WorksheetStyle& style) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter pdf(&buffer);
    pdf.setCreator(QStringLiteral("oblast"));
    pdf.setTitle(QStringLiteral("oblast"));
    // At 72 dots an inch with the page in points, one page unit is one point.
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
  // Static, because QGuiApplication keeps references to argc and argv while it lives.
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
  // Once the application exists, later messages go to the previous handler again.
  qInstallMessageHandler(previous);
}

}  // namespace oblast
