#include "worksheet/class_sheet.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

namespace oblast {

namespace {

constexpr double kGap = 18;         // between tasks
constexpr double kLineGap = 6;      // between a heading and what follows
constexpr double kWriteLine = 28;   // from one line to write on to the next

// A point of the page is a pixel of the writer (72 to the inch), so sizes are set in pixels and
// measured the same way before and while painting.
QFont SheetFont(int points, bool bold = false) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(points);
  font.setBold(bold);
  return font;
}

QString Q(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

// One task's block laid out at a width: the heights of its parts.
struct Block {
  QString heading;
  QString text;
  double headingHeight = 0;
  double textHeight = 0;
  double height = 0;
};

constexpr int kWrap = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;

Block LayOut(const SheetTask& task, int number, double width) {
  Block b;
  b.heading = QStringLiteral("Задача %1. %2").arg(number).arg(Q(task.title));
  b.text = Q(task.text);
  const QFontMetricsF heading(SheetFont(12, true));
  const QFontMetricsF body(SheetFont(10));
  b.headingHeight = heading.boundingRect(QRectF(0, 0, width, 1e6), kWrap, b.heading).height();
  b.textHeight =
      b.text.isEmpty() ? 0 : body.boundingRect(QRectF(0, 0, width, 1e6), kWrap, b.text).height();
  const double lines = 3 * kWriteLine;  // «Фамилия, имя», «Ответ» and a second line for it
  b.height = b.headingHeight + kLineGap + b.textHeight + (b.text.isEmpty() ? 0 : kLineGap) +
             std::max<double>(task.picture.size, lines);
  return b;
}

// The lines to write on, right of the picture: a caption and a thin rule to its right.
void WriteLine(QPainter& painter, const QString& caption, double left, double right, double y) {
  painter.setFont(SheetFont(10));
  const QFontMetricsF m(painter.font());
  painter.setPen(Qt::black);
  painter.drawText(QPointF(left, y), caption);
  painter.setPen(QPen(Qt::black, 0.6));
  const double from = caption.isEmpty() ? left : left + m.horizontalAdvance(caption) + 6;
  painter.drawLine(QPointF(from, y + 2), QPointF(right, y + 2));
}

void PaintBlock(QPainter& painter, const SheetTask& task, const Block& b, double top,
                const WorksheetStyle& style) {
  const double left = kSheetMargin;
  const double width = kA4Width - 2 * kSheetMargin;
  painter.setPen(Qt::black);
  painter.setFont(SheetFont(12, true));
  painter.drawText(QRectF(left, top, width, b.headingHeight), kWrap, b.heading);
  double y = top + b.headingHeight + kLineGap;
  if (!b.text.isEmpty()) {
    painter.setFont(SheetFont(10));
    painter.drawText(QRectF(left, y, width, b.textHeight), kWrap, b.text);
    y += b.textHeight + kLineGap;
  }
  painter.save();
  painter.translate(left, y);
  PaintWorksheet(painter, task.picture, style);
  painter.restore();
  const double linesLeft = left + task.picture.size + 20;
  const double right = kA4Width - kSheetMargin;
  WriteLine(painter, QStringLiteral("Фамилия, имя"), linesLeft, right, y + 14);
  WriteLine(painter, QStringLiteral("Ответ"), linesLeft, right, y + 14 + kWriteLine);
  WriteLine(painter, QString(), linesLeft, right, y + 14 + 2 * kWriteLine);
}

}  // namespace

ClassSheet ClassWorksheetPdf(const std::vector<SheetTask>& tasks, const WorksheetStyle& style,
                             bool key) {
  ClassSheet sheet;
  QBuffer buffer(&sheet.pdf);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter pdf(&buffer);
    pdf.setCreator(QStringLiteral("oblast"));
    pdf.setTitle(QStringLiteral("Рабочий лист"));
    pdf.setResolution(72);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                  QMarginsF(0, 0, 0, 0)));
    QPainter painter(&pdf);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const double width = kA4Width - 2 * kSheetMargin;
    const double bottom = kA4Height - kSheetMargin;
    double y = kSheetMargin;
    sheet.pages = 1;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
      const Block b = LayOut(tasks[i], static_cast<int>(i + 1), width);
      // A task goes whole onto a page; one that begins a page stays there however tall.
      if (y > kSheetMargin && y + b.height > bottom) {
        pdf.newPage();
        ++sheet.pages;
        y = kSheetMargin;
      }
      PaintBlock(painter, tasks[i], b, y, style);
      y += b.height + kGap;
    }
    if (key) {
      pdf.newPage();
      ++sheet.pages;
      y = kSheetMargin;
      painter.setPen(Qt::black);
      painter.setFont(SheetFont(14, true));
      painter.drawText(QRectF(kSheetMargin, y, width, 24), kWrap, QStringLiteral("Ответы"));
      y += 30;
      const QFont body = SheetFont(10);
      const QFontMetricsF m(body);
      painter.setFont(body);
      for (std::size_t i = 0; i < tasks.size(); ++i) {
        const QString line = QStringLiteral("%1. %2: %3")
                                 .arg(i + 1)
                                 .arg(Q(tasks[i].title))
                                 .arg(Q(tasks[i].answer));
        const double h = m.boundingRect(QRectF(0, 0, width, 1e6), kWrap, line).height();
        if (y + h > bottom) {
          pdf.newPage();
          ++sheet.pages;
          y = kSheetMargin;
        }
        painter.drawText(QRectF(kSheetMargin, y, width, h), kWrap, line);
        y += h + 6;
      }
    }
  }
  buffer.close();
  return sheet;
}

}  // namespace oblast
