// Students type anything into both fields and click everything while a fill runs. This test
// fires thousands of seeded random events at the main window: typing and pasting into FuncMemo
// and LogEdit, F9 (with and without modifiers), Enter, F1 with the help window closed again
// from a timer, field sizes, scale moves and releases, resizes. Many of them are fired from
// inside the running passes, at their pumping points. Then it checks that no pass ever ran
// inside another, that no pass showed more than one message, that the picture the window ends
// with is the one a fresh pass makes from the final inputs, and that closing the window during
// a pass shuts it down cleanly.
//
// The second storm does the same to the window with all its features attached (as the program
// starts it): their shortcuts, the wheel, clicks and moves on the picture, its context menu, the
// strips above and below it, live preview, the exam's program window; every dialog they open is
// answered or closed from a timer, as a hurried student would.
//
// STORM_SEED and STORM_EVENTS (default 5000) override the seed and the number of events for a
// run by hand; STORM_EXTRAS_EVENTS (default 1500) the number for the second storm.

#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "plot/build_pass.h"
#include "plot/defaults.h"
#include "plot/plot_state.h"
#include "tests/ui/ui_fixture.h"
#include "ui/drill/drill_chooser.h"
#include "ui/drill/drill_mode.h"
#include "ui/exam/exam_mode.h"
#include "ui/export/export_actions.h"
#include "ui/main_extras.h"
#include "ui/window/main_form.h"

namespace oblast {
namespace {

// The window with a seam at its pumping point: the pass lets events run there, and so does the
// storm. A pass that ran inside another would pump from inside an outer pump.
class StormForm : public TMainForm {
 public:
  std::function<void()> onPump;
  int pumpDepth = 0;
  int deepestPump = 0;
  long pumps = 0;

  bool ProcessEvents() override {
    ++pumpDepth;
    deepestPump = std::max(deepestPump, pumpDepth);
    ++pumps;
    if (onPump) onPump();
    const bool goOn = TMainForm::ProcessEvents();
    --pumpDepth;
    return goOn;
  }
};

class RecordingHost : public plot::BuildHost {
 public:
  bool ProcessEvents() override { return true; }
  void PaintBoxPaint() override {}
  void SetProgressVisible(bool) override {}
  void SetProgress(int) override {}
  void ErrorBox(const std::string& text) override { messages.push_back(text); }
  std::vector<std::string> messages;
};

// Pieces a student might type; some build, some fail in the parser, the evaluator or the fill.
const char* const kConditionPieces[] = {
    "(x<0)",     "and",    "or",        "xor", "not", "(y>=x)", "(y<=2-x*x)", "x=x",
    "sqrt(x)>1", "ab>0",   "1/(x-x)>0", "(",   ")",   " ",      "<=",         ">=",
    ",5",        "sin(x)", "1e39",      "Или", "\t",  "x<0,5",
};
const char* const kFunctionPieces[] = {
    "y=",   "x=", "2-x*x", "sqrt(4-x*x)", "- sqrt(4-x*x)",
    "1/x",  "y",  "x",     "0,5",         "tan(x)",
    "(",    ")",  "+",     "*",           " ",
    "sin(", "2x", "x=x+1", "Ё",           "1e30*1e30",
};
const char kTypedChars[] = "xy0123456789+-*/().,=<> sinqrtabco\t!&|^";

class Storm {
 public:
  Storm(StormForm& form, unsigned seed, TMainExtras* extras = nullptr)
      : form_(form), rng_(seed), extras_(extras) {}

