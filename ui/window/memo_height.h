#pragma once

#include <QPlainTextEdit>

namespace oblast {

// The height a multi-line edit needs to show the given number of lines whole: its frame, the
// document's margins and the lines of its font.
int MemoHeightForLines(const QPlainTextEdit* memo, int lines);

}  // namespace oblast
