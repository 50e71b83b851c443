#pragma once

#include <QPixmap>

namespace oblast {

// The help button's picture: a white question mark on a blue disc, 20 x 20, transparent around
// the disc.
QPixmap HelpGlyph(qreal devicePixelRatio = 1.0);

}  // namespace oblast