  // One random event. A pass runs inside the event that requested it, so an event fired at its
  // pumping point is one level down; one fired from there again would be two, which the window
  // never sees (its own handlers run one after another).
  bool FireOne() {
    if (depth_ >= 2) return false;
    // While a dialog is open the window gets no input; with the features a pass can run then
    // (live preview builds behind the help window), and the storm waits for the dialog's closer.
    if (extras_ != nullptr && QApplication::activeModalWidget() != nullptr) return false;
    ++depth_;
    ++fired;
    // The bare window's storm keeps its own sequence of events for a seed.
    const int kind = Pick(extras_ != nullptr ? 15 + kExtraKinds : 15);
    if (kind >= 15) {
      FireExtra(kind - 15);
      --depth_;
      return true;
    }
    switch (kind) {
      case 0:
        TypePieces(form_.FuncMemo, kFunctionPieces);
        break;
      case 1:
        TypePieces(form_.LogEdit, kConditionPieces);
        break;
      case 2:
        TypeChars(Pick(2) ? form_.FuncMemo : form_.LogEdit);
        break;
      case 3:
        PressF9();
        break;
      case 4:
        PressEnter();
        break;
      case 5:
        PressF1();
        break;
      case 6:
        QTest::mouseClick(form_.SizeRB->Item(Pick(4)), Qt::LeftButton);
        break;
      case 7:
        MoveScale();
        break;
      case 8:
        ReleaseScale();
        break;
      case 9:
        form_.resize(300 + Pick(700), 300 + Pick(600));
        break;
      case 10:
        Erase(Pick(2) ? form_.FuncMemo : form_.LogEdit);
        break;
      case 11:
        Paste(Pick(2) ? form_.FuncMemo : form_.LogEdit);
        break;
      case 12:
        QTest::mouseClick(form_.GoBtn, Qt::LeftButton);
        break;
      case 13:
        Retype();
        break;
      default:
        QCoreApplication::processEvents();
        break;
    }
    --depth_;
    return true;
  }

  int fired = 0;
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

 private:
  // Key presses and releases as the keyboard gives them; a Russian letter has no Latin key.
  static void Type(QWidget* edit, const QString& text) {
    for (const QChar c : text) {
      if (c.unicode() < 0x80) {
        QTest::keyClick(edit, c.toLatin1());
      } else {
        QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
      }
    }
  }

  template <std::size_t N>
  void TypePieces(QWidget* edit, const char* const (&pieces)[N]) {
    const int count = 1 + Pick(4);
    for (int i = 0; i < count; ++i) Type(edit, QString::fromUtf8(pieces[Pick(N)]));
  }

  void TypeChars(QWidget* edit) {
    QString text;
    const int count = 1 + Pick(6);
    for (int i = 0; i < count; ++i) text += QLatin1Char(kTypedChars[Pick(sizeof kTypedChars - 1)]);
    Type(edit, text);
    if (Pick(4) == 0) QTest::keyClick(edit, Qt::Key_Backspace);
  }

  void PressF9() {
    static const Qt::KeyboardModifiers kModifiers[] = {Qt::NoModifier, Qt::ShiftModifier,
                                                       Qt::ControlModifier};
    QWidget* targets[] = {form_.FuncMemo, form_.LogEdit, form_.GoBtn, form_.ScaleBar};
    QTest::keyClick(targets[Pick(4)], Qt::Key_F9, kModifiers[Pick(3)]);
  }

  void PressEnter() {
    // In LogEdit Enter builds; in FuncMemo it starts a new line.
    QTest::keyClick(Pick(2) ? form_.LogEdit : form_.FuncMemo, Qt::Key_Return);
  }

  void PressF1() {
    // The help window is modal: a timer closes it again from inside its own event loop.
    ++f1Presses;
    QTimer::singleShot(Pick(20), form_.HelpForm, [help = form_.HelpForm] {
      if (help->isVisible()) help->reject();
    });
    QTest::keyClick(Pick(2) ? form_.LogEdit : form_.FuncMemo, Qt::Key_F1);
  }

 public:
  int f1Presses = 0;

 private:
  void MoveScale() {
    static const Qt::Key kKeys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown};
    if (Pick(2)) {
      form_.ScaleBar->setValue(Pick(9) - 4);
    } else {
      QTest::keyClick(form_.ScaleBar, kKeys[Pick(4)]);
    }
  }

  void ReleaseScale() {
    const QRect r = form_.ScaleBar->rect();
    const QPoint at(r.center().x(), Pick(std::max(1, r.height())));
    QTest::mouseClick(form_.ScaleBar, Pick(5) ? Qt::LeftButton : Qt::RightButton, {}, at);
  }

  // Typed garbage soon fails in the parser; a fresh sound text keeps long fills coming, and the
  // storm fires into them.
  void Retype() {
    static const char* const kConditions[] = {
        "(x<0)and(y<=2-x*x)and(y>=x)or(x>=0)and(y>=0)and(y<=2-x*x)and(x<0.5-y)", "x=x",
        "(x*x+y*y<=4)and not(y<x)", "sqrt(x)>1", "(abs(x)<1)or(sin(x*pi)>y)"};
    static const char* const kFunctions[] = {"y=2-x*x\ny=x\nx=0.5-y", "x=sin(y)",
                                             "sqrt(4-x*x)\n- sqrt(4-x*x)", ""};
    Erase(form_.LogEdit);
    Type(form_.LogEdit, QString::fromUtf8(kConditions[Pick(std::size(kConditions))]));
    if (Pick(2)) {
      form_.FuncMemo->setPlainText(QString::fromUtf8(kFunctions[Pick(std::size(kFunctions))]));
    }
  }

