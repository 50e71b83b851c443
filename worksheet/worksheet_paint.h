#pragma once

#include <QByteArray>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <vector>

#include "worksheet/geometry.h"
#include "worksheet/worksheet_content.h"

namespace oblast {

struct WorksheetStyle {
  bool hatch = false;   // the region hatched (as exam sheets draw it) instead of filled grey
  bool labels = false;  // each graph labelled with its equation where there is room
};

// Picture units (the axes' x, y) to page units: the page is the square 0..size, y downwards,
// with the origin in the middle, as the window's picture has it.
struct PageMapping {
  double size = 200;
  double range = 5;
  PointD ToPage(PointD p) const {
    const double k = size / (2 * range);
    return {size / 2 + p.x * k, size / 2 - p.y * k};
  }
  std::vector<Polyline> ToPage(const std::vector<Polyline>& lines) const;
};

// A region in page units, given by its outline loops (even-odd rule): filled grey, or hatched
// with diagonal lines `hatchSpacing` apart (none inside the boxes kept clear, where words stand)
// and its outline drawn thin. Used by the worksheet picture and by whatever else draws a region
// for print.
void PaintRegion(QPainter& painter, const std::vector<Polyline>& pageLoops, bool hatch,
                 double hatchSpacing, const std::vector<QRectF>& keepClear = {});
// The spacing of the hatch lines for a page of this side.
double HatchSpacingFor(double pageSize);

// The whole worksheet picture on the page 0..sheet.size: white ground, the region, the grid (a
// line a unit), the axes with arrows, letters and unit numbers, the graphs, and their labels.
void PaintWorksheet(QPainter& painter, const Worksheet& sheet, const WorksheetStyle& style);

// The picture as an SVG document (Qt's SVG writer) and as a one-page PDF (Qt's PDF writer), one
// pixel of the window's picture a user unit of the SVG and a point of the PDF.
QByteArray WorksheetSvg(const Worksheet& sheet, const WorksheetStyle& style);
QByteArray WorksheetPdf(const Worksheet& sheet, const WorksheetStyle& style);

// Text, fonts and painting need a Qt Gui application; the command line has none of its own, so
// this makes one on the offscreen platform (no display needed) unless one exists.
void EnsureGuiApplication();

}  // namespace oblast
