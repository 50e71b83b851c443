#include <QApplication>

#include "ui/main_extras.h"
#include "ui/window/main_form.h"
#include "ui/window/qt_translations.h"
#include "ui/window/window_icon.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  oblast::InstallQtTranslations(app);
  QApplication::setApplicationName(QStringLiteral("oblast"));
#ifdef OBLAST_VERSION
  QApplication::setApplicationVersion(QStringLiteral(OBLAST_VERSION));
#endif
  // Lets the desktop match the running window with the installed launcher and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.example.oblast"));
  QApplication::setWindowIcon(oblast::WindowIcon());
  oblast::TMainForm mainForm;
  new oblast::TMainExtras(&mainForm);  // owned by the window
  mainForm.show();
  return QApplication::exec();
}