  void Erase(QWidget* edit) {
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
  }

  void Paste(QPlainTextEdit* edit) {
    // A paste of up to some ten kilobytes: many short lines or one long one.
    QString text;
    const int count = 1 + Pick(2000);
    for (int i = 0; i < count; ++i) {
      text += QString::fromUtf8(kConditionPieces[Pick(std::size(kConditionPieces))]);
      if (Pick(40) == 0) text += QLatin1Char('\n');
    }
    edit->insertPlainText(text);
  }

  // The features' events, reached as the user reaches them.
  static constexpr int kExtraKinds = 12;
  void FireExtra(int kind) {
    TPaintBox* box = form_.PaintBox;
    switch (kind) {
      case 0:
      case 1:
        PressFeatureKey();
        break;
      case 2:
        Wheel();
        break;
      case 3:
        ClickPicture();
        break;
      case 4:
        for (int i = Pick(8); i >= 0; --i) QTest::mouseMove(box, PointOnPicture());
        if (Pick(3) == 0) {
          QEvent leave(QEvent::Leave);
          QApplication::sendEvent(box, &leave);
        }
        break;
      case 5:
        QTest::mouseClick(extras_->Strip(), Qt::LeftButton, {},
                          QPoint(Pick(std::max(1, extras_->Strip()->width())), 3));
        break;
      case 6: {
        const auto buttons = extras_->Tools()->findChildren<QToolButton*>();
        if (!buttons.isEmpty()) {
          QTest::mouseClick(buttons[Pick(static_cast<int>(buttons.size()))], Qt::LeftButton);
        }
        break;
      }
      case 7:
        // The picture's context menu; the dialog closer picks an entry or closes it.
        {
          const QPoint at = PointOnPicture();
          QContextMenuEvent menu(QContextMenuEvent::Mouse, at, box->mapToGlobal(at));
          QApplication::sendEvent(box, &menu);
        }
        break;
      case 8:
        ExamWindowEvent();
        break;
      case 9:
        // A pause in typing long enough for live preview to build.
        if (Pick(6) == 0) QTest::qWait(320);
        break;
      case 10:
        if (Pick(4) == 0) ToggleAction(QStringLiteral("LivePreviewAction"));
        if (Pick(2) == 0) form_.activateWindow();
        break;
      default:
        SetViewMeanwhile();
        break;
    }
  }

  void PressFeatureKey() {
    static const QKeyCombination kKeys[] = {Qt::CTRL | Qt::Key_S,
                                            Qt::CTRL | Qt::Key_C,
                                            Qt::CTRL | Qt::Key_P,
                                            Qt::CTRL | Qt::Key_T,
                                            Qt::CTRL | Qt::SHIFT | Qt::Key_T,
                                            Qt::CTRL | Qt::Key_E,
                                            QKeyCombination(Qt::Key_F6),
                                            QKeyCombination(Qt::Key_F8)};
    QWidget* targets[] = {form_.FuncMemo, form_.LogEdit, form_.GoBtn, form_.ScaleBar,
                          form_.PaintBox};
    const QKeyCombination key = kKeys[Pick(std::size(kKeys))];
    QTest::keyClick(targets[Pick(std::size(targets))], key.key(), key.keyboardModifiers());
  }

  QPoint PointOnPicture() {
    // Mostly on the picture, sometimes just past its edges.
    const QSize size = form_.PaintBox->size();
    return QPoint(Pick(size.width() + 20) - 10, Pick(size.height() + 20) - 10);
  }

