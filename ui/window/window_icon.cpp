#include "ui/window/window_icon.h"

#include <QFile>

// Resources of a static library must be registered by hand, and only from the global namespace.
static void InitIconResources() {
  Q_INIT_RESOURCE(icons);
}

namespace oblast {

QIcon WindowIcon() {
  InitIconResources();
  QIcon icon;
  for (const char* size : {"16", "32", "48", "64", "128"}) {
    const QString path = QStringLiteral(":/icons/oblast_%1.png").arg(QLatin1String(size));
    if (QFile::exists(path)) icon.addFile(path);
  }
  if (QFile::exists(QStringLiteral(":/icons/oblast.png"))) {
    icon.addFile(QStringLiteral(":/icons/oblast.png"));
  }
  return icon;
}

}  // namespace oblast
