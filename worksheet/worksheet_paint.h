#pragma once

#include <QByteArray>
#include <QPainter>

#include "worksheet/worksheet_content.h"
#include "worksheet/worksheet_drawing.h"

namespace oblast {

// The whole worksheet picture (DrawWorksheet, worksheet_drawing.h) painted on the page
// 0..sheet.size, its words set in Qt's font.
void PaintWorksheet(QPainter& painter, const Worksheet& sheet, const WorksheetStyle& style);

// The picture as an SVG document (DrawingSvg) and as a one-page PDF (Qt's PDF writer), one
// pixel of the window's picture a user unit of the SVG and a point of the PDF.
QByteArray WorksheetSvg(const Worksheet& sheet, const WorksheetStyle& style);
QByteArray WorksheetPdf(const Worksheet& sheet, const WorksheetStyle& style);

// Text, fonts and painting need a Qt Gui application; the command line has none of its own, so
// this makes one on the offscreen platform (no display needed) unless one exists.
void EnsureGuiApplication();

}  // namespace oblast