  void Wheel() {
    static const int kDeltas[] = {120, -120, 40, -40, 360, -360, 15};
    const QPoint at = PointOnPicture();
    const int delta = kDeltas[Pick(std::size(kDeltas))];
    QWheelEvent wheel(at, form_.PaintBox->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(form_.PaintBox, &wheel);
  }

  void ClickPicture() {
    const QPoint from = PointOnPicture();
    QTest::mousePress(form_.PaintBox, Qt::LeftButton, {}, from);
    if (Pick(4) == 0) QTest::mouseMove(form_.PaintBox, PointOnPicture());
    QTest::mouseRelease(form_.PaintBox, Qt::LeftButton, {}, Pick(3) ? from : PointOnPicture());
  }

  void ToggleAction(const QString& name) {
    if (auto* action = extras_->findChild<QAction*>(name)) action->trigger();
  }

  void SetViewMeanwhile() {
    if (Pick(2)) {
      form_.SetView(Pick(4), Pick(9) - 4);
    } else {
      QTest::mouseClick(form_.SizeRB->Item(Pick(4)), Qt::LeftButton);
    }
  }

  void ExamWindowEvent() {
    static const char* const kProgramPieces[] = {"if x>0 then\n",
                                                 "if y<x*x then\n",
                                                 "write('yes')\n",
                                                 "else\n",
                                                 "write('no');\n",
                                                 "begin\n",
                                                 "end.\n",
                                                 "var x, y: real;\n",
                                                 "readln(x, y);\n",
                                                 "(",
                                                 ")",
                                                 ";"};
    auto* exam = extras_->findChild<TExamMode*>();
    if (exam == nullptr) return;
    TExamWindow* window = exam->Window();
    if (!window->isVisible()) {
      if (Pick(3) == 0) exam->Action()->trigger();
      return;
    }
    switch (Pick(8)) {
      case 0: {
        // A line typed, then Enter.
        QString piece = QString::fromUtf8(kProgramPieces[Pick(std::size(kProgramPieces))]);
        const bool line = piece.endsWith(QLatin1Char('\n'));
        if (line) piece.chop(1);
        Type(window->Editor, piece);
        if (line) QTest::keyClick(window->Editor, Qt::Key_Return);
        break;
      }
      case 1:
        Erase(window->Editor);
        break;
      case 2:
        QTest::mouseClick(window->JudgeBtn, Qt::LeftButton);
        break;
      case 3:
        Type(Pick(2) ? window->PointX : window->PointY, QString::number(Pick(21) - 10));
        QTest::mouseClick(window->PointBtn, Qt::LeftButton);
        break;
      case 4:
        QTest::mouseClick(window->CopyBtn, Qt::LeftButton);
        break;
      case 5:
        window->Recompile();
        break;
      case 6:
        window->close();
        break;
      default:
        form_.activateWindow();
        break;
    }
  }

  StormForm& form_;
  std::mt19937 rng_;
  TMainExtras* extras_;
  int depth_ = 0;
};

// Counts the showings of the help window.
class HelpWatch : public QObject {
 public:
  HelpWatch(QWidget* help, int& shows) : shows_(shows) { help->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) ++shows_;
    return false;
  }

 private:
  int& shows_;
};

// Answers every dialog and menu that the features open while the storm runs: the task chooser
// starts a random task or is left by one of its buttons, the window's error box is noted and
// closed, the picture's menu has a random entry chosen or is closed. Any other modal window is
// unexpected and noted.
class DialogCloser : public QObject {
 public:
  DialogCloser(StormForm& form, unsigned seed) : form_(form), rng_(seed) {
    connect(&timer_, &QTimer::timeout, this, &DialogCloser::Poll);
    timer_.start(5);
  }
  ~DialogCloser() override { timer_.stop(); }

