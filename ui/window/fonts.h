#pragma once

#include <QFont>
#include <QString>

namespace oblast {

// The window's faces, by the metric-compatible fonts Debian ships: Liberation Sans stands for the
// classic screen sans and Arial, Liberation Mono for Courier New, Liberation Serif for Times.
inline const QString kSansFamily = QStringLiteral("Liberation Sans");
inline const QString kMonoFamily = QStringLiteral("Liberation Mono");
inline const QString kSerifFamily = QStringLiteral("Liberation Serif");

// A font whose character cell (ascent + descent) is at most cellHeight pixels, as large as
// possible: the layout states its fonts by cell height, Qt sizes them by em.
QFont FontWithCellHeight(const QString& family, int cellHeight, bool bold = false);

}  // namespace oblast
