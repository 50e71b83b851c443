#pragma once

#include <QString>

namespace oblast {

inline const QString kMainCaption = QStringLiteral("Задача Q5 (ЖЮК-2012)");

// The program's version as the build stamped it, or an empty text for a build without one.
QString BuildVersion();

// The caption with ". Версия " and the version after it; a missing version leaves it as it is.
QString CaptionWithVersion(const QString& caption, const QString& version);

}  // namespace oblast
