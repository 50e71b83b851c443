// Every way to ask for a build, what the user then sees, and requests that arrive while a pass
// is still running.
#include <QMessageBox>
#include <QtTest>
#include <functional>

#include "form_helpers.h"
#include "plot/picture.h"
#include "ui_fixture.h"

namespace oblast::test {

namespace {

// Runs an action once, from the event loop, as soon as the region fill shows its progress bar:
// that is, in the middle of a running pass, delivered by the pass's own event pumping.
class OnFillStart : public QObject {
 public:
  // Installs itself as an event filter on the progress bar, so it watches the bar for as long as
  // this object lives; the probe must be created before the pass it is meant to interrupt starts.
  OnFillStart(TMainForm& form, std::function<void()> action)
      : form_(form), action_(std::move(action)) {
    form.ProgrBar->installEventFilter(this);
  }
  // A Show of the bar marks the start of the fill; std::exchange empties action_, so only the
  // first Show posts anything and later passes run undisturbed.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show && action_) {
      // Queued, not called: the action runs when the running pass next pumps events, so it lands
      // inside the pass rather than inside the bar's show handling.
      QMetaObject::invokeMethod(&form_, std::exchange(action_, nullptr), Qt::QueuedConnection);
    }
    // Returning false lets the bar still receive its Show and appear.
    return false;
  }

 private:
  TMainForm& form_;
  std::function<void()> action_;
};

// Sent synchronously to the target; autoRepeat marks the releases a held key produces between
// repeated presses.
void SendF9Release(QWidget* target, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                   bool autoRepeat = false) {
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_F9, modifiers, QString(), autoRepeat);
  QApplication::sendEvent(target, &release);
}

}  // namespace

class BuildRequestsTest : public QObject {
  Q_OBJECT

 private slots:
  // boxes_ is shared by every test function, so it is emptied before each one, and the guard
  // starts watching for modal windows.
  void init() {
    guard_.Start();
    boxes_.clear();
  }
  // Any modal window that opened without being allowed fails the test, and the message lists them
  // all.
  void cleanup() {
    guard_.Stop();
    QVERIFY2(guard_.Unexpected().isEmpty(), qPrintable(guard_.Unexpected().join("; ")));
  }

  void triggersBuildTheWorkedExample_data() {
    QTest::addColumn<QString>("trigger");
    QTest::newRow("Build button") << "button";
    QTest::newRow("F9 in the function list") << "F9";
    QTest::newRow("Shift+F9") << "Shift+F9";
    QTest::newRow("Ctrl+F9 on the scale bar") << "Ctrl+F9";
    QTest::newRow("Enter in the condition") << "Enter";
    QTest::newRow("Enter in the size group") << "Enter on SizeRB";
  }
  // Each of the six triggers must give exactly one finished pass, no error box and a hidden
  // progress bar, then the worked example at 200 x 200.
  void triggersBuildTheWorkedExample() {
    QFETCH(QString, trigger);
    TMainForm form;
    Watch(form);
    QVERIFY(ShowAndActivate(form));
    // Kept so the Enter row can check that the condition text was not changed by the key.
    const QString condition = form.LogEdit->toPlainText();
    if (trigger == "button") {
      QTest::mouseClick(form.GoBtn, Qt::LeftButton);
    } else if (trigger == "F9") {
      form.FuncMemo->setFocus();
      QTest::keyClick(form.FuncMemo, Qt::Key_F9);
    } else if (trigger == "Shift+F9") {
      QTest::keyClick(form.GoBtn, Qt::Key_F9, Qt::ShiftModifier);
    } else if (trigger == "Ctrl+F9") {
      form.ScaleBar->setFocus();
      QTest::keyClick(form.ScaleBar, Qt::Key_F9, Qt::ControlModifier);
    } else if (trigger == "Enter on SizeRB") {
      // Item 1 of the size group is focused, so Enter arrives while the size currently selected
      // stays the same.
      form.SizeRB->Item(1)->setFocus();
      QTest::keyClick(form.SizeRB->Item(1), Qt::Key_Enter);
    } else {
      form.LogEdit->setFocus();
      QTest::keyClick(form.LogEdit, Qt::Key_Return);
      QCOMPARE(form.LogEdit->toPlainText(), condition);  // no line break went in
    }
    QCOMPARE(form.PassCount(), 1);
    QCOMPARE(form.LastPassEnd(), plot::PassEnd::Finished);
    QVERIFY(boxes_.isEmpty());
    QVERIFY(!form.ProgrBar->isVisible());
    ExpectWorkedExample200(form);
  }

