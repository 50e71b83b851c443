// Students type anything into both fields and click everything while a fill runs. This test
// fires thousands of seeded random events at the main window: typing and pasting into FuncMemo
// and LogEdit, F9 (with and without modifiers), Enter, F1 with the help window closed again
// from a timer, field sizes, scale moves and releases, resizes. Many of them are fired from
// inside the running passes, at their pumping points. Then it checks that no pass ever ran
// inside another, that no pass showed more than one message, that the picture the window ends
// with is the one a fresh pass makes from the final inputs, and that closing the window during
// a pass shuts it down cleanly.
//
// STORM_SEED and STORM_EVENTS (default 5000) override the seed and the number of events for a
// run by hand.

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "plot/build_pass.h"
#include "plot/plot_state.h"
#include "ui/main_form.h"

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

class RecordingHost : public BuildHost {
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
  Storm(StormForm& form, unsigned seed) : form_(form), rng_(seed) {}

  // One random event. A pass runs inside the event that requested it, so an event fired at its
  // pumping point is one level down; one fired from there again would be two, which the window
  // never sees (its own handlers run one after another).
  bool FireOne() {
    if (depth_ >= 2) return false;
    ++depth_;
    ++fired;
    switch (Pick(15)) {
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

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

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

  StormForm& form_;
  std::mt19937 rng_;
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

unsigned EnvOr(const char* name, unsigned fallback) {
  bool ok = false;
  const unsigned v = qEnvironmentVariable(name).toUInt(&ok);
  return ok ? v : fallback;
}

// The inputs as the window gives them to its pass.
BuildInputs InputsOf(const TMainForm& form) {
  BuildInputs inputs;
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
    QCOMPARE(form->LastPassEnd(), std::optional<PassEnd>(PassEnd::Finished));
    const int lastPass = form->PassCount();
    std::vector<std::string> lastMessages;
    for (const auto& [pass, text] : messages) {
      if (pass == lastPass) lastMessages.push_back(text);
    }

    PlotState fresh;
    ApplyFieldSize(fresh, form->SizeRB->ItemIndex());
    fresh.XMin = ScaleBoundForPosition(form->ScaleBar->value());
    fresh.YMin = fresh.XMin;
    RecordingHost host;
    BuildPicture(fresh, InputsOf(*form), host);
    QCOMPARE(lastMessages, host.messages);
    const Picture& pic = form->State().PicBmp;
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
    QCOMPARE(form->LastPassEnd(), std::optional<PassEnd>(PassEnd::Stopped));
    QVERIFY(!form->isVisible());
    QVERIFY(!form->Building());
    form->GoBtn->click();  // a late click that reaches the closed window builds nothing
    QCOMPARE(form->PassCount(), passesBefore + 1);
    form->onPump = nullptr;
    form.reset();
    QCoreApplication::processEvents();
  }
};

}  // namespace oblast

QTEST_MAIN(oblast::StormTest)
#include "storm_test.moc"
