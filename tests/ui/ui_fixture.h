#pragma once

#include <QApplication>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QtTest>
#include <cstdlib>

namespace oblast::test {

// Watches for modal windows while a test runs. A modal box that no test expects would block
// the run forever under the offscreen platform, where nobody can click it away; instead it is
// closed at once and reported, and CheckNoUnexpected fails the test that raised it.
class ModalGuard : public QObject {
  Q_OBJECT

 public:
  void Start();
  void Stop();
  // Modal windows with this object name are left to the test that opens them.
  void Allow(const QString& objectName) { allowed_ << objectName; }
  QStringList Unexpected() const { return unexpected_; }

 private:
  void Poll();

  QTimer timer_;
  QStringList allowed_;
  QStringList unexpected_;
};

// Runs a Qt Test class on the offscreen platform unless the caller chose another one.
int RunUiTest(int argc, char** argv, QObject* test);

}  // namespace oblast::test

#define OBLAST_UI_TEST_MAIN(TestClass)                    \
  int main(int argc, char** argv) {                       \
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) { \
      qputenv("QT_QPA_PLATFORM", "offscreen");            \
    }                                                     \
    QApplication app(argc, argv);                         \
    TestClass test;                                       \
    return oblast::test::RunUiTest(argc, argv, &test);    \
  }