  // The build on F9 must not swallow the key: keyClick sends one press and one release, and the
  // counter shows the release still reaches the function list.
  void f9StillReachesTheFocusedControl() {
    TMainForm form;
    Watch(form);
    QVERIFY(ShowAndActivate(form));
    form.FuncMemo->setFocus();
    struct ReleaseCounter : QObject {
      int releases = 0;
      bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease) ++releases;
        return false;
      }
    } counter;
    form.FuncMemo->installEventFilter(&counter);
    QTest::keyClick(form.FuncMemo, Qt::Key_F9);
    QCOMPARE(counter.releases, 1);
    QCOMPARE(form.PassCount(), 1);
  }

  // Return in the function list edits the text instead of building: the caret at the end gains a
  // line break after the three default lines, and no pass runs.
  void enterInFunctionListAddsALine() {
    TMainForm form;
    Watch(form);
    QVERIFY(ShowAndActivate(form));
    form.FuncMemo->setFocus();
    form.FuncMemo->moveCursor(QTextCursor::End);
    QTest::keyClick(form.FuncMemo, Qt::Key_Return);
    QCOMPARE(form.FuncMemo->toPlainText(), QStringLiteral("y=2-x*x\ny=x\nx=0.5-y\n"));
    QCOMPARE(form.PassCount(), 0);
  }

  // A held key delivers pairs of auto-repeat release and press; five such pairs build nothing, and
  // only the final real release builds, once.
  void heldF9BuildsOnceOnRelease() {
    TMainForm form;
    Watch(form);
    QVERIFY(ShowAndActivate(form));
    QTest::keyPress(form.GoBtn, Qt::Key_F9);
    for (int i = 0; i < 5; ++i) {
      SendF9Release(form.GoBtn, Qt::NoModifier, true);
      QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier, QString(), true);
      QApplication::sendEvent(form.GoBtn, &repeat);
    }
    QCOMPARE(form.PassCount(), 0);  // nothing while the key is down
    SendF9Release(form.GoBtn);
    QCOMPARE(form.PassCount(), 1);
  }

  void faultyInputShowsOneBox_data() {
    QTest::addColumn<QString>("functions");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("graphsBeforeShown");
    QTest::newRow("function line") << "y=x\nX=x+1\ny=2-x*x"
                                   << "x<0"
                                   << "Функция 'x=x+1': неверное выражение." << true;
    QTest::newRow("condition") << "y=x"
                               << "x<"
                               << "Заливка области: неверное выражение" << true;
  }
  // Watch records boxes into boxes_ instead of showing them, so exactly one message text is
  // expected, and the pass still counts as finished.
  void faultyInputShowsOneBox() {
    QFETCH(QString, functions);
    QFETCH(QString, condition);
    QFETCH(QString, message);
    TMainForm form;
    Watch(form);
    QVERIFY(ShowAndActivate(form));
    form.FuncMemo->setPlainText(functions);
    form.LogEdit->setPlainText(condition);
    QTest::mouseClick(form.GoBtn, Qt::LeftButton);
    QCOMPARE(boxes_, QStringList{message});
    QCOMPARE(form.LastPassEnd(), plot::PassEnd::Finished);
    // The picture so far is shown: grid, axes, the graph of y=x drawn before; no fill.
    QCOMPARE(ShownWord(form, 110, 90), plot::kBlack);  // y=x at x=0.5
    QCOMPARE(ShownWord(form, 90, 90), plot::kWhite);   // would be filled by x<0
    QCOMPARE(ShownWord(form, 120, 50), plot::kGridGrey);
    QVERIFY(!form.ProgrBar->isVisible());
  }

  // No Watch here, so the real box opens; the guard is told to allow it.
  void errorBoxIsTheCriticalBoxWithOneOk() {
    TMainForm form;
    guard_.Allow(QStringLiteral("ErrorBox"));
    QVERIFY(ShowAndActivate(form));
    form.LogEdit->setPlainText(QStringLiteral("x<"));
    QStringList seen;
    // The timer is queued before the click; the click blocks inside the box's own event loop, and
    // that is where the timer fires, reads the box and accepts it so the click can return.
    QTimer::singleShot(50, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      seen << box->windowTitle() << box->text();
      if (box->icon() == QMessageBox::Critical && box->buttons().size() == 1 &&
          box->standardButtons() == QMessageBox::Ok) {
        seen << "critical, OK";
      }
      box->accept();
    });
    QTest::mouseClick(form.GoBtn, Qt::LeftButton);
    QCOMPARE(seen, (QStringList{"Error", "Заливка области: неверное выражение", "critical, OK"}));
  }

  void pictureStaysCrispOnDenseScreens_data() {
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("scale");
    QTest::newRow("1.5: one to one") << 1.5 << 1;
    QTest::newRow("2: doubled") << 2.0 << 2;
    QTest::newRow("3: tripled") << 3.0 << 3;
  }
  // The picture is rendered into an image with the given device pixel ratio, and each picture
  // pixel must fill a scale x scale square with its own word.
  void pictureStaysCrispOnDenseScreens() {
    QFETCH(qreal, ratio);
    QFETCH(int, scale);
    TMainForm form;
    Watch(form);
    QVERIFY(ShowAndActivate(form));
    QTest::mouseClick(form.GoBtn, Qt::LeftButton);
    // Side of the device image in device pixels: ratios 1.5, 2 and 3 give 300, 400 and 600.
    const int side = qCeil(200 * ratio);
    QImage device(side, side, QImage::Format_RGB32);
    device.setDevicePixelRatio(ratio);
    // Red marks any device pixel that render leaves unpainted.
    device.fill(Qt::red);
    form.PaintBox->render(&device);
    const plot::Picture& picture = form.State().PicBmp;
    // Every picture pixel is a whole square of device pixels with exactly its word.
    for (int y = 80; y < 120; ++y) {
      for (int x = 80; x < 120; ++x) {
        for (int dy = 0; dy < scale; ++dy) {
          for (int dx = 0; dx < scale; ++dx) {
            // The mask drops the alpha byte so the word compares with Picture::Pixel.
            const std::uint32_t shown = device.pixel(x * scale + dx, y * scale + dy) & 0xFFFFFFu;
            QVERIFY2(shown == picture.Pixel(x, y),
                     qPrintable(QStringLiteral("at %1,%2").arg(x).arg(y)));
          }
        }
      }
    }
  }

  // The arrow key moves the bar to 1, but the range stays -5 and nothing builds until a mouse
  // release.
  void scaleChangesOnlyOnRelease() {
    TMainForm form;
    Watch(form);
    QVERIFY(ShowAndActivate(form));
    form.ScaleBar->setFocus();
    QTest::keyClick(form.ScaleBar, Qt::Key_Down);
    QCOMPARE(form.ScaleBar->value(), 1);
    QCOMPARE(form.PassCount(), 0);
    QCOMPARE(form.State().XMin.Value(), -5.0);

    // The bar is shut while its own rebuild runs.
    bool enabledDuringPass = true;
    // Records whether the bar is enabled while its own rebuild fills the region.
    OnFillStart probe(form, [&] { enabledDuringPass = form.ScaleBar->isEnabled(); });
    QTest::mouseRelease(form.ScaleBar, Qt::LeftButton, {}, QPoint(20, 80));
    QCOMPARE(form.PassCount(), 1);
    // Bar value 1 gives the range -7..7.
    QCOMPARE(form.State().XMin.Value(), -7.0);
    QVERIFY(!enabledDuringPass);
    QVERIFY(form.ScaleBar->isEnabled());
    // k = 100/7: the grid line for x = 1 is on column 114, for y = 1 on row 86.
    QCOMPARE(ShownWord(form, 114, 30), plot::kGridGrey);
    QCOMPARE(ShownWord(form, 30, 86), plot::kGridGrey);

    // A release at the range already shown builds nothing.
    QTest::mouseRelease(form.ScaleBar, Qt::RightButton, {}, QPoint(20, 80));
    QCOMPARE(form.PassCount(), 1);
  }

  // Bar value 2 gives the range -10..10 after the release.
  void scaleBarKeepsTheFocusThroughItsRebuild() {
    // Shutting the bar for its rebuild must not send the keyboard elsewhere: the next arrow key
    // still moves the bar, not the caret of the function list.
    TMainForm form;
    Watch(form);
    QVERIFY(ShowAndActivate(form));
    form.ScaleBar->setFocus();
    form.ScaleBar->setValue(2);
    QTest::mouseRelease(form.ScaleBar, Qt::LeftButton, {}, QPoint(20, 120));
    QCOMPARE(form.State().XMin.Value(), -10.0);
    QCOMPARE(QApplication::focusWidget(), form.ScaleBar);
    const QString functions = form.FuncMemo->toPlainText();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(form.ScaleBar->value(), 1);
    QCOMPARE(form.FuncMemo->toPlainText(), functions);
    // Caret still at 0 shows the Up key went to the bar and not into the function list.
    QCOMPARE(form.FuncMemo->textCursor().position(), 0);
  }

  void helpOpensModally_data() {
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("F1") << true << Qt::KeyboardModifiers();
    QTest::newRow("Shift+F1") << true << Qt::KeyboardModifiers(Qt::ShiftModifier);
    QTest::newRow("Ctrl+Alt+F1") << true << (Qt::ControlModifier | Qt::AltModifier);
    QTest::newRow("help button") << false << Qt::KeyboardModifiers();
  }
  // Help opens for F1 with any modifiers or for the help button, and never builds.
  void helpOpensModally() {
    QFETCH(bool, byKey);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    TMainForm form;
    Watch(form);
    guard_.Allow(QStringLiteral("HelpForm"));
    QVERIFY(ShowAndActivate(form));
    bool wasModal = false;
    // Fires inside the help window's modal loop: it checks that the help is the active modal
    // widget and closes it so the trigger returns.
    QTimer::singleShot(50, [&] {
      wasModal = QApplication::activeModalWidget() == form.HelpForm && form.HelpForm->isVisible();
      form.HelpForm->close();
    });
    if (byKey) {
      form.LogEdit->setFocus();
      QTest::keyClick(form.LogEdit, Qt::Key_F1, modifiers);
    } else {
      QTest::mouseClick(form.HelpBtn, Qt::LeftButton);
    }
    QVERIFY(wasModal);
    QVERIFY(!form.HelpForm->isVisible());
    QCOMPARE(form.PassCount(), 0);
  }

  void requestsDuringAFillLeaveOnlyTheNewest() {
    TMainForm form;
    Watch(form);
    QVERIFY(ShowAndActivate(form));
    // Three requests posted into the running pass: the size set to 100 by item 0, a click on Build
    // and F9.
    OnFillStart during(form, [&] {
      QTest::mouseClick(form.SizeRB->Item(0), Qt::LeftButton);  // 100x100
      QTest::mouseClick(form.GoBtn, Qt::LeftButton);
      QTest::keyClick(form.GoBtn, Qt::Key_F9);
    });
    QTest::mouseClick(form.GoBtn, Qt::LeftButton);
    // The first pass stopped at its first row; one more pass ran for all three requests.
    QCOMPARE(form.PassCount(), 2);
    QCOMPARE(form.LastPassEnd(), plot::PassEnd::Finished);
    QCOMPARE(form.State().FieldSize, 100);
    QCOMPARE(form.State().PicBmp.Width(), 100);
    QCOMPARE(form.State().PicBmp.Height(), 100);
    QCOMPARE(form.PaintBox->size(), QSize(100, 100));
    QVERIFY(!form.ProgrBar->isVisible());
    // k = 10, origin 50: the worked example in full, the bottom rows included.
    QCOMPARE(ShownWord(form, 50, 20), plot::kBlack);     // y axis
    QCOMPARE(ShownWord(form, 20, 50), plot::kBlack);     // x axis
    QCOMPARE(ShownWord(form, 60, 20), plot::kGridGrey);  // x = 1
    QCOMPARE(ShownWord(form, 45, 45), plot::kFillGrey);  // (-0.5, 0.5)
    // (0.2, 0.1) at k = 10: column 50 + 2 = 52, row 50 - 1 = 49.
    QCOMPARE(ShownWord(form, 52, 49), plot::kFillGrey);  // (0.2, 0.1)
    QCOMPARE(ShownWord(form, 35, 62), plot::kFillGrey);  // (-1.5, -1.2)
    QCOMPARE(ShownWord(form, 73, 35), plot::kWhite);     // (2.3, 1.5)
    QCOMPARE(ShownWord(form, 45, 55), plot::kBlack);     // y = x at -0.5
  }

  void scaleReleaseDuringAFillIsAppliedAfterIt() {
    TMainForm form;
    Watch(form);
    QVERIFY(ShowAndActivate(form));
    // During the fill, the bar is set to -4 and released; the pass after the current one applies
    // it, giving the range -1..1.
    OnFillStart during(form, [&] {
      form.ScaleBar->setValue(-4);
      QTest::mouseRelease(form.ScaleBar, Qt::LeftButton, {}, QPoint(20, 10));
    });
    QTest::keyClick(form.GoBtn, Qt::Key_F9);
    QCOMPARE(form.PassCount(), 2);
    QCOMPARE(form.State().XMin.Value(), -1.0);
    QVERIFY(form.ScaleBar->isEnabled());
    // k = 100: the grid is only the frame lines and the axes.
    QCOMPARE(ShownWord(form, 0, 150), plot::kGridGrey);
    QCOMPARE(ShownWord(form, 100, 150), plot::kBlack);
  }

  // Held through a unique_ptr so the window can be destroyed explicitly once the closed pass has
  // returned.
  void closingDuringAFillEndsCleanly() {
    auto form = std::make_unique<TMainForm>();
    Watch(*form);
    QVERIFY(ShowAndActivate(*form));
    // Closing the window in the middle of the fill must stop the pass rather than finish it.
    OnFillStart during(*form, [&] { form->close(); });
    QTest::mouseClick(form->GoBtn, Qt::LeftButton);
    QCOMPARE(form->LastPassEnd(), plot::PassEnd::Stopped);
    QCOMPARE(form->PassCount(), 1);
    QVERIFY(!form->isVisible());
    QVERIFY(!form->ProgrBar->isVisible());
    // The fill stopped after its first row.
    QCOMPARE(form->State().PicBmp.Pixel(90, 108), plot::kWhite);
    form.reset();
  }

 private:
  // Replaces the error box with a recorder, so no modal window opens and tests compare the texts
  // in boxes_.
  void Watch(TMainForm& form) {
    form.SetErrorBox([this](const QString& text) { boxes_ << text; });
  }

  // At 200 x 200 and range 5: origin column and row 100, k = 20.
  void ExpectWorkedExample200(TMainForm& form) {
    QCOMPARE(form.State().PicBmp.Width(), 200);
    QCOMPARE(ShownWord(form, 100, 50), plot::kBlack);      // y axis
    QCOMPARE(ShownWord(form, 150, 100), plot::kBlack);     // x axis
    QCOMPARE(ShownWord(form, 120, 50), plot::kGridGrey);   // x = 1
    QCOMPARE(ShownWord(form, 160, 140), plot::kGridGrey);  // y = -2
    QCOMPARE(ShownWord(form, 120, 80), plot::kBlack);      // y = 2-x*x at x = 1
    QCOMPARE(ShownWord(form, 110, 90), plot::kBlack);      // y = x at x = 0.5
    QCOMPARE(ShownWord(form, 130, 120), plot::kBlack);     // x = 0.5-y at y = -1
    QCOMPARE(ShownWord(form, 90, 90), plot::kFillGrey);    // (-0.5, 0.5)
    // (0.2, 0.05) at k = 20: column 100 + 4 = 104, row 100 - 1 = 99.
    QCOMPARE(ShownWord(form, 104, 99), plot::kFillGrey);   // (0.2, 0.05)
    QCOMPARE(ShownWord(form, 150, 150), plot::kWhite);     // (2.5, -2.5)
    QCOMPARE(ShownWord(form, 90, 130), plot::kWhite);      // (-0.5, -1.5)
  }

  // Watches for modal windows between init and cleanup; a test names the ones it expects with
  // Allow.
  ModalGuard guard_;
  QStringList boxes_;
};

}  // namespace oblast::test

// The class is declared in this .cpp with Q_OBJECT, so the moc output is included after it.
OBLAST_UI_TEST_MAIN(oblast::test::BuildRequestsTest)
#include "test_build_requests.moc"
