// The window as the user handles it with the mouse: the scale bar after each field size, the
// splitter moved both ways, the smallest window, and closing the help window from the keyboard.
#include <QAbstractButton>
#include <QElapsedTimer>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QToolButton>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "form_helpers.h"
#include "ui/drill/drill_chooser.h"
#include "ui/drill/drill_mode.h"
#include "ui/exam/exam_mode.h"
#include "ui/explain/point_explain_panel.h"
#include "ui/frame/beside_picture.h"
#include "ui/main_extras.h"
#include "ui/window/qt_translations.h"
#include "ui_fixture.h"

namespace oblast::test {

namespace {

// The middle of the thumb and the groove's extent along the bar, in the bar's coordinates.
QRect ThumbRect(TTrackBar* bar) {
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.orientation = bar->orientation();
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = bar->sliderPosition();
  option.sliderValue = bar->value();
  option.upsideDown = !bar->invertedAppearance();  // as QSlider has it for a vertical bar
  option.tickPosition = bar->tickPosition();
  option.tickInterval = bar->tickInterval();
  option.singleStep = bar->singleStep();
  option.pageStep = bar->pageStep();
  option.subControls = QStyle::SC_All;
  return bar->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, bar);
}

// Drags the splitter by dy pixels, with real mouse events on the window.
void DragSplitter(TMainForm& form, int dy) {
  // In the window's coordinates: the splitter moves away under the pointer while it is dragged.
  QWindow* window = form.windowHandle();
  const QPoint grip = form.Splitter1->mapTo(&form, QPoint(40, 1));
  QTest::mouseMove(window, grip);
  QTest::mousePress(window, Qt::LeftButton, {}, grip);
  QTest::mouseMove(window, grip + QPoint(0, dy / 2));
  QTest::mouseMove(window, grip + QPoint(0, dy));
  QTest::mouseRelease(window, Qt::LeftButton, {}, grip + QPoint(0, dy));
}

// The whole scale bar lies inside its panel, above the bottom strip, and the picture needs no
// scroll bars.
void ExpectLayoutWhole(TMainForm& form) {
  const QRect bar(form.ScaleBar->mapTo(&form, QPoint(0, 0)), form.ScaleBar->size());
  const QRect strip(form.Panel9->mapTo(&form, QPoint(0, 0)), form.Panel9->size());
  QVERIFY2(bar.bottom() < strip.top(), "the scale bar reaches under the bottom strip");
  QVERIFY(form.Panel5->height() >= 177);
  QVERIFY(!form.ScrollBox1->verticalScrollBar()->isVisible());
  QVERIFY(!form.ScrollBox1->horizontalScrollBar()->isVisible());
  QVERIFY(form.ScrollBox1->height() >= form.State().FieldSize + 1);
}

}  // namespace

class WindowLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { guard_.Start(); }
  void cleanup() {
    guard_.Stop();
    QVERIFY2(guard_.Unexpected().isEmpty(), qPrintable(guard_.Unexpected().join("; ")));
  }

  void scaleBarAnswersClicksAfterEachFieldSize_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("below");
    QTest::addColumn<bool>("withMove");
    for (int item = 0; item < 4; ++item) {
      for (bool below : {true, false}) {
        for (bool withMove : {false, true}) {
          QTest::addRow("%dx%d %s%s", (item + 1) * 100, (item + 1) * 100, below ? "below" : "above",
                        withMove ? " with the pointer" : "")
              << item << below << withMove;
        }
      }
    }
  }
  void scaleBarAnswersClicksAfterEachFieldSize() {
    QFETCH(int, item);
    QFETCH(bool, below);
    QFETCH(bool, withMove);
    TMainForm form;
    form.SetErrorBox([](const QString&) {});
    QVERIFY(ShowAndActivate(form));
    QTest::keyClick(&form, Qt::Key_F9);
    QTest::mouseClick(form.SizeRB->Item(item), Qt::LeftButton);
    QTRY_COMPARE(form.State().FieldSize, (item + 1) * 100);
    QTRY_VERIFY(!form.Building());
    const int passes = form.PassCount();

    // One step towards the click, in the middle of the groove or at either side of the bar, far
    // from the thumb or just beside it; the release applies the new range.
    int expected = form.ScaleBar->value();
    const struct {
      int x;
      bool close;
    } clicks[] = {{form.ScaleBar->width() / 2 - 4, false},
                  {form.ScaleBar->width() / 2 - 4, true},
                  {4, false},
                  {form.ScaleBar->width() - 4, true}};
    for (const auto& click : clicks) {
      const QRect thumb = ThumbRect(form.ScaleBar);
      const int y = below ? (click.close ? thumb.bottom() + 2 : thumb.bottom() + 12)
                          : (click.close ? thumb.top() - 2 : thumb.top() - 12);
      // Through the window, as the pointer's clicks come: whatever lies over the bar there
      // would take them.
      const QPoint at = form.ScaleBar->mapTo(&form, QPoint(click.x, y));
      if (withMove) QTest::mouseMove(form.windowHandle(), at);
      QTest::mousePress(form.windowHandle(), Qt::LeftButton, {}, at);
      QTest::mouseRelease(form.windowHandle(), Qt::LeftButton, {}, at);
      expected += below ? 1 : -1;
      QCOMPARE(form.ScaleBar->value(), expected);
      QTRY_VERIFY(!form.Building());
      QCOMPARE(form.State().XMin, plot::ScaleBoundForPosition(expected));
    }
    QCOMPARE(form.PassCount(), passes + 4);
  }

  void splitterMovesKeepTheLayout_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("drag");
    for (int item : {0, 1, 3}) {
      QTest::addRow("%dx%d down 60", (item + 1) * 100, (item + 1) * 100) << item << 60;
      QTest::addRow("%dx%d up 200", (item + 1) * 100, (item + 1) * 100) << item << -200;
    }
  }
  void splitterMovesKeepTheLayout() {
    QFETCH(int, item);
    QFETCH(int, drag);
    TMainForm form;
    form.SetErrorBox([](const QString&) {});
    QVERIFY(ShowAndActivate(form));
    QTest::mouseClick(form.SizeRB->Item(item), Qt::LeftButton);
    QTRY_VERIFY(!form.Building());
    const int field = (item + 1) * 100;

    DragSplitter(form, drag);
    const int panel1 = form.Panel1->height();
    if (drag > 0) {
      QCOMPARE(panel1, 94 + drag);
    } else {
      // Up to its minimum: the function list still shows two whole lines.
      QVERIFY(panel1 < 94);
      const int lineSpacing = form.FuncMemo->fontMetrics().lineSpacing();
      QVERIFY2(form.FuncMemo->viewport()->height() >= 2 * lineSpacing,
               qPrintable(QString::number(form.FuncMemo->viewport()->height())));
    }
    // The window's height follows, by the same rule as a new field size.
    QTRY_COMPARE(form.height() + TMainForm::kFrameHeight, qMax(panel1 + 205 + field, panel1 + 363));
    ExpectLayoutWhole(form);
    // And the picture still gets the whole field without scroll bars after a build.
    QTest::keyClick(&form, Qt::Key_F9);
    QTRY_VERIFY(!form.Building());
    ExpectLayoutWhole(form);
  }

  void windowHasAMinimumSize() {
    TMainForm form;
    form.SetErrorBox([](const QString&) {});
    QVERIFY(ShowAndActivate(form));
    form.resize(100, 100);
    QTRY_VERIFY(form.width() > 100);
    // The field-size choice and the Build button stay side by side, the condition field keeps
    // room, and the scale bar stays whole above the bottom strip.
    QVERIFY(form.SizeRB->geometry().right() < form.Panel4->x());
    QVERIFY(form.LogEdit->width() > 300);
    QVERIFY(form.LogEdit->geometry().right() < form.Panel4->x());
    QVERIFY(form.Label6->geometry().right() < form.Panel10->x());
    const QRect bar(form.ScaleBar->mapTo(&form, QPoint(0, 0)), form.ScaleBar->size());
    const QRect strip(form.Panel9->mapTo(&form, QPoint(0, 0)), form.Panel9->size());
    QVERIFY(bar.bottom() < strip.top());
    QCOMPARE(form.height() + TMainForm::kFrameHeight, form.Panel1->height() + 363);
  }

  void helpClosesFromTheKeyboard_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Esc") << int(Qt::Key_Escape) << Qt::KeyboardModifiers();
    QTest::newRow("Ctrl+W") << int(Qt::Key_W) << Qt::KeyboardModifiers(Qt::ControlModifier);
  }
  void helpClosesFromTheKeyboard() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    TMainForm form;
    guard_.Allow(QStringLiteral("HelpForm"));
    QVERIFY(ShowAndActivate(form));
    bool shown = false;
    QTimer::singleShot(50, [&] {
      shown = form.HelpForm->isVisible();
      // The key goes where the user's key goes: to the focused view of the help window.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    });
    // Only if the key failed; tied to the form, so that it never fires after the form is gone.
    QTimer::singleShot(2000, &form, [&] { form.HelpForm->close(); });
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(form.HelpBtn, Qt::LeftButton);
    QVERIFY(shown);
    QVERIFY(!form.HelpForm->isVisible());
    QVERIFY2(clock.elapsed() < 1500, "the key did not close the help window");
  }

  // Every window the main window opens beside itself closes as the help window does.
  void secondaryWindowsCloseFromTheKeyboard_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    for (const char* window : {"exam", "point", "chooser", "strip"}) {
      QTest::addRow("%s Esc", window) << QString(window) << int(Qt::Key_Escape)
                                      << Qt::KeyboardModifiers();
      QTest::addRow("%s Ctrl+W", window)
          << QString(window) << int(Qt::Key_W) << Qt::KeyboardModifiers(Qt::ControlModifier);
    }
  }
  void secondaryWindowsCloseFromTheKeyboard() {
    QFETCH(QString, window);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    TMainForm form;
    auto* extras = new TMainExtras(&form);
    QVERIFY(ShowAndActivate(form));
    form.GoBtnClick();
    if (window == QStringLiteral("chooser")) {
      guard_.Allow(QStringLiteral("DrillChooser"));
      bool shown = false;
      QTimer::singleShot(50, [&] {
        QWidget* chooser = QApplication::activeModalWidget();
        shown = chooser != nullptr && chooser->objectName() == QStringLiteral("DrillChooser");
        if (!shown) return;
        const auto focused = [chooser] { return QGuiApplication::focusWindow() == chooser->windowHandle(); };
        if (!QTest::qWaitFor(focused)) return;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
      });
      QTimer::singleShot(2000, [] {  // only if the key failed
        if (QApplication::activeModalWidget() != nullptr) QApplication::activeModalWidget()->close();
      });
      QElapsedTimer clock;
      clock.start();
      extras->findChild<TDrillMode*>()->Choose();
      QVERIFY(shown);
      QVERIFY2(clock.elapsed() < 1500, "the key did not close the chooser");
      return;
    }
    QWidget* opened = nullptr;
    if (window == QStringLiteral("exam")) {
      auto* exam = extras->findChild<TExamMode*>();
      exam->Action()->trigger();
      opened = exam->Window();
    } else if (window == QStringLiteral("strip")) {
      form.LogEdit->setPlainText(QStringLiteral("x>0 and y>0"));
      form.GoBtnClick();
      QTest::mouseClick(extras->Strip(), Qt::LeftButton);
      opened = extras->Strip()->Whole();
    } else {
      auto* explain = extras->findChild<TPointExplain*>();
      explain->ExplainPixel(QPoint(120, 80));
      opened = explain->Panel();
    }
    QVERIFY(opened != nullptr);
    opened->activateWindow();
    // (A window counts as active while its parent is; the key must reach this one.)
    QTRY_COMPARE(QGuiApplication::focusWindow(), opened->windowHandle());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : opened,
                    Qt::Key(key), modifiers);
    QTRY_VERIFY(opened == nullptr || !opened->isVisible());
    if (window == QStringLiteral("exam")) {
      // Closed from the keyboard as from its caption: the built picture is back.
      QVERIFY(!extras->findChild<TExamMode*>()->Active());
      QCOMPARE(&form.PaintBox->ShownPicture(), &form.State().PicBmp);
    }
  }

  // Every feature's action stands where the student looks for it: the picture's context menu
  // and the buttons of the top strip in the features' order; the window holds each one that has
  // a shortcut, so the shortcut works wherever the caret is.
  void featureActionsInTheMenuAndTheTopStrip() {
    TMainForm form;
    new TMainExtras(&form);
    QVERIFY(ShowAndActivate(form));
    QStringList menu;
    QTimer::singleShot(50, this, [&] {
      if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        for (QAction* action : popup->actions()) {
          menu << (action->isSeparator() ? QStringLiteral("—") : action->objectName());
        }
        popup->close();
      }
    });
    emit form.PaintBox->customContextMenuRequested(QPoint(50, 50));
    QCOMPARE(menu, QStringList({"PascalShowAction", "DrillChooseAction", "DrillAnswerAction",
                                "DrillLeaveAction", "DrillNextAction", "ExamAction", "—",
                                "SaveAction", "CopyAction", "PrintAction", "HatchAction",
                                "LabelsAction", "LivePreviewAction", "BackToExampleAction"}));

    QStringList buttons;
    QList<QToolButton*> strip = form.Panel6->findChildren<QToolButton*>();
    std::sort(strip.begin(), strip.end(),
              [](QToolButton* a, QToolButton* b) { return a->x() < b->x(); });
    for (QToolButton* button : strip) {
      if (button->defaultAction() != nullptr && button->isVisible()) {
        buttons << button->defaultAction()->objectName() + ":" + button->text();
      }
    }
    QCOMPARE(buttons, QStringList({"PascalShowAction:Паскаль", "DrillChooseAction:Задачи…",
                                   "ExamAction:Программа", "SaveAction:Сохранить рисунок…",
                                   "CopyAction:Копировать рисунок", "PrintAction:Печать…",
                                   "LivePreviewAction:Живой", "BackToExampleAction:Пример"}));

    QStringList shortcuts;
    for (QAction* action : form.actions()) {
      if (action->shortcut().isEmpty()) continue;
      QCOMPARE(action->shortcutContext(), Qt::WindowShortcut);
      shortcuts << action->objectName() + ":" + action->shortcut().toString();
    }
    shortcuts.sort();
    QCOMPARE(shortcuts,
             QStringList({"CopyAction:Ctrl+C", "DrillAnswerAction:Ctrl+Shift+T",
                          "DrillChooseAction:Ctrl+T", "DrillNextAction:Ctrl+Shift+N",
                          "ExamAction:Ctrl+E", "PascalFaultAction:F8", "PascalShowAction:F6",
                          "PrintAction:Ctrl+P", "SaveAction:Ctrl+S"}));
  }

  // The range the picture shows is written beside its lower right corner, for every scale and
  // field size, and moves nothing of the window.
  void scaleRangeIsWrittenBesideThePicture_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("text");
    QTest::newRow("200, start") << 1 << 0 << QStringLiteral("−5…5");
    QTest::newRow("100, range 1") << 0 << -4 << QStringLiteral("−1…1");
    QTest::newRow("400, range 20") << 3 << 4 << QStringLiteral("−20…20");
    QTest::newRow("300, range 3") << 2 << -2 << QStringLiteral("−3…3");
  }
  void scaleRangeIsWrittenBesideThePicture() {
    QFETCH(int, item);
    QFETCH(int, position);
    QFETCH(QString, text);
    TMainForm form;
    auto* extras = new TMainExtras(&form);
    QVERIFY(ShowAndActivate(form));
    const QRect bar = form.ScaleBar->geometry();
    QLabel* range = extras->findChild<TBesidePicture*>()->RangeLabel();
    if (item != 1 || position != 0) {
      QTest::mouseClick(form.SizeRB->Item(item), Qt::LeftButton);
      form.ScaleBar->setValue(position);
      form.ScaleBarChange();
      QTRY_VERIFY(!form.Building());
      form.resize(form.minimumWidth(), form.height());  // the narrowest window
    }
    QTRY_COMPARE(range->text(), text);
    QVERIFY(range->isVisible());
    const QRect picture(form.PaintBox->mapTo(&form, QPoint()), form.PaintBox->size());
    const QRect label(range->mapTo(&form, QPoint()), range->size());
    QVERIFY(!label.intersects(picture));
    QCOMPARE(label.left(), picture.right() + 1 + 6);
    QCOMPARE(label.bottom(), picture.bottom());
    const QRect area(form.ScrollBox1->mapTo(&form, QPoint()), form.ScrollBox1->size());
    QVERIFY2(area.contains(label), "the range leaves the picture's area");
    QCOMPARE(form.ScaleBar->geometry(), bar);
  }

  // A maximised window keeps filling the screen when the field size or the splitter changes; the
  // height rule is kept for the size it is restored to.
  void maximisedWindowStaysMaximised() {
    TMainForm form;
    form.SetErrorBox([](const QString&) {});
    form.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_VERIFY(form.isMaximized());
    QTest::mouseClick(form.SizeRB->Item(2), Qt::LeftButton);
    QTRY_VERIFY(!form.Building());
    QTest::qWait(50);
    QVERIFY(form.isMaximized());
    DragSplitter(form, 30);
    QTest::qWait(50);
    QVERIFY(form.isMaximized());
    form.showNormal();
    QTRY_COMPARE(form.height() + TMainForm::kFrameHeight, form.Panel1->height() + 205 + 300);
  }

  // Last: the translation stays installed for the rest of the program.
  void qtTextsAreRussianExceptTheErrorBox() {
    if (!InstallQtTranslations(*qApp)) QSKIP("Qt's Russian translations are not installed");
    TMainForm form;
    guard_.Allow(QStringLiteral("ErrorBox"));
    QVERIFY(ShowAndActivate(form));
    const std::unique_ptr<QMenu> menu(form.FuncMemo->createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions()) {
      if (!action->isSeparator()) texts << action->text().section(QLatin1Char('\t'), 0, 0);
    }
    QVERIFY2(texts.contains(QStringLiteral("&Копировать")), qPrintable(texts.join(", ")));
    QVERIFY(!texts.contains(QStringLiteral("&Copy")));

    // The error box keeps its caption and its one button as they always were.
    QString caption, button;
    QTimer::singleShot(50, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      caption = box->windowTitle();
      button = box->buttons().size() == 1 ? box->buttons()[0]->text() : QString();
      box->accept();
    });
    form.ErrorBox("Заливка области: неверное выражение");
    QCOMPARE(caption, QStringLiteral("Error"));
    QCOMPARE(button, QStringLiteral("OK"));
  }

 private:
  ModalGuard guard_;
};

}  // namespace oblast::test

OBLAST_UI_TEST_MAIN(oblast::test::WindowLayoutTest)
#include "test_window_layout.moc"
