#include <QApplication>

#include "ui/main_form.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("oblast"));
  oblast::TMainForm mainForm;
  mainForm.show();
  return QApplication::exec();
}