  std::vector<std::pair<int, std::string>> errorBoxes;  // pass number, text
  QStringList unexpected;
  int chooserAnswers = 0;
  int menuAnswers = 0;
  int helpLeftOpen = 0;

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  void Poll() {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      ++menuAnswers;
      QList<QAction*> entries;
      for (QAction* a : menu->actions()) {
        if (a->isEnabled() && !a->isSeparator()) entries << a;
      }
      // The entry runs from outside this poll: one that opens a dialog would keep the poll,
      // and so its timer, from running until that dialog is closed.
      if (!entries.isEmpty() && Pick(3) != 0) {
        QMetaObject::invokeMethod(entries[Pick(static_cast<int>(entries.size()))],
                                  &QAction::trigger, Qt::QueuedConnection);
      }
      menu->close();
      return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    // The help: the F1 timer closes it; one still open after a second is closed here and noted.
    if (modal != form_.HelpForm) {
      helpPolls_ = 0;
    } else if (++helpPolls_ < 200) {
      return;
    } else {
      helpPolls_ = 0;
      ++helpLeftOpen;
      form_.HelpForm->reject();
      return;
    }
    if (auto* chooser = qobject_cast<TDrillChooser*>(modal)) {
      ++chooserAnswers;
      if (chooser->List()->count() > 0)
        chooser->List()->setCurrentRow(Pick(chooser->List()->count()));
      const auto buttons = chooser->findChildren<QPushButton*>();
      QPushButton* button =
          buttons.isEmpty() ? nullptr : buttons[Pick(static_cast<int>(buttons.size()))];
      if (button != nullptr && button->isEnabled() && Pick(4) != 0) {
        // From outside this poll: a button that opens a dialog of its own (a task file) would
        // keep the poll, and so its timer, from running until that dialog is closed.
        QMetaObject::invokeMethod(button, &QPushButton::click, Qt::QueuedConnection);
      } else {
        chooser->reject();
      }
      return;
    }
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      if (modal->objectName() == QStringLiteral("ErrorBox")) {
        errorBoxes.emplace_back(form_.PassCount(), box->text().toStdString());
      } else if (modal->objectName() != QStringLiteral("DrillFileError")) {
        unexpected << modal->objectName() + QStringLiteral(": ") + box->text();
      }
      box->reject();
      return;
    }
    // The chooser's file dialog is expected; anything else is not.
    if (modal->parentWidget() == nullptr ||
        qobject_cast<TDrillChooser*>(modal->parentWidget()) == nullptr) {
      unexpected << QString::fromLatin1(modal->metaObject()->className()) + QStringLiteral(" '") +
                        modal->windowTitle() + QStringLiteral("'");
    }
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
    } else {
      modal->close();
    }
  }

  StormForm& form_;
  std::mt19937 rng_;
  QTimer timer_;
  int helpPolls_ = 0;
};

unsigned EnvOr(const char* name, unsigned fallback) {
  bool ok = false;
  const unsigned v = qEnvironmentVariable(name).toUInt(&ok);
  return ok ? v : fallback;
}

// The inputs as the window gives them to its pass.
plot::BuildInputs InputsOf(const TMainForm& form) {
  plot::BuildInputs inputs;
  for (const QString& line : form.FuncMemo->toPlainText().split(QLatin1Char('\n'))) {
    inputs.funcLines.push_back(line.toStdString());
  }
  inputs.condition = form.LogEdit->toPlainText().replace(QLatin1Char('\n'), "\r\n").toStdString();
  return inputs;
}

}  // namespace

class StormTest : public QObject {
  Q_OBJECT

