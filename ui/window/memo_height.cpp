/*
 * Computes an edit's height for whole lines from its font's line spacing, its frame and the
 * document margin.
 */
#include "ui/window/memo_height.h"

#include <QFontMetrics>
#include <QTextDocument>
#include <cmath>

namespace oblast {

int MemoHeightForLines(const QPlainTextEdit* memo, int lines) {
  const QFontMetrics metrics(memo->font());
  // Rounded up, then doubled for top and bottom.
  const int margins = static_cast<int>(std::ceil(memo->document()->documentMargin())) * 2;
  return 2 * memo->frameWidth() + margins + lines * metrics.lineSpacing();
}

}  // namespace oblast
