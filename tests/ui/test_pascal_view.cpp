// What a real Pascal program makes of the condition, beside the built picture: the verdict in
// the strip under the picture, the caret put at a compile fault, the picture of Pascal's answer
// and the way back, and function lines that Pascal would refuse.
#include <QAction>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <functional>

#include "core/pascal_picture.h"
#include "form_helpers.h"
#include "plot/picture.h"
#include "ui/comforts/pointer_coords.h"
#include "ui/main_extras.h"
#include "ui/pascal_view/pascal_view.h"
#include "ui_fixture.h"

namespace oblast::test {

namespace {

struct Window {
  TMainForm form;
  TMainExtras* extras = new TMainExtras(&form);
  TPascalView* view = extras->findChild<TPascalView*>();
  QStringList boxes;

  Window() {
    form.SetErrorBox([this](const QString& text) { boxes << text; });
  }
  void Build(const QString& condition, const QString& functions = QString()) {
    form.FuncMemo->setPlainText(functions);
    form.LogEdit->setPlainText(condition);
    form.GoBtnClick();
  }
  QString Strip() const { return extras->Strip()->Message(TStatusStrip::TSlot::Pascal); }
  // The built picture's word at a pixel (what the window shows with Pascal's picture off).
  std::uint32_t Built(int x, int y) const { return form.State().PicBmp.Pixel(x, y); }
};

// Every pixel of the shown picture with this word.
QList<QPoint> ShownPixels(TMainForm& form, std::uint32_t word) {
  const QImage shown = form.PaintBox->grab().toImage();
  QList<QPoint> found;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      if ((shown.pixel(x, y) & 0x00FFFFFFu) == word) found << QPoint(x, y);
    }
  }
  return found;
}

}  // namespace

class PascalViewTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { guard_.Start(); }
  void cleanup() {
    guard_.Stop();
    QVERIFY2(guard_.Unexpected().isEmpty(), qPrintable(guard_.Unexpected().join("; ")));
  }

  void workedExampleCompiles() {
    Window w;
    QVERIFY(ShowAndActivate(w.form));
    QVERIFY(w.Strip().isEmpty());  // nothing to say before the first build
    QTest::mouseClick(w.form.GoBtn, Qt::LeftButton);
    QTRY_VERIFY(w.view->Ready());
    QVERIFY2(w.Strip().startsWith(QStringLiteral("Паскаль: условие компилируется")),
             qPrintable(w.Strip()));
    QCOMPARE(w.extras->Strip()->Shown(), TStatusStrip::TSlot::Pascal);
    QVERIFY(!w.view->FaultAction()->isEnabled());
    QVERIFY(w.boxes.isEmpty());
  }

  // The verdict is on what the pass drew: text typed while the picture is being built waits for
  // the next Build, in Pascal's reading as in the picture.
  void textTypedDuringAPassWaitsForTheNextBuild() {
    Window w;
    QVERIFY(ShowAndActivate(w.form));
    bool typed = false;
    struct TypeAtFillStart : QObject {
      std::function<void()> action;
      bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show && action)
          QMetaObject::invokeMethod(this, std::exchange(action, nullptr), Qt::QueuedConnection);
        return false;
      }
    } typing;
    typing.action = [&] {
      w.form.LogEdit->setPlainText(QStringLiteral("(x<0"));
      w.form.FuncMemo->setPlainText(QStringLiteral("y=2x"));
      typed = true;
    };
    w.form.ProgrBar->installEventFilter(&typing);
    w.Build(QStringLiteral("(x>0)and(y>0)"), QStringLiteral("y=x"));
    QVERIFY(typed);
    QCOMPARE(w.form.LastInputs().condition, std::string("(x>0)and(y>0)"));
    QTRY_VERIFY(w.view->Ready());
    QVERIFY2(w.Strip().startsWith(QStringLiteral("Паскаль: условие компилируется")),
             qPrintable(w.Strip()));
    QVERIFY2(!w.Strip().contains(QStringLiteral("2x")), qPrintable(w.Strip()));
    QVERIFY(!w.view->FaultAction()->isEnabled());
    // The next Build reads the new text.
    w.form.GoBtnClick();
    QTRY_VERIFY(w.view->Ready());
    QVERIFY(w.view->FaultAction()->isEnabled());
  }

  // x>0 and y>0 reads x > (0 and y) > 0: the compiler stops at the "and".
  void compileFaultAndCaret_data() {
    QTest::addColumn<QString>("condition");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("trigger");
    QTest::newRow("click") << "x>0 and y>0" << 1 << 5 << "click";
    QTest::newRow("F8") << "x>0 and y>0" << 1 << 5 << "F8";
    QTest::newRow("second line") << "(x>0) and\n(y>0) and x>0 and y>0" << 2 << 7 << "click";
  }
  void compileFaultAndCaret() {
    QFETCH(QString, condition);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, trigger);
    Window w;
    QVERIFY(ShowAndActivate(w.form));
    w.Build(condition, QStringLiteral("y=x"));
    const QString place = QStringLiteral("строка %1, столбец %2").arg(line).arg(column);
    QVERIFY2(w.Strip().startsWith(QStringLiteral("Паскаль: ошибка, ") + place + QLatin1Char(':')),
             qPrintable(w.Strip()));
    QVERIFY(w.view->FaultAction()->isEnabled());

    w.form.GoBtn->setFocus();
    if (trigger == "click") {
      QTest::mouseClick(w.extras->Strip(), Qt::LeftButton);
    } else {
      QTest::keyClick(w.form.GoBtn, Qt::Key_F8);
    }
    QCOMPARE(QApplication::focusWidget(), w.form.LogEdit);
    const QTextCursor caret = w.form.LogEdit->textCursor();
    QCOMPARE(caret.blockNumber() + 1, line);
    QCOMPARE(caret.positionInBlock() + 1, column);
    QVERIFY(w.boxes.isEmpty());  // the program's own reading draws it without a word
  }

  // The picture cannot mislead: where Pascal refuses the condition, the picture's own reading
  // still fills a region, but it shows faded behind Pascal's words and the fix; a condition that
  // compiles brings the picture back as built.
  void refusedConditionFadesThePicture_data() {
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("words");
    QTest::newRow("and without brackets") << "x>0 and y>0"
                                          << "and";
    QTest::newRow("power sign") << "x^2+y^2<=9"
                                << "^";
    QTest::newRow("double comparison") << "-1<=x<=2"
                                       << "строка 1";
  }
  void refusedConditionFadesThePicture() {
    QFETCH(QString, condition);
    QFETCH(QString, words);
    Window w;
    QVERIFY(ShowAndActivate(w.form));
    w.Build(condition, QStringLiteral("y=x"));
    QVERIFY2(w.view->Notice().startsWith(QStringLiteral("Паскаль не примет это условие")),
             qPrintable(w.view->Notice()));
    QVERIFY2(w.view->Notice().contains(words), qPrintable(w.view->Notice()));
    // The notice carries Pascal's message whole, the fix included.
    const QString message =
        w.Strip().section(QStringLiteral(": "), 2).section(QStringLiteral(" (F8"), 0, 0);
    QVERIFY2(!message.isEmpty() && w.view->Notice().contains(message), qPrintable(w.Strip()));
    // Nothing shows as the fill's grey, and the axis is faded too.
    QVERIFY(ShownPixels(w.form, plot::kFillGrey).isEmpty());
    QVERIFY(ShownWord(w.form, 100, 195) != plot::kBlack);

    w.Build(QStringLiteral("(x>0) and (y>0)"), QStringLiteral("y=x"));
    QVERIFY(w.view->Notice().isEmpty());
    QCOMPARE(ShownWord(w.form, 135, 45), plot::kFillGrey);
    QCOMPARE(ShownWord(w.form, 100, 195), plot::kBlack);
  }

  // The strip is one line; a text longer than it opens whole with a click.
  void longStripTextOpensWhole() {
    Window w;
    QVERIFY(ShowAndActivate(w.form));
    w.Build(QStringLiteral("x>0 and y>0"), QStringLiteral("y=x"));
    TStatusStrip* strip = w.extras->Strip();
    QVERIFY(strip->Elided());
    QVERIFY(strip->text().endsWith(QChar(0x2026)));
    QTest::mouseClick(strip, Qt::LeftButton);
    QVERIFY(strip->Whole() != nullptr);
    QTRY_VERIFY(strip->Whole()->isVisible());
    QCOMPARE(strip->Whole()->text(), w.Strip());
    // The click still does what it did: the caret goes to the fault.
    QCOMPARE(w.form.LogEdit->textCursor().positionInBlock() + 1, 5);
    // The window takes the keyboard, so Esc closes it at once.
    QTRY_VERIFY(strip->Whole()->isActiveWindow());
    QTest::keyClick(strip->Whole(), Qt::Key_Escape);
    QTRY_VERIFY(!strip->Whole()->isVisible());
    // A line that fits needs no window.
    w.Build(QStringLiteral("(x>0) and (y>0)"), QStringLiteral("y=x"));
    QTRY_VERIFY(w.view->Ready());
    if (!strip->Elided()) {
      QTest::mouseClick(strip, Qt::LeftButton);
      QVERIFY(!strip->Whole()->isVisible());
    }
  }

  // The circle at range 3: Pascal counts the boundary in (x*x+y*y=9 exactly), the picture does
  // not, and the Pascal picture marks those pixels.
  void circleBoundaryDiffers() {
    Window w;
    QVERIFY(ShowAndActivate(w.form));
    w.form.ScaleBar->setValue(-2);
    w.form.ScaleBarChange();
    QCOMPARE(w.form.State().XMin.Value(), -3.0);
    w.Build(QStringLiteral("x*x+y*y<=9"));
    QTRY_VERIFY(w.view->Ready());
    // 16 pixels the fill leaves white, and (−3; 0) and (0; 3) under the axes.
    QVERIFY2(w.Strip().contains(QStringLiteral("в 18 точках Паскаль отвечает не так, как рисунок")),
             qPrintable(w.Strip()));
    QVERIFY2(w.Strip().contains(QStringLiteral("Почему: строка 1, столбец 8 — «<=»")),
             qPrintable(w.Strip()));
    const QImage builtShown = w.form.PaintBox->grab().toImage();

    QVERIFY(!w.view->ShowAction()->isChecked());
    w.view->ShowAction()->trigger();
    QVERIFY(w.view->ShowAction()->isChecked());
    QVERIFY2(w.Strip().contains(QStringLiteral("синее — принадлежит только в Паскале")),
             qPrintable(w.Strip()));
    // The marked pixels lie on the circle, where the built picture left the pixel white; each
    // is shown blue, with a ring around it so that a single pixel is not missed.
    const std::vector<core::Ring>& marked = w.view->Rings();
    QCOMPARE(static_cast<int>(marked.size()), w.view->Comparison().pascalOnly);
    QVERIFY(!marked.empty());
    int underAxes = 0;
    for (const core::Ring& ring : marked) {
      const QPoint p(ring.column, ring.row);
      QCOMPARE(ring.colour, core::kPascalOnlyBlue);
      const double x = (p.x() - 100) * 3.0 / 100;
      const double y = (100 - p.y()) * 3.0 / 100;
      QVERIFY2(std::abs(x * x + y * y - 9) < 0.1, qPrintable(QString("%1 %2").arg(x).arg(y)));
      // Under an axis the pixel keeps the axis's colour and the ring alone marks it.
      if (w.Built(p.x(), p.y()) != plot::kWhite) {
        QVERIFY(p.x() == 100 || p.y() == 100);
        ++underAxes;
        continue;
      }
      QCOMPARE(ShownWord(w.form, p.x(), p.y()), core::kPascalOnlyBlue);
    }
    QCOMPARE(underAxes, 2);
    QVERIFY(ShownPixels(w.form, core::kPascalOnlyBlue).size() > 10 * std::ssize(marked));
    // Inside and outside as the picture: grey at the centre's neighbour, white in the corner.
    QCOMPARE(ShownWord(w.form, 110, 90), plot::kFillGrey);
    QCOMPARE(ShownWord(w.form, 2, 2), plot::kWhite);
    QCOMPARE(ShownWord(w.form, 100, 50), plot::kBlack);  // the axis stays

    // And back: the built picture as it was.
    QTest::keyClick(w.form.GoBtn, Qt::Key_F6);
    QVERIFY(!w.view->ShowAction()->isChecked());
    QCOMPARE(w.form.PaintBox->grab().toImage(), builtShown);
    QVERIFY(!w.Strip().contains(QStringLiteral("синее")));
  }

  // The coordinate line under the picture speaks for the picture on show: on a ringed point of
  // the circle the built picture says "no" and Pascal "yes"; the line says both, the shown
  // picture's reading first, and follows F6 while the pointer rests.
  void coordinateLineAnswersForThePictureShown() {
    Window w;
    QVERIFY(ShowAndActivate(w.form));
    w.form.ScaleBar->setValue(-2);
    w.form.ScaleBarChange();
    w.Build(QStringLiteral("x*x+y*y<=9"));
    QTRY_VERIFY(w.view->Ready());
    QVERIFY(!w.view->Rings().empty());
    const QPoint ringed(w.view->Rings().front().column, w.view->Rings().front().row);
    const auto pointer = [&] { return w.extras->Strip()->Message(TStatusStrip::TSlot::Pointer); };

    QTest::mouseMove(w.form.PaintBox, ringed);
    QTRY_VERIFY2(
        pointer().endsWith(QStringLiteral("   Рисунок: не принадлежит, Паскаль: принадлежит")),
        qPrintable(pointer()));
    w.view->ShowAction()->trigger();
    QVERIFY2(pointer().endsWith(QStringLiteral("   Паскаль: принадлежит, рисунок: не принадлежит")),
             qPrintable(pointer()));

    // Where the two agree, one answer; in the Pascal view it is Pascal's.
    QTest::mouseMove(w.form.PaintBox, QPoint(110, 90));
    QTRY_COMPARE(pointer(), QStringLiteral("x = 0,3  y = 0,3   Паскаль: принадлежит области"));
    w.view->ShowAction()->trigger();
    QCOMPARE(pointer(), QStringLiteral("x = 0,3  y = 0,3   принадлежит области"));
  }

  // The strip and F6 count every pixel a pointer can rest on, those under the axes and graphs
  // too: where the pointer finds the picture and Pascal apart, they never say the two agree.
  void stripAgreesWithThePointerUnderTheLines() {
    struct Case {
      QString condition, functions;
      QPoint pixel;  // range 5, 20 pixels a unit, the origin at (100, 100)
    };
    const Case cases[] = {
        {QStringLiteral("x*x+y*y<=4"), QString(), QPoint(140, 100)},  // (2; 0), on the x axis
        {QStringLiteral("(x<0)and(y<=2-x*x)and(y>=x)or(x>=0)and(y>=0)and(y<=2-x*x)and(x<0.5-y)"),
         QStringLiteral("y=2-x*x\ny=x\nx=0.5-y"), QPoint(100, 100)},  // the worked example at (0; 0)
    };
    for (const Case& c : cases) {
      Window w;
      QVERIFY(ShowAndActivate(w.form));
      w.Build(c.condition, c.functions);
      QTRY_VERIFY(w.view->Ready());
      auto* coords = w.extras->findChild<TPointerCoords*>();
      const QString there = coords->TextAt(c.pixel);
      QVERIFY2(there.contains(QStringLiteral("Рисунок: не принадлежит, Паскаль: принадлежит")),
               qPrintable(there));
      QVERIFY2(w.Strip().contains(QStringLiteral("Паскаль отвечает не так, как рисунок")),
               qPrintable(w.Strip()));
      const auto& rings = w.view->Rings();
      QVERIFY(std::any_of(rings.begin(), rings.end(), [&](const core::Ring& r) {
        return r.column == c.pixel.x() && r.row == c.pixel.y() && r.colour == core::kPascalOnlyBlue;
      }));
      w.view->ShowAction()->trigger();
      QVERIFY2(!w.Strip().contains(QStringLiteral("совпадает с рисунком")), qPrintable(w.Strip()));
    }
  }

  // sqrt of a negative number stops the program: red where x < 0, and the strip says so.
  void runtimeRegionIsRed() {
    Window w;
    QVERIFY(ShowAndActivate(w.form));
    w.Build(QStringLiteral("sqrt(x)<=1"));
    QTRY_VERIFY(w.view->Ready());
    QVERIFY2(w.Strip().contains(QStringLiteral("остановится: ошибка 207")), qPrintable(w.Strip()));
    w.view->ShowAction()->setChecked(true);
    QCOMPARE(ShownWord(w.form, 30, 55), core::kPascalRuntimeRed);  // x = -3.5
    QCOMPARE(ShownWord(w.form, 110, 55), plot::kFillGrey);         // x = 0.5
    QCOMPARE(ShownWord(w.form, 170, 55), plot::kWhite);            // x = 3.5
    QVERIFY2(w.Strip().contains(QStringLiteral("красное — Паскаль остановится")),
             qPrintable(w.Strip()));
    // Short-circuit: guarded, the same region never stops the program.
    w.Build(QStringLiteral("(x>=0)and(sqrt(x)<=1)"));
    QTRY_VERIFY(w.view->Ready());
    QVERIFY(w.view->ShowAction()->isChecked());  // the mode stays on across builds
    QCOMPARE(ShownWord(w.form, 30, 55), plot::kWhite);
    QCOMPARE(ShownWord(w.form, 110, 55), plot::kFillGrey);
    QVERIFY(ShownPixels(w.form, core::kPascalRuntimeRed).isEmpty());
  }

  // A build with the mode on shows the built picture while it runs, then Pascal's again; a
  // new field size keeps the two pictures the same size.
  void modeStaysOnAcrossPasses() {
    Window w;
    QVERIFY(ShowAndActivate(w.form));
    w.view->ShowAction()->setChecked(true);
    QVERIFY2(w.Strip().contains(QStringLiteral("после построения")), qPrintable(w.Strip()));
    w.Build(QStringLiteral("sqrt(x)<=1"));
    QTRY_VERIFY(w.view->Ready());
    QCOMPARE(&w.form.PaintBox->ShownPicture(), &w.view->PascalPicture());
    w.form.SizeRB->SetItemIndex(3);
    w.form.SizeRBClick();
    QTRY_VERIFY(w.view->Ready());
    QCOMPARE(w.view->PascalPicture().Width(), 400);
    QCOMPARE(&w.form.PaintBox->ShownPicture(), &w.view->PascalPicture());
    QCOMPARE(ShownWord(w.form, 50, 110), core::kPascalRuntimeRed);
    // A condition that does not compile: Pascal's picture has no fill at all.
    w.Build(QStringLiteral("x>0 and y>0"));
    QVERIFY(w.Strip().startsWith(QStringLiteral("Паскаль: ошибка, строка 1, столбец 5:")));
    QCOMPARE(ShownWord(w.form, 300, 100), plot::kWhite);
    QCOMPARE(w.Built(300, 100), plot::kFillGrey);  // the program's own reading fills x > 0
  }

  // A condition that costs much a pixel is answered in slices between the window's events; the
  // answers are the point's answers wherever the slices were cut, and a new build drops the
  // unfinished work.
  void longConditionAnswersInSlices() {
    QString slow;
    for (int i = 0; i < 80; ++i) slow += QStringLiteral("sin(x+y)*0+");
    slow += QStringLiteral("x*x+y*y<=9");
    Window w;
    QVERIFY(ShowAndActivate(w.form));
    w.form.SizeRB->SetItemIndex(3);
    w.form.SizeRBClick();
    w.view->ShowAction()->setChecked(true);
    w.Build(slow);
    QVERIFY(!w.view->Ready());
    QVERIFY2(w.Strip().contains(QStringLiteral("проверяется")), qPrintable(w.Strip()));
    w.Build(QStringLiteral("sqrt(x)<=1"));  // drops the unfinished work
    QTRY_VERIFY(w.view->Ready());
    QCOMPARE(ShownWord(w.form, 50, 110), core::kPascalRuntimeRed);
    w.Build(slow);
    QVERIFY(!w.view->Ready());
    QCOMPARE(&w.form.PaintBox->ShownPicture(), &w.form.State().PicBmp);  // until it is ready
    QTRY_VERIFY_WITH_TIMEOUT(w.view->Ready(), 60000);
    QCOMPARE(&w.form.PaintBox->ShownPicture(), &w.view->PascalPicture());

    const auto compiled = pascal::CompileCondition(slow.toStdString());
    QVERIFY(compiled.expression);
    const plot::Picture& picture = w.view->PascalPicture();
    for (int i = 0; i < 400; i += 3) {
      for (int j = 0; j < 400; j += 1) {
        const std::uint32_t built = w.Built(j, i);
        if (built != plot::kWhite && built != plot::kFillGrey) continue;
        const double x = (j - 200) / (200.0 / 5);
        const double y = (200 - i) / (200.0 / 5);
        const bool yes =
            pascal::Evaluate(*compiled.expression, x, y).kind == pascal::Answer::Kind::Yes;
        const std::uint32_t word = picture.Pixel(j, i);
        QVERIFY2(yes ? word == plot::kFillGrey || word == core::kPascalOnlyBlue
                     : word == plot::kWhite || word == core::kPictureOnlyGreen,
                 qPrintable(QString("%1 %2").arg(j).arg(i)));
      }
    }
  }

  void functionLinesFlagged_data() {
    QTest::addColumn<QString>("functions");
    QTest::addColumn<QString>("named");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::newRow("power") << "y=x^2"
                           << "«y=x^2»" << 1 << 4;
    QTest::newRow("implicit product") << "y=x\n  y = 2x"
                                      << "«y = 2x»" << 2 << 8;
    QTest::newRow("inverse, of y") << "x=y^2"
                                   << "«x=y^2»" << 1 << 4;
  }
  void functionLinesFlagged() {
    QFETCH(QString, functions);
    QFETCH(QString, named);
    QFETCH(int, line);
    QFETCH(int, column);
    Window w;
    QVERIFY(ShowAndActivate(w.form));
    w.Build(QStringLiteral("(x>0)and(y>0)"), functions);
    QTRY_VERIFY(w.view->Ready());
    QVERIFY2(w.Strip().startsWith(QStringLiteral("Паскаль: функция ") + named),
             qPrintable(w.Strip()));
    QVERIFY2(w.Strip().contains(QStringLiteral("строка %1, столбец %2").arg(line).arg(column)),
             qPrintable(w.Strip()));
    // The verdict on the condition still holds: the program's own reading fills the quarter
    // even where a faulty function line kept the pass from filling it.
    QVERIFY2(w.Strip().contains(QStringLiteral("условие компилируется, и Паскаль отвечает так же")),
             qPrintable(w.Strip()));
    QTest::mouseClick(w.extras->Strip(), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), w.form.FuncMemo);
    QCOMPARE(w.form.FuncMemo->textCursor().blockNumber() + 1, line);
    QCOMPARE(w.form.FuncMemo->textCursor().positionInBlock() + 1, column);
  }

  void functionLinesThatPascalReads() {
    const QString lines =
        QStringLiteral("y=2-x*x\ny=x\nx=0.5-y\n\n  sqrt(4-x*x)\ny=0,5*x\nY=SQR(X)");
    QVERIFY(CheckFunctionLines(lines).empty());
  }

  // The new button sits in the top strip; the window's own controls keep their places.
  void controlsKeepTheirPlaces() {
    TMainForm plain;
    plain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plain));
    Window w;
    QVERIFY(ShowAndActivate(w.form));
    for (const char* name : {"Panel6", "Label3", "Panel11", "HelpBtn", "LogEdit", "GoBtn", "SizeRB",
                             "ScaleBar", "Panel8", "ProgrBar", "ScrollBox1"}) {
      auto* mine = w.form.findChild<QWidget*>(name);
      auto* theirs = plain.findChild<QWidget*>(name);
      QVERIFY(mine && theirs);
      QCOMPARE(mine->geometry(), theirs->geometry());
    }
    QCOMPARE(w.view->ShowAction()->shortcut(), QKeySequence(Qt::Key_F6));
    QVERIFY(!w.view->ShowAction()->toolTip().isEmpty());
    QVERIFY(w.form.actions().contains(w.view->ShowAction()));
  }

 private:
  ModalGuard guard_;
};

}  // namespace oblast::test

OBLAST_UI_TEST_MAIN(oblast::test::PascalViewTest)
#include "test_pascal_view.moc"
