/*
 * Builds the window caption, adding the build-stamped version after it when there is one.
 */
#include "ui/window/caption.h"

namespace oblast {

QString BuildVersion() {
#ifdef OBLAST_VERSION
  return QStringLiteral(OBLAST_VERSION);
#else
  return QString();
#endif
}

QString CaptionWithVersion(const QString& caption, const QString& version) {
  // A version of only spaces counts as none.
  if (version.trimmed().isEmpty()) return caption;
  return caption + QStringLiteral(". Версия ") + version;
}

}  // namespace oblast
