/*
 * Sizes a font by its character cell: steps the pixel size down from the cell height until the
 * metrics' height fits.
 */
#include "ui/window/fonts.h"

#include <QFontMetrics>

namespace oblast {

QFont FontWithCellHeight(const QString& family, int cellHeight, bool bold) {
  QFont font(family);
  font.setStyleHint(family == kMonoFamily    ? QFont::TypeWriter
                    : family == kSerifFamily ? QFont::Serif
                                             : QFont::SansSerif);
  font.setBold(bold);
  int pixelSize = cellHeight;
  for (; pixelSize > 1; --pixelSize) {
    font.setPixelSize(pixelSize);
    if (QFontMetrics(font).height() <= cellHeight) break;
  }
  // Also sets 1 when nothing larger fits.
  font.setPixelSize(pixelSize);
  return font;
}

}  // namespace oblast
