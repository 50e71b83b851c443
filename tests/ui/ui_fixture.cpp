#include "ui_fixture.h"

#include <QDialog>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>

namespace oblast::test {

void ModalGuard::Start() {
  allowed_.clear();
  unexpected_.clear();
  timer_.setInterval(20);
  connect(&timer_, &QTimer::timeout, this, &ModalGuard::Poll, Qt::UniqueConnection);
  timer_.start();
}

void ModalGuard::Stop() {
  timer_.stop();
  Poll();
}

void ModalGuard::Poll() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || allowed_.contains(modal->objectName())) return;
  QString what = modal->metaObject()->className() + QStringLiteral(" '") + modal->windowTitle() +
                 QStringLiteral("'");
  if (auto* box = qobject_cast<QMessageBox*>(modal)) what += QStringLiteral(": ") + box->text();
  unexpected_ << what;
  if (auto* dialog = qobject_cast<QDialog*>(modal)) {
    dialog->reject();
  } else {
    modal->close();
  }
}

int RunUiTest(int argc, char** argv, QObject* test) {
  QTEST_SET_MAIN_SOURCE_PATH
  // The window remembers its state in the user's settings; no test may read or write the real
  // ones, so each test program gets a folder of its own for them.
  QTemporaryDir settingsHome;
  if (!settingsHome.isValid()) return 1;
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsHome.path());
  return QTest::qExec(test, argc, argv);
}

}  // namespace oblast::test
