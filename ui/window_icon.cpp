/*
 * Returns the resource icon, or a null icon when that resource is absent.
 */
#include "ui/window_icon.h"

#include <QFile>

namespace oblast {

QIcon WindowIcon() {
  const QString path = QStringLiteral(":/icons/oblast.png");
  if (!QFile::exists(path)) return QIcon();
  return QIcon(path);
}

}  // namespace oblast