 private slots:
  // Found by the storm: one release of F1 must open the help window once, whichever control
  // has the focus, also when the window is closed again before the release has travelled on.
  void f1OpensHelpOnce_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("FuncMemo") << "FuncMemo";
    QTest::newRow("LogEdit") << "LogEdit";
    QTest::newRow("GoBtn") << "GoBtn";
    QTest::newRow("ScaleBar") << "ScaleBar";
  }
  void f1OpensHelpOnce() {
    QFETCH(QString, target);
    TMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    int shows = 0;
    HelpWatch watch(form.HelpForm, shows);
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, form.HelpForm, [&] {
      if (form.HelpForm->isVisible()) form.HelpForm->reject();
    });
    closer.start(10);
    auto* widget = form.findChild<QWidget*>(target);
    QVERIFY(widget);
    QTest::keyClick(widget, Qt::Key_F1);
    QCOMPARE(shows, 1);
  }

  // The same for F9: one release, one pass.
  void f9BuildsOnce_data() { f1OpensHelpOnce_data(); }
  void f9BuildsOnce() {
    QFETCH(QString, target);
    TMainForm form;
    form.SetErrorBox([](const QString&) {});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* widget = form.findChild<QWidget*>(target);
    QVERIFY(widget);
    QTest::keyClick(widget, Qt::Key_F9);
    QCOMPARE(form.PassCount(), 1);
  }

  // Found by the storm with features: live preview starts a pass behind the help window; the
  // student closes the help while that pass runs and presses F1 again. The help opens again.
  void f1AgainWhileAPassStartedBehindHelpRuns() {
    StormForm form;
    form.SetErrorBox([](const QString&) {});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    int shows = 0;
    HelpWatch watch(form.HelpForm, shows);
    form.LogEdit->setPlainText(QStringLiteral("(x*x+y*y<=4)and not(y<x)"));
    int pumps = 0;
    bool openAgain = false;
    form.onPump = [&] {
      ++pumps;
      if (pumps == 3) form.HelpForm->reject();
      if (pumps == 6) QTest::keyClick(form.LogEdit, Qt::Key_F1);
      if (pumps > 6 && !openAgain) openAgain = form.HelpForm->isVisible();
    };
    QTimer::singleShot(0, &form, [&] { form.GoBtnClick(); });
    QTest::keyClick(form.LogEdit, Qt::Key_F1);
    form.onPump = nullptr;
    QVERIFY(pumps > 6);
    QCOMPARE(shows, 2);
    QVERIFY(openAgain);
    QVERIFY(form.HelpForm->isVisible());
    QVERIFY(form.HelpForm->isModal() || form.HelpForm->testAttribute(Qt::WA_ShowModal) ||
            QApplication::activeModalWidget() == form.HelpForm);
    form.HelpForm->reject();
    QVERIFY(!form.HelpForm->isVisible());
    // And once more, as always.
    QTimer::singleShot(10, form.HelpForm, [&] { form.HelpForm->reject(); });
    QTest::keyClick(form.LogEdit, Qt::Key_F1);
    QCOMPARE(shows, 3);
  }

  void stormOfEvents() {
    const unsigned seed = EnvOr("STORM_SEED", 20121217);
    const unsigned events = EnvOr("STORM_EVENTS", 5000);
    auto form = std::make_unique<StormForm>();
    std::vector<std::pair<int, std::string>> messages;  // pass number, text
    form->SetErrorBox(
        [&](const QString& text) { messages.emplace_back(form->PassCount(), text.toStdString()); });
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    Storm storm(*form, seed);

    // The help window opens once per F1 and the storm's timer closes it again; one that stays
    // open would hang the run, so a watchdog closes it and the test fails.
    int helpShows = 0;
    int helpLeftOpen = 0;
    HelpWatch watch(form->HelpForm, helpShows);
    QTimer watchdog;
    QElapsedTimer openFor;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
      if (!form->HelpForm->isVisible()) {
        openFor.invalidate();
      } else if (!openFor.isValid()) {
        openFor.start();
      } else if (openFor.elapsed() > 2000) {
        ++helpLeftOpen;
        qWarning("help window left open after %d F1 presses and %d showings", storm.f1Presses,
                 helpShows);
        form->HelpForm->reject();
      }
    });
    watchdog.start(100);

    // Fired from inside passes: one event at about every eighth pumping point.
    std::mt19937 pumpRng(seed + 1);
    int firedInPasses = 0;
    form->onPump = [&] {
      if (storm.fired < static_cast<int>(events) && pumpRng() % 8 == 0 && storm.FireOne()) {
        ++firedInPasses;
      }
    };
    while (storm.fired < static_cast<int>(events)) storm.FireOne();
    form->onPump = nullptr;
    QCoreApplication::processEvents();
    qInfo("storm: %d events (%d of them inside passes), %d passes, %ld pumping points, seed %u",
          storm.fired, firedInPasses, form->PassCount(), form->pumps, seed);

    watchdog.stop();
    QCOMPARE(helpLeftOpen, 0);
    QCOMPARE(helpShows, storm.f1Presses);
    QCOMPARE(form->deepestPump, 1);
    QVERIFY(!form->Building());
    // A field size chosen during a pass was applied after it, whatever came later.
    QCOMPARE(form->State().FieldSize, (form->SizeRB->ItemIndex() + 1) * 100);
    QCOMPARE(form->State().PicBmp.Width(), form->State().FieldSize);
    QVERIFY(form->ScaleBar->isEnabled());
    QVERIFY(!form->ProgrBar->isVisible());
    for (std::size_t i = 1; i < messages.size(); ++i) {
      QVERIFY2(messages[i].first != messages[i - 1].first,
               qPrintable(QStringLiteral("pass %1 showed two messages").arg(messages[i].first)));
    }

    // Apply the scale the bar shows and build once more, as the user would at the end.
    QTest::mouseClick(form->ScaleBar, Qt::LeftButton, {},
                      form->ScaleBar->rect().center());  // may move the bar a page
    QTest::mouseClick(form->GoBtn, Qt::LeftButton);
    QCOMPARE(form->LastPassEnd(), std::optional<plot::PassEnd>(plot::PassEnd::Finished));
    const int lastPass = form->PassCount();
    std::vector<std::string> lastMessages;
    for (const auto& [pass, text] : messages) {
      if (pass == lastPass) lastMessages.push_back(text);
    }

    plot::PlotState fresh;
    plot::ApplyFieldSize(fresh, form->SizeRB->ItemIndex());
    fresh.XMin = plot::ScaleBoundForPosition(form->ScaleBar->value());
    fresh.YMin = fresh.XMin;
    RecordingHost host;
    plot::BuildPicture(fresh, InputsOf(*form), host);
    QCOMPARE(lastMessages, host.messages);
    const plot::Picture& pic = form->State().PicBmp;
    QCOMPARE(pic.Width(), fresh.PicBmp.Width());
    QCOMPARE(pic.Height(), fresh.PicBmp.Height());
    QCOMPARE(form->PaintBox->size(), QSize(pic.Width(), pic.Height()));
    const QImage shown = form->PaintBox->grab().toImage();
    for (int y = 0; y < pic.Height(); ++y) {
      for (int x = 0; x < pic.Width(); ++x) {
        if (pic.Pixel(x, y) != fresh.PicBmp.Pixel(x, y) ||
            (shown.pixel(x, y) & 0xFFFFFFu) != pic.Pixel(x, y)) {
          QFAIL(qPrintable(QStringLiteral("pixel %1,%2: window %3, shown %4, fresh pass %5")
                               .arg(x)
                               .arg(y)
                               .arg(pic.Pixel(x, y), 6, 16)
                               .arg(shown.pixel(x, y) & 0xFFFFFFu, 6, 16)
                               .arg(fresh.PicBmp.Pixel(x, y), 6, 16)));
        }
      }
    }

    // Closing the window in the middle of a pass: the pass stops, nothing runs after it, and the
    // window goes away cleanly.
    form->FuncMemo->setPlainText(QStringLiteral("y=x"));
    form->LogEdit->setPlainText(QStringLiteral("x=x"));
    int pumpsBeforeClose = 0;
    form->onPump = [&] {
      if (++pumpsBeforeClose == 20) form->close();
    };
    const int passesBefore = form->PassCount();
    QTest::keyClick(form->LogEdit, Qt::Key_F9);
    QCOMPARE(form->PassCount(), passesBefore + 1);
    QCOMPARE(form->LastPassEnd(), std::optional<plot::PassEnd>(plot::PassEnd::Stopped));
    QVERIFY(!form->isVisible());
    QVERIFY(!form->Building());
    form->GoBtn->click();  // a late click that reaches the closed window builds nothing
    QCOMPARE(form->PassCount(), passesBefore + 1);
    form->onPump = nullptr;
    form.reset();
    QCoreApplication::processEvents();
  }

  void stormWithFeatures() {
    const unsigned seed = EnvOr("STORM_SEED", 20121217);
    const unsigned events = EnvOr("STORM_EXTRAS_EVENTS", 1500);
    QTemporaryDir files;
    QVERIFY(files.isValid());
    auto form = std::make_unique<StormForm>();
    auto* extras = new TMainExtras(form.get());  // owned by the window
    // Save and print go through their seams: a file in a temporary folder, a printout to PDF.
    auto* exporter = extras->findChild<TExportActions*>();
    QVERIFY(exporter);
    QStringList exportFailures;
    int saves = 0;
    exporter->SetMessageBox([&](const QString& text) { exportFailures << text; });
    exporter->SetSaveDialog([&](TExportActions::TFormat& format) {
      static const TExportActions::TFormat kFormats[] = {
          TExportActions::TFormat::Png, TExportActions::TFormat::Svg, TExportActions::TFormat::Pdf};
      format = kFormats[saves % 3];
      ++saves;
      return saves % 4 == 0 ? QString()
                            : files.filePath(QStringLiteral("picture%1").arg(saves % 5));
    });
    int prints = 0;
    exporter->SetPrintPreview([&](QPrinter& printer) {
      ++prints;
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(files.filePath(QStringLiteral("print.pdf")));
      exporter->PrintTo(printer);
    });
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->activateWindow();
    DialogCloser closer(*form, seed + 2);
    Storm storm(*form, seed, extras);

    int helpShows = 0;
    HelpWatch watch(form->HelpForm, helpShows);
    std::mt19937 pumpRng(seed + 1);
    int firedInPasses = 0;
    form->onPump = [&] {
      if (storm.fired < static_cast<int>(events) && pumpRng() % 8 == 0 && storm.FireOne()) {
        ++firedInPasses;
      }
    };
    int refused = 0;
    while (storm.fired < static_cast<int>(events)) {
      // A dialog shown without a loop of its own (the help shown again) waits for its closer.
      if (storm.FireOne()) {
        refused = 0;
        continue;
      }
      QTest::qWait(5);
      if (++refused == 1000) {
        QWidget* modal = QApplication::activeModalWidget();
        QFAIL(qPrintable(QStringLiteral("a modal window stays open: %1 '%2' '%3'")
                             .arg(modal ? modal->metaObject()->className() : "none",
                                  modal ? modal->objectName() : QString(),
                                  modal ? modal->windowTitle() : QString())));
      }
    }
    form->onPump = nullptr;
    QCoreApplication::processEvents();
    qInfo(
        "storm with features: %d events (%d inside passes), %d passes, %ld pumping points, "
        "%d chooser answers, %d menus, %d saves, %d prints, seed %u",
        storm.fired, firedInPasses, form->PassCount(), form->pumps, closer.chooserAnswers,
        closer.menuAnswers, saves, prints, seed);

    QVERIFY2(closer.unexpected.isEmpty(), qPrintable(closer.unexpected.join(QStringLiteral("; "))));
    QCOMPARE(helpShows, storm.f1Presses);
    QCOMPARE(closer.helpLeftOpen, 0);
    QCOMPARE(form->deepestPump, 1);
    QVERIFY(!form->Building());
    QCOMPARE(form->State().FieldSize, (form->SizeRB->ItemIndex() + 1) * 100);
    QCOMPARE(form->State().PicBmp.Width(), form->State().FieldSize);
    QVERIFY(form->ScaleBar->isEnabled());
    QVERIFY(!form->ProgrBar->isVisible());
    for (std::size_t i = 1; i < closer.errorBoxes.size(); ++i) {
      QVERIFY2(
          closer.errorBoxes[i].first != closer.errorBoxes[i - 1].first,
          qPrintable(QStringLiteral("pass %1 showed two boxes").arg(closer.errorBoxes[i].first)));
    }
    // Writing into a temporary folder never fails.
    QVERIFY2(exportFailures.isEmpty(), qPrintable(exportFailures.join(QStringLiteral("; "))));

    // The window still answers: back to the worked example, its picture exactly as a fresh pass
    // makes it.
    form->activateWindow();
    const int passesBefore = form->PassCount();
    auto* back = extras->findChild<QAction*>(QStringLiteral("BackToExampleAction"));
    QVERIFY(back);
    back->trigger();
    QCOMPARE(form->PassCount(), passesBefore + 1);
    QCOMPARE(form->LastPassEnd(), std::optional<plot::PassEnd>(plot::PassEnd::Finished));
    plot::PlotState fresh;
    plot::ApplyFieldSize(fresh, plot::kDefaultSizeItem);
    fresh.XMin = plot::ScaleBoundForPosition(plot::kDefaultScalePosition);
    fresh.YMin = fresh.XMin;
    RecordingHost host;
    plot::BuildInputs example;
    for (std::string_view line : plot::kDefaultFuncLines) example.funcLines.emplace_back(line);
    example.condition = std::string(plot::kDefaultCondition);
    plot::BuildPicture(fresh, example, host);
    QVERIFY(host.messages.empty());
    const plot::Picture& pic = form->State().PicBmp;
    QCOMPARE(pic.Width(), fresh.PicBmp.Width());
    QCOMPARE(pic.Height(), fresh.PicBmp.Height());
    for (int y = 0; y < pic.Height(); ++y) {
      for (int x = 0; x < pic.Width(); ++x) {
        if (pic.Pixel(x, y) != fresh.PicBmp.Pixel(x, y)) {
          QFAIL(qPrintable(QStringLiteral("pixel %1,%2: window %3, fresh pass %4")
                               .arg(x)
                               .arg(y)
                               .arg(pic.Pixel(x, y), 6, 16)
                               .arg(fresh.PicBmp.Pixel(x, y), 6, 16)));
        }
      }
    }

    // Closed during a pass (the settings are written then), and opened again from what was
    // written.
    int pumpsBeforeClose = 0;
    form->onPump = [&] {
      if (++pumpsBeforeClose == 20) form->close();
    };
    form->LogEdit->setPlainText(QStringLiteral("x=x"));
    QTest::keyClick(form->LogEdit, Qt::Key_F9);
    QVERIFY(!form->isVisible());
    QVERIFY(!form->Building());
    form->onPump = nullptr;
    form.reset();
    QCoreApplication::processEvents();
    TMainForm again;
    new TMainExtras(&again);
    QCOMPARE(again.LogEdit->toPlainText(), QStringLiteral("x=x"));
  }
};

}  // namespace oblast

OBLAST_UI_TEST_MAIN(oblast::StormTest)
#include "storm_test.moc"
