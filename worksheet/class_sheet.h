#pragma once

// A class's worksheet: several tasks on A4 pages (portrait), each with its number, its text,
// its picture, and lines for the pupil's name and answer; an answer key on a last page.

#include <QByteArray>
#include <string>
#include <vector>

#include "worksheet/worksheet_content.h"
#include "worksheet/worksheet_paint.h"

namespace oblast {

struct ClassSheet {
  QByteArray pdf;
  int pages = 0;
};

// The tasks in order, as many a page as fit; with `key`, a last page lists each task's answer.
ClassSheet ClassWorksheetPdf(const std::vector<SheetTask>& tasks, const WorksheetStyle& style,
                             bool key);

// A4 portrait in points, and the margin kept on every side.
inline constexpr double kA4Width = 595.28;
inline constexpr double kA4Height = 841.89;
inline constexpr double kSheetMargin = 40;

}  // namespace oblast
