// What the window offers beside its own layout for everyday work: coordinates under the pointer,
// a point explained, settings kept between runs, live preview and the wheel.
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QTextBrowser>
#include <QtTest>
#include <functional>
#include <memory>

#include "form_helpers.h"
#include "ui/comforts/live_preview.h"
#include "ui/comforts/pointer_coords.h"
#include "ui/comforts/settings_keeper.h"
#include "ui/explain/point_explain_panel.h"
#include "ui/frame/feature_frame.h"
#include "ui/main_extras.h"
#include "ui_fixture.h"

namespace oblast::test {

namespace {

// The form with its extras, as the program starts it.
struct Window {
  TMainForm form;
  TMainExtras* extras = new TMainExtras(&form);
  QString Strip(TStatusStrip::TSlot slot) const { return extras->Strip()->Message(slot); }
  template <typename T>
  T* Feature() const {
    return extras->findChild<T*>();
  }
  QAction* Action(const char* name) const { return extras->findChild<QAction*>(name); }
  QComboBox* Combo() const { return form.findChild<QComboBox*>("LanguageCombo"); }
};

QString SettingsFile() {
  return TSettingsKeeper::Open()->fileName();
}

void WriteSettingsFile(const QByteArray& bytes) {
  QFile file(SettingsFile());
  QDir().mkpath(QFileInfo(file).absolutePath());
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

void SendWheel(QWidget* target, int delta) {
  const QPointF at(50, 50);
  QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &wheel);
}

const QString kDefaultCondition =
    QStringLiteral("(x<0)and(y<=2-x*x)and(y>=x)or(x>=0)and(y>=0)and(y<=2-x*x)and(x<0.5-y)");
const QString kDefaultFuncs = QStringLiteral("y=2-x*x\ny=x\nx=0.5-y");

}  // namespace

class ComfortTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QFile::remove(SettingsFile());
    guard_.Start();
  }
  void cleanup() {
    guard_.Stop();
    QVERIFY2(guard_.Unexpected().isEmpty(), qPrintable(guard_.Unexpected().join("; ")));
    QFile::remove(SettingsFile());
  }

  // The worked example at 200 x 200, range -5..5: 20 pixels a unit, the origin at (100, 100).
  void coordinatesUnderThePointer_data() {
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QString>("text");
    QTest::newRow("right and below")
        << QPoint(115, 125) << QString("x = 0,75  y = −1,25   не принадлежит области");
    QTest::newRow("left part of the region")
        << QPoint(80, 100) << QString("x = −1  y = 0   принадлежит области");
    QTest::newRow("right part of the region")
        << QPoint(102, 98) << QString("x = 0,1  y = 0,1   принадлежит области");
    // (0, 0) would be the middle for QTest: a null point.
    QTest::newRow("left edge") << QPoint(0, 1)
                               << QString("x = −5  y = 4,95   не принадлежит области");
  }
  void coordinatesUnderThePointer() {
    QFETCH(QPoint, pixel);
    QFETCH(QString, text);
    Window w;
    QVERIFY(ShowAndActivate(w.form));
    w.form.GoBtnClick();
    QTest::mouseMove(w.form.PaintBox, pixel);
    QTRY_COMPARE(w.Strip(TStatusStrip::TSlot::Pointer), text);
    QCOMPARE(w.extras->Strip()->text(), text);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w.form.PaintBox, &leave);
    QCOMPARE(w.Strip(TStatusStrip::TSlot::Pointer), QString());
  }

  void coordinatesFollowScaleAndTheBuiltCondition() {
    Window w;
    w.form.SetView(3, -4);  // 400 x 400, range -1..1: 200 pixels a unit
    w.form.LogEdit->setPlainText("x>0");
    w.form.GoBtnClick();
    w.form.LogEdit->setPlainText("x<0");  // typed, not built: the picture still shows x>0
    auto* coords = w.Feature<TPointerCoords>();
    QCOMPARE(coords->TextAt(QPoint(350, 50)), QString("x = 0,75  y = 0,75   принадлежит области"));
    w.form.LogEdit->setPlainText("x<");
    w.form.SetErrorBox([](const QString&) {});
    w.form.GoBtnClick();
    QCOMPARE(coords->TextAt(QPoint(350, 50)),
             QString("x = 0,75  y = 0,75   условие не вычисляется"));
  }

  void clickExplainsThePointOfTheWorkedExample() {
    Window w;
    QVERIFY(ShowAndActivate(w.form));
    w.form.GoBtnClick();
    QTest::mouseClick(w.form.PaintBox, Qt::LeftButton, Qt::NoModifier, QPoint(80, 90));
    auto* explain = w.Feature<TPointExplain>();
    QVERIFY(explain->Panel() != nullptr);
    QVERIFY(explain->Panel()->isVisible());
    QVERIFY(!explain->Panel()->isModal());
    // The window opened takes the focus, so that Esc would close it without a click first.
    QTRY_COMPARE(QApplication::activeWindow(), explain->Panel());
    const QString text = explain->Text()->toPlainText();
    // Each part in the condition's own text, with the program's values and Pascal's.
    for (const char* part :
         {"x = −1  y = 0,5", "Условие: (x<0)and(y<=2-x*x)",
          "(x<0)\n−1 < 0 → истина\n−1 < 0 → истина",
          "(y<=2-x*x)\n0,5 < 1 → истина\n0,5 <= 1 → истина",
          "(x<0)and(y<=2-x*x)\nистина and истина → истина\nистина and истина → истина",
          "(x>=0)\n−1 > 0 → ложь\nне вычисляется: ответ уже известен",
          "истина or ложь → истина\nистина or … → истина", "одинаково"}) {
      QVERIFY2(text.contains(QString::fromUtf8(part)), part);
    }
    QVERIFY(text.contains(QStringLiteral("Ответ")));
    QVERIFY(text.contains(QStringLiteral("принадлежит")));
    QVERIFY(!text.contains(QStringLiteral("не принадлежит")));
    // The clicked pixel is marked on the picture.
    QCOMPARE(ShownWord(w.form, 80, 90), 0xD03000u);
    // A drag is no click; the panel keeps the first point.
    QTest::mousePress(w.form.PaintBox, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseRelease(w.form.PaintBox, Qt::LeftButton, Qt::NoModifier, QPoint(60, 60));
    QVERIFY(explain->Text()->toPlainText().contains("x = −1  y = 0,5"));
    // It follows the picture: a new condition built, the same pixel read anew.
    w.form.LogEdit->setPlainText("x>0");
    w.form.GoBtnClick();
    QTRY_VERIFY(explain->Text()->toPlainText().contains("Условие: x>0"));
    QVERIFY(explain->Text()->toPlainText().contains("x = −1  y = 0,5"));
    // Work goes on while it is open.
    const int length = w.form.LogEdit->toPlainText().size();
    QTest::keyClicks(w.form.LogEdit, "x");
    QCOMPARE(w.form.LogEdit->toPlainText().size(), length + 1);
    // Esc closes it where it has the focus.
    QTest::keyClick(explain->Panel(), Qt::Key_Escape);
    QTRY_VERIFY(explain->Panel() == nullptr || !explain->Panel()->isVisible());
  }

  // A student who writes Python or C++ is told that language's answer at the point, Pascal's
  // nowhere; the pointer's line names the language too.
  void pointExplainedInTheChosenLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("answer");
    QTest::newRow("Python stops on ^") << "Python" << "y>=x^2" << "Python: остановится: ";
    QTest::newRow("C++ reads ^ as xor") << "C++" << "y>=x^2" << "C++: принадлежит";
    QTest::newRow("Python refuses &&")
        << "Python" << "y>=0 && x>0" << "Python: ошибка, строка 1, столбец 7: ";
  }
  void pointExplainedInTheChosenLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, condition);
    QFETCH(QString, answer);
    Window w;
    w.Combo()->setCurrentText(language);
    w.form.SetErrorBox([](const QString&) {});
    w.form.LogEdit->setPlainText(condition);
    w.form.GoBtnClick();
    auto* explain = w.Feature<TPointExplain>();
    explain->ExplainPixel(QPoint(120, 90));  // (1; 0,5)
    const QString text = explain->Text()->toPlainText();
    QVERIFY2(text.contains("Рисунок: ") && text.contains(answer), qPrintable(text));
    QVERIFY2(!text.contains("Паскал"), qPrintable(text));
    auto* coords = w.Feature<TPointerCoords>();
    QTRY_VERIFY(!coords->TextAt(QPoint(120, 90)).contains("Паскал"));
  }

  // On the y axis the program reads x>=0 as x>0: the first part where the readings part is marked.
  void explanationMarksTheFirstDifference() {
    Window w;
    w.form.GoBtnClick();
    auto* explain = w.Feature<TPointExplain>();
    explain->ExplainPixel(QPoint(100, 90));
    const QString text = explain->Text()->toPlainText();
    QVERIFY(text.contains("(x>=0)\n0 > 0 → ложь\n0 >= 0 → истина"));
    QVERIFY(text.contains("Ответ\nне принадлежит\nне принадлежит"));
    QVERIFY(text.contains("Рисунок: не принадлежит; Паскаль: не принадлежит"));
    QVERIFY(text.contains(QStringLiteral("Первое расхождение")));
    const std::string condition = kDefaultCondition.toStdString();
    const PicturePoint point = PointAtPixel(w.form.State(), QPoint(100, 90));
    const Reading own = ExplainOwn(condition, point.x, point.y);
    const Reading pascal = ExplainPascal(condition, 0.0, 0.5);
    const QString html =
        ExplanationHtml(kDefaultCondition, point, own, &pascal, FirstDifference(own, pascal));
    const QStringList marked = html.split("<tr bgcolor=").mid(1);
    QCOMPARE(marked.size(), 1);
    QVERIFY(marked.front().startsWith("\"#ffd8a8\"><td>"));
    QVERIFY(marked.front().contains("<code>(x&gt;=0)</code>"));
  }

  void settingsKeptAcrossARestart() {
    QRect geometry;
    {
      Window w;
      QVERIFY(ShowAndActivate(w.form));
      w.form.FuncMemo->setPlainText("y=x*x\ny=1");
      w.form.LogEdit->setPlainText("(y>x*x)and(y<1)");
      w.form.SizeRB->Item(3)->click();
      w.form.ScaleBar->setValue(-2);
      w.form.ScaleBarChange();
      w.Action("LivePreviewAction")->setChecked(true);
      w.Combo()->setCurrentText("Python");
      w.form.resize(w.form.width() + 30, w.form.height());
      geometry = w.form.geometry();
      w.form.close();
    }
    Window w;
    QCOMPARE(w.form.FuncMemo->toPlainText(), QString("y=x*x\ny=1"));
    QCOMPARE(w.form.LogEdit->toPlainText(), QString("(y>x*x)and(y<1)"));
    QCOMPARE(w.form.SizeRB->ItemIndex(), 3);
    QCOMPARE(w.form.State().FieldSize, 400);
    QCOMPARE(w.form.ScaleBar->value(), -2);
    QCOMPARE(w.form.State().XMin.Value(), -3.0);
    QVERIFY(w.Action("LivePreviewAction")->isChecked());
    QCOMPARE(w.Combo()->currentText(), QString("Python"));
    QCOMPARE(w.form.PassCount(), 0);  // restored, not built
    QVERIFY(ShowAndActivate(w.form));
    QTRY_COMPARE(w.form.size(), geometry.size());
    QCOMPARE(w.Strip(TStatusStrip::TSlot::Notice), QString());
  }

  void firstStartIsTheWorkedExample() {
    Window w;
    QCOMPARE(w.form.FuncMemo->toPlainText(), kDefaultFuncs);
    QCOMPARE(w.form.LogEdit->toPlainText(), kDefaultCondition);
    QCOMPARE(w.form.SizeRB->ItemIndex(), 1);
    QCOMPARE(w.form.ScaleBar->value(), 0);
    QVERIFY(!w.Action("LivePreviewAction")->isChecked());
    QCOMPARE(w.Combo()->currentText(), QString("Паскаль"));
    QCOMPARE(w.extras->Strip()->Shown(), TStatusStrip::TSlot::Count);
  }

  void damagedSettingsStartTheWorkedExample_data() {
    QTest::addColumn<QByteArray>("file");
    const QByteArray good =
        "format=1\n[window]\nfunctions=y=1\ncondition=x>0\nfieldSize=2\nscale=1\n"
        "[options]\nlivePreview=true\n";
    QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe[[[\x01=\x02\n\xc3", 11);
    QTest::newRow("foreign file") << QByteArray("[General]\ncolour=blue\nvolume=11\n");
    QTest::newRow("no format") << QByteArray(good).replace("format=1\n", "");
    QTest::newRow("size not a number") << QByteArray(good).replace("fieldSize=2", "fieldSize=big");
    QTest::newRow("size out of range") << QByteArray(good).replace("fieldSize=2", "fieldSize=9");
    QTest::newRow("scale out of range") << QByteArray(good).replace("scale=1", "scale=-70000");
    QTest::newRow("condition a list")
        << QByteArray(good).replace("condition=x>0", "condition=a, b");
    QTest::newRow("option not a truth") << QByteArray(good).replace("=true", "=maybe");
    QTest::newRow("unknown language")
        << QByteArray(good).replace("scale=1\n", "scale=1\nlanguage=basic\n");
    QTest::newRow("huge condition")
        << QByteArray(good).replace("condition=x>0", "condition=" + QByteArray(1'200'000, 'x'));
    QTest::newRow("huge file") << good + "[junk]\nj=" + QByteArray(9 * 1024 * 1024, 'j') + "\n";
  }
  void damagedSettingsStartTheWorkedExample() {
    QFETCH(QByteArray, file);
    WriteSettingsFile(file);
    Window w;
    QVERIFY(ShowAndActivate(w.form));
    QCOMPARE(w.form.FuncMemo->toPlainText(), kDefaultFuncs);
    QCOMPARE(w.form.LogEdit->toPlainText(), kDefaultCondition);
    QCOMPARE(w.form.SizeRB->ItemIndex(), 1);
    QCOMPARE(w.form.ScaleBar->value(), 0);
    QVERIFY(!w.Action("LivePreviewAction")->isChecked());
    QCOMPARE(w.Combo()->currentText(), QString("Паскаль"));
    QVERIFY(w.extras->Strip()->text().contains(QStringLiteral("настройки не прочитаны")));
    // The next start reads what this one stores on closing, and says nothing more.
    w.form.close();
    Window again;
    QCOMPARE(again.Strip(TStatusStrip::TSlot::Notice), QString());
  }

  // The comforts ask the feature list for what other features offer; with those features never
  // attached, or gone, they answer from what is there.
  void comfortsWithoutTheFeaturesTheyAskFor() {
    TMainForm form;
    auto* frame = new TFeatureFrame(&form);
    auto* coords = new TPointerCoords(frame);
    auto* live = new TLivePreview(frame);
    auto* keeper = new TSettingsKeeper(frame);
    QVERIFY(frame->PascalAnswers() == nullptr && frame->TaskUnderWay() == nullptr);
    QCOMPARE(frame->LiveSwitch(), static_cast<TLiveSwitch*>(live));
    form.GoBtnClick();
    QCOMPARE(coords->TextAt(QPoint(115, 125)),
             QString("x = 0,75  y = −1,25   не принадлежит области"));
    form.LogEdit->setPlainText("x>0");
    keeper->BackToExample();  // no task to leave
    QCOMPARE(form.LogEdit->toPlainText(), kDefaultCondition);
    live->SetLiveOn(true);
    keeper->Save();
    QVERIFY(TSettingsKeeper::Open()->value("options/livePreview").toBool());
    live->SetLiveOn(false);
    delete live;  // its part goes with it
    QVERIFY(frame->LiveSwitch() == nullptr);
    keeper->Save();
    QCOMPARE(TSettingsKeeper::Open()->value("options/livePreview").toString(), QString("false"));
  }

  void backToTheWorkedExample() {
    Window w;
    QVERIFY(ShowAndActivate(w.form));
    w.form.FuncMemo->setPlainText("y=1");
    w.form.LogEdit->setPlainText("x>0");
    w.form.SizeRB->Item(3)->click();
    const int passes = w.form.PassCount();
    w.Action("BackToExampleAction")->trigger();
    QCOMPARE(w.form.FuncMemo->toPlainText(), kDefaultFuncs);
    QCOMPARE(w.form.LogEdit->toPlainText(), kDefaultCondition);
    QCOMPARE(w.form.SizeRB->ItemIndex(), 1);
    QCOMPARE(w.form.State().FieldSize, 200);
    QCOMPARE(w.form.PassCount(), passes + 1);
    QCOMPARE(ShownWord(w.form, 85, 90), 0x808080u);
    // With live preview on, the texts put back need no second pass.
    w.Action("LivePreviewAction")->setChecked(true);
    w.form.LogEdit->setPlainText("x>0");
    QTRY_COMPARE_WITH_TIMEOUT(w.form.PassCount(), passes + 2, 2000);
    w.Action("BackToExampleAction")->trigger();
    QCOMPARE(w.form.PassCount(), passes + 3);
    QTest::qWait(TLivePreview::kPauseMs + 150);
    QCOMPARE(w.form.PassCount(), passes + 3);  // (−0,75; 0,5) is shaded again
  }

  void wheelMovesTheScaleOneStep() {
    Window w;
    QVERIFY(ShowAndActivate(w.form));
    SendWheel(w.form.PaintBox, 120);  // away from the user: closer in
    QCOMPARE(w.form.ScaleBar->value(), -1);
    QCOMPARE(w.form.State().XMin.Value(), -4.0);
    QCOMPARE(w.form.PassCount(), 1);
    // The point under the pointer is told in the new scale once the pass is done.
    QTest::mouseMove(w.form.PaintBox, QPoint(150, 30));
    SendWheel(w.form.PaintBox, 120);
    QCOMPARE(w.form.State().XMin.Value(), -3.0);
    QTRY_COMPARE(w.Strip(TStatusStrip::TSlot::Pointer),
                 QString("x = 1,5  y = 2,1   не принадлежит области"));
    SendWheel(w.form.PaintBox, -360);
    QCOMPARE(w.form.ScaleBar->value(), -1 + 2);
    QCOMPARE(w.form.State().XMin.Value(), -7.0);
    // Half steps of a fine wheel add up.
    SendWheel(w.form.PaintBox, 60);
    QCOMPARE(w.form.ScaleBar->value(), 1);
    SendWheel(w.form.PaintBox, 60);
    QCOMPARE(w.form.ScaleBar->value(), 0);
    // At the end of the bar the wheel changes nothing and builds nothing.
    w.form.ScaleBar->setValue(-4);
    w.form.ScaleBarChange();
    const int passes = w.form.PassCount();
    SendWheel(w.form.PaintBox, 120);
    QCOMPARE(w.form.ScaleBar->value(), -4);
    QCOMPARE(w.form.PassCount(), passes);
  }

  void livePreviewRebuildsAfterAPause() {
    Window w;
    QVERIFY(ShowAndActivate(w.form));
    // Off: typing builds nothing.
    QTest::keyClicks(w.form.LogEdit, " ");
    QTest::qWait(TLivePreview::kPauseMs + 150);
    QCOMPARE(w.form.PassCount(), 0);

    w.Action("LivePreviewAction")->setChecked(true);
    w.form.LogEdit->clear();
    QTest::keyClicks(w.form.LogEdit, "x>0");
    QCOMPARE(w.form.PassCount(), 0);  // not while typing
    QTRY_COMPARE_WITH_TIMEOUT(w.form.PassCount(), 1, 2000);
    QCOMPARE(ShownWord(w.form, 150, 30), 0x808080u);
    QCOMPARE(ShownWord(w.form, 50, 30), 0xFFFFFFu);

    // A fault goes to the strip, not into a box, and leaves with the next sound pass.
    QTest::keyClicks(w.form.LogEdit, " and (");
    QTRY_COMPARE_WITH_TIMEOUT(w.form.PassCount(), 2, 2000);
    QVERIFY(w.Strip(TStatusStrip::TSlot::Notice).contains(QStringLiteral("Заливка области")));
    QTest::keyClick(w.form.LogEdit, Qt::Key_Backspace);
    QTest::keyClicks(w.form.LogEdit, "(y>0)");
    QTRY_COMPARE_WITH_TIMEOUT(w.form.PassCount(), 3, 2000);
    QCOMPARE(w.Strip(TStatusStrip::TSlot::Notice), QString());

    // Off again: Build shows its box as before.
    w.Action("LivePreviewAction")->setChecked(false);
    w.form.LogEdit->setPlainText("x<");
    guard_.Allow(QStringLiteral("ErrorBox"));
    bool boxSeen = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        boxSeen = true;
        box->accept();
      }
    });
    poll.start(10);
    w.form.GoBtnClick();
    QVERIFY(boxSeen);
  }

  void livePreviewTypingDuringAPassNeverNests() {
    Window w;
    QVERIFY(ShowAndActivate(w.form));
    w.Action("LivePreviewAction")->setChecked(true);
    w.form.SetView(3, 0);
    QList<plot::PassEnd> ends;
    QList<bool> building;
    connect(&w.form, &TMainForm::PassFinished, [&] {
      ends << *w.form.LastPassEnd();
      building << w.form.Building();
    });
    bool typed = false;
    // In the middle of the first pass's fill, delivered by that pass's own event pumping: type,
    // then pause long enough for the live preview to ask for its rebuild.
    std::function<void()> typeDuringPass = [&] {
      typed = true;
      w.form.LogEdit->setPlainText("x>0");
      QTest::qWait(TLivePreview::kPauseMs + 100);
    };
    struct OnFill : QObject {
      std::function<void()>* action;
      bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show && *action) {
          QMetaObject::invokeMethod(this, std::exchange(*action, nullptr), Qt::QueuedConnection);
        }
        return false;
      }
    } onFill;
    onFill.action = &typeDuringPass;
    w.form.ProgrBar->installEventFilter(&onFill);
    w.form.GoBtnClick();
    QVERIFY(typed);
    QCOMPARE(ends, (QList<plot::PassEnd>{plot::PassEnd::Stopped, plot::PassEnd::Finished}));
    QCOMPARE(w.form.PassCount(), 2);
    QCOMPARE(ShownWord(w.form, 300, 50), 0x808080u);  // the typed condition, x>0
    QCOMPARE(ShownWord(w.form, 100, 50), 0xFFFFFFu);
    QTest::qWait(TLivePreview::kPauseMs + 100);
    QCOMPARE(w.form.PassCount(), 2);  // the request was used up, nothing follows
  }

 private:
  ModalGuard guard_;
};

}  // namespace oblast::test

OBLAST_UI_TEST_MAIN(oblast::test::ComfortTest)
#include "test_comfort.moc"
