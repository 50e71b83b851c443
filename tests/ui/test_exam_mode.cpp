// The exam's program in the window: the map in place of the picture, the editor's fault, the
// table and its copies, the proposed point, the whole program judged.
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMessageBox>
#include <QMimeData>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QThreadPool>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "core/exam_sheet.h"
#include "drill/task.h"
#include "exam/table.h"
#include "drill_helpers.h"
#include "form_helpers.h"
#include "ui/comforts/pointer_coords.h"
#include "ui/drill/drill_mode.h"
#include "ui/exam/exam_mode.h"
#include "ui/main_extras.h"
#include "ui_fixture.h"

namespace oblast::test {

// The window with its features, the lines and condition built, the exam's mode switched on;
// null when any of it fails.
TExamMode* OpenExam(TMainForm& form, const char* lines, const char* condition) {
  new TMainExtras(&form);
  if (!ShowAndActivate(form)) return nullptr;
  form.FuncMemo->setPlainText(QString::fromUtf8(lines));
  form.LogEdit->setPlainText(QString::fromUtf8(condition));
  form.GoBtnClick();
  if (!QTest::qWaitFor([&] { return !form.Building() && form.PassCount() > 0; })) return nullptr;
  auto* mode = form.findChild<TExamMode*>(QStringLiteral("ExamMode"));
  if (mode == nullptr) return nullptr;
  mode->Action()->trigger();
  return mode->Active() ? mode : nullptr;
}

// The window with its features, the bank's task lines-strip under way and the exam's window open;
// null when any of it fails.
TExamWindow* ExamOnBankTask(TMainForm& form) {
  new TMainExtras(&form);
  if (!ShowAndActivate(form)) return nullptr;
  form.findChild<TDrillMode*>()->StartTask(*drill::FindBankTask("lines-strip"));
  if (!QTest::qWaitFor([&] { return !form.Building() && form.PassCount() > 0; })) return nullptr;
  auto* mode = form.findChild<TExamMode*>(QStringLiteral("ExamMode"));
  mode->Action()->trigger();
  return mode->Active() ? mode->Window() : nullptr;
}

// Waits for the whole program's verdict, judged off the window's thread.
bool VerdictShown(const TExamWindow& window) {
  return QTest::qWaitFor([&] { return !window.Judging(); }, 30000);
}

class ExamModeTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { guard_.Start(); }
  void cleanup() {
    guard_.Stop();
    QVERIFY2(guard_.Unexpected().isEmpty(), qPrintable(guard_.Unexpected().join("; ")));
  }

  void mapTableAndVerdicts() {
    TMainForm form;
    TExamMode* mode =
        OpenExam(form, "y=x+1\ny=-x+2\ny=x*x-1", "(y<=x+1) and (y<=-x+2) and (y>=x*x-1)");
    QVERIFY(mode != nullptr);
    TExamWindow* window = mode->Window();
    QVERIFY(window->isVisible());
    window->Editor->setPlainText(QStringLiteral(
        "var x,y: real;\nbegin\n  readln(x,y);\n  if y<=x+1 then\n    if y<=-x+2 then\n"
        "      if y>=x*x-1 then\n        write('принадлежит')\n      else\n"
        "        write('не принадлежит')\nend.\n"));
    window->Recompile();

    // The map: at the origin the program writes 'принадлежит', at (0, 4) nothing.
    const int size = form.State().PicBmp.Width();
    const double k = size / 10.0;
    auto mapAt = [&](double x, double y) {
      return form.PaintBox->ShownPicture().Pixel(static_cast<int>(size / 2 + x * k) + 1,
                                                 static_cast<int>(size / 2 - y * k) + 1);
    };
    QCOMPARE(mapAt(0.3, 0.3), exam::kMapColours[0]);
    QCOMPARE(mapAt(0.3, 4.3), exam::kMapColours[2]);
    QCOMPARE(mapAt(0.3, -3.3), exam::kMapColours[1]);

    // The table: nine regions; H is the shaded one.
    QCOMPARE(window->TableView->rowCount(), 9);
    QCOMPARE(window->TableView->columnCount(), 6);
    QCOMPARE(window->TableView->item(7, 0)->text(), QStringLiteral("H"));
    QCOMPARE(window->TableView->item(7, 4)->text(), QStringLiteral("принадлежит"));
    QCOMPARE(window->TableView->item(0, 5)->text(), QStringLiteral("нет"));
    window->CopyBtn->click();
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    QVERIFY(copied->text().startsWith(QStringLiteral("Область\tУсловие 1 (y<=x+1)")));
    QVERIFY(copied->html().contains(QStringLiteral("<td>H</td>")));

    // A proposed point where it writes nothing, and one where it is right.
    window->PointX->setText(QStringLiteral("0,5"));
    window->PointY->setText(QStringLiteral("4"));
    window->PointBtn->click();
    QCOMPARE(window->PointLabel->text().contains(QStringLiteral(
                 "верно: программа ничего не выведет, а точка не принадлежит области")),
             true);
    window->PointX->setText(QStringLiteral("0"));
    window->PointY->setText(QStringLiteral("0"));
    window->PointBtn->click();
    QVERIFY(window->PointLabel->text().contains(QStringLiteral("неверно")));

    window->JudgeBtn->click();
    QVERIFY(VerdictShown(*window));
    QVERIFY(window->JudgeLabel->text().contains(QStringLiteral("Программа неверна")));

    // The fault marked, then the fixed program judged correct.
    window->Editor->setPlainText(
        QStringLiteral("if (y<=x+1) and (y<=-x+2) then\n  if y>=x*x-1 then\n"
                       "    write('принадлежит') else\n    write('не принадлежит');\n"
                       "  else write('не принадлежит')"));
    window->Recompile();
    QVERIFY(window->CurrentProgram() == nullptr);
    QVERIFY(window->FaultLabel->text().contains(QStringLiteral("Строка 5")));
    QCOMPARE(window->TableView->rowCount(), 0);
    window->Editor->setPlainText(
        QStringLiteral("if (y<=x+1) and (y<=-x+2) then\n  if y>=x*x-1 then\n"
                       "    write('принадлежит') else\n    write('не принадлежит')\n"
                       "  else write('не принадлежит')"));
    window->Recompile();
    QVERIFY(window->CurrentProgram() != nullptr);
    window->JudgeBtn->click();
    QVERIFY(VerdictShown(*window));
    QVERIFY2(window->JudgeLabel->text().contains(QStringLiteral("Программа верна")),
             qPrintable(window->JudgeLabel->text()));

    // Closing the window shows the built picture again.
    window->close();
    QVERIFY(!mode->Active());
    QCOMPARE(&form.PaintBox->ShownPicture(), &form.State().PicBmp);
  }

  // A circle typed as two half-circles: two regions on the map. The inside's letter dragged
  // onto the outside names it; the regions swap letters, the table follows; a drag is no click
  // (no point explained); dropped on the circle itself it goes back.
  void letterDraggedToItsPlace() {
    TMainForm form;
    TExamMode* mode = OpenExam(form, "y=sqrt(4-x*x)\ny=-sqrt(4-x*x)", "x*x+y*y<=4");
    QVERIFY(mode != nullptr);
    TExamWindow* window = mode->Window();
    window->Editor->setPlainText(
        QStringLiteral("if x*x+y*y<=4 then write('принадлежит') else write('не принадлежит')"));
    window->Recompile();
    const exam::RegionMap* regions = window->Regions();
    QCOMPARE(regions->Regions().size(), std::size_t{2});
    const int inside = regions->RegionAt(0, 0), outside = regions->RegionAt(-4, -4);
    QVERIFY(inside >= 0 && outside >= 0 && inside != outside);
    const QString insideLetter = QString::fromStdString(regions->Regions()[inside].letter);
    const QString outsideLetter = QString::fromStdString(regions->Regions()[outside].letter);

    const int size = form.State().PicBmp.Width();
    const double k = size / 10.0;
    auto pixel = [&](double x, double y) {
      return QPoint(static_cast<int>(size / 2 + x * k), static_cast<int>(size / 2 - y * k));
    };
    auto drag = [&](double fromX, double fromY, double toX, double toY) {
      QTest::mousePress(form.PaintBox, Qt::LeftButton, {}, pixel(fromX, fromY));
      QMouseEvent move(QEvent::MouseMove, QPointF(pixel(toX, toY)),
                       form.PaintBox->mapToGlobal(QPointF(pixel(toX, toY))), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(form.PaintBox, &move);
      QTest::mouseRelease(form.PaintBox, Qt::LeftButton, {}, pixel(toX, toY));
    };
    const exam::Region& in = regions->Regions()[inside];
    drag(in.labelX, in.labelY, -4, -4);
    QCOMPARE(QString::fromStdString(regions->Regions()[outside].letter), insideLetter);
    QCOMPARE(QString::fromStdString(regions->Regions()[inside].letter), outsideLetter);
    QCOMPARE(regions->Regions()[outside].labelX, -4.0);
    QVERIFY(form.findChild<QWidget*>(QStringLiteral("PointExplainPanel")) == nullptr ||
            !form.findChild<QWidget*>(QStringLiteral("PointExplainPanel"))->isVisible());
    // the table's rows in the letters' order, the outside now first or second as its letter is
    for (int r = 0; r < 2; ++r) {
      const bool isOutside = window->TableView->item(r, 0)->text() == insideLetter;
      QCOMPARE(window->TableView->item(r, 2)->text(),
               isOutside ? QStringLiteral("не принадлежит") : QStringLiteral("принадлежит"));
    }
    // dropped on the circle: nothing changes
    const exam::Region& out = regions->Regions()[outside];
    drag(out.labelX, out.labelY, 2, 0);
    QCOMPARE(QString::fromStdString(regions->Regions()[outside].letter), insideLetter);
    // a new cut (another line) forgets the student's letters
    form.FuncMemo->setPlainText(QStringLiteral("y=sqrt(4-x*x)\ny=-sqrt(4-x*x)\ny=10"));
    form.GoBtnClick();
    QTRY_VERIFY(!form.Building() && form.PassCount() > 1);
    QTRY_COMPARE(QString::fromStdString(
                     window->Regions()->Regions()[window->Regions()->RegionAt(-4, -4)].letter),
                 outsideLetter);
  }

  // The question posed in full: an empty table of choices, its cells checked one by one, the
  // computed table behind a button, the choices kept while the main window builds again.
  void posedTableCheckedCellByCell() {
    TExamWindow window(nullptr);
    const std::vector<std::string> lines{"y=x+1", "y=-x+2", "y=x*x-1"};
    const std::string target = "(y<=x+1) and (y<=-x+2) and (y>=x*x-1)";
    window.SetTask(lines, 5, target);
    window.show();
    QVERIFY(window.TableView->isVisible());
    QVERIFY(!window.AnswerView->isVisible());
    window.PoseProgram(QStringLiteral(
        "var x,y: real;\nbegin\n  readln(x,y);\n  if y<=x+1 then\n    if y<=-x+2 then\n"
        "      if y>=x*x-1 then\n        write('принадлежит')\n      else\n"
        "        write('не принадлежит')\nend.\n"));
    QVERIFY(window.Posed());
    QVERIFY(!window.TableView->isVisible());
    QVERIFY(window.AnswerView->isVisible());
    QVERIFY(!window.CopyBtn->isVisible());
    QCOMPARE(window.AnswerView->rowCount(), 9);
    QCOMPARE(window.AnswerView->columnCount(), 6);
    QCOMPARE(window.AnswerView->item(7, 0)->text(), QStringLiteral("H"));
    for (int c = 1; c < 6; ++c) QCOMPARE(window.AnswerCell(0, c)->currentText(), QString());
    QVERIFY(window.AnswerCell(0, 1)->findText(QStringLiteral("не изв.")) >= 0);
    QVERIFY(window.AnswerCell(0, 4)->findText(QStringLiteral("не принадлежит")) >= 0);
    QCOMPARE(window.AnswerCell(0, 5)->count(), 3);  // empty, да, нет

    // H, the shaded region, all right; A (above y=x+1): condition 1 right, condition 2 wrong.
    const QStringList h{"да", "да", "да", "принадлежит", "да"};
    for (int c = 1; c < 6; ++c) window.AnswerCell(7, c)->setCurrentText(h[c - 1]);
    window.AnswerCell(0, 1)->setCurrentText(QStringLiteral("нет"));
    window.AnswerCell(0, 2)->setCurrentText(QStringLiteral("да"));
    window.CheckTableBtn->click();
    QCOMPARE(window.TableScoreLabel->text(), QStringLiteral("Верно 6 из 45, не заполнено 38."));
    // the cell's tint as seen: most of its pixels greenish, reddish, or neither
    auto shown = [&](int r, int c) {
      const QImage image = window.AnswerCell(r, c)->grab().toImage();
      int green = 0, red = 0;
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
          const QColor p = image.pixelColor(x, y);
          green += p.green() > p.red() + 20 ? 1 : 0;
          red += p.red() > p.green() + 20 ? 1 : 0;
        }
      }
      const int half = image.width() * image.height() / 2;
      return green > half ? QStringLiteral("green")
             : red > half ? QStringLiteral("red")
                          : QString();
    };
    const QString green = QStringLiteral("green"), red = QStringLiteral("red");
    QCOMPARE(shown(7, 4), green);
    QCOMPARE(shown(0, 1), green);
    QCOMPARE(shown(0, 2), red);
    QCOMPARE(shown(3, 3), red);  // left empty

    // Another pass of the main window keeps the choices; a changed choice loses its mark.
    window.SetTask(lines, 5, target);
    QCOMPARE(window.AnswerCell(7, 4)->currentText(), QStringLiteral("принадлежит"));
    window.AnswerCell(0, 2)->setCurrentText(QStringLiteral("—"));
    QVERIFY(shown(0, 2) != red);
    window.CheckTableBtn->click();
    QCOMPARE(window.TableScoreLabel->text(), QStringLiteral("Верно 7 из 45, не заполнено 38."));

    // The program's own table, on demand.
    window.ShowTableBtn->click();
    QVERIFY(window.TableView->isVisible());
    QCOMPARE(window.TableView->item(7, 4)->text(), QStringLiteral("принадлежит"));
    QVERIFY(window.CopyBtn->isVisible());
    QCOMPARE(window.ShowTableBtn->text(), QStringLiteral("Скрыть таблицу"));
    // Both tables head their columns alike: each condition under its number, the long headings
    // on two lines, so the columns stay narrow.
    const auto headings = [](const QTableWidget* table) {
      QStringList texts;
      for (int c = 0; c < table->columnCount(); ++c) texts << table->horizontalHeaderItem(c)->text();
      return texts;
    };
    const QStringList expected{"Область",
                               "Условие 1\n(y<=x+1)",
                               "Условие 2\n(y<=-x+2)",
                               "Условие 3\n(y>=x*x-1)",
                               "Программа\nвыведет",
                               "Обрабатывается\nверно"};
    QCOMPARE(headings(window.TableView), expected);
    QCOMPARE(headings(window.AnswerView), expected);

    // Every cell as the program fills it: all right, said in green.
    const exam::Table& table = window.PosedTable();
    for (int r = 0; r < 9; ++r) {
      const exam::TableRow& row = table.rows[static_cast<std::size_t>(r)];
      QStringList cells;
      for (const std::string& c : row.cells) cells << QString::fromStdString(c);
      // the output as the window words it (nothing written: «ничего не выводит»)
      cells << window.TableView->item(r, 4)->text() << (*row.correct ? "да" : "нет");
      for (int c = 1; c < 6; ++c) window.AnswerCell(r, c)->setCurrentText(cells[c - 1]);
    }
    window.CheckTableBtn->click();
    QVERIFY2(window.TableScoreLabel->text().contains(QStringLiteral("Всё верно: 45 из 45.")),
             qPrintable(window.TableScoreLabel->text()));

    // Ending the question shows the program's table as before.
    window.PoseProgram({});
    QVERIFY(!window.AnswerView->isVisible());
    QVERIFY(window.TableView->isVisible());
  }

  // A drill task with a bank program: opening the exam window poses its question.
  void drillTaskPosesItsProgram() {
    TMainForm form;
    new TMainExtras(&form);
    QVERIFY(ShowAndActivate(form));
    auto* drill = form.findChild<TDrillMode*>();
    QVERIFY(drill != nullptr);
    drill->StartTask(*drill::FindBankTask("lines-strip"));
    QTRY_VERIFY(!form.Building() && form.PassCount() > 0);
    const auto countShown = [&form](std::uint32_t word) {
      const QImage image = form.PaintBox->grab().toImage();
      int n = 0;
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == word;
      }
      return n;
    };
    // A wrong condition rings its counterexample on the picture ...
    form.LogEdit->setPlainText(QStringLiteral("y>=-2"));
    form.GoBtnClick();
    QVERIFY(Judged(*drill));
    QTRY_VERIFY(!form.Building());
    QVERIFY(drill->LastVerdict() && drill->LastVerdict()->kind == drill::Verdict::Kind::Wrong);
    const std::uint32_t ring = core::kDrillMark & 0xFFFFFF;
    QVERIFY(countShown(ring) > 0);
    auto* mode = form.findChild<TExamMode*>(QStringLiteral("ExamMode"));
    mode->Action()->trigger();
    TExamWindow* window = mode->Window();
    QVERIFY(window->Posed());
    // ... but never over the exam's map, which speaks of the program, not of the condition.
    QCOMPARE(countShown(ring), 0);
    QVERIFY(window->Editor->toPlainText().contains(QStringLiteral("if y>=-2 then")));
    QVERIFY(window->AnswerView->isVisible());
    QVERIFY(window->AnswerView->rowCount() > 0);
    QCOMPARE(window->AnswerView->columnCount(), 5);  // letter, two conditions, output, correct

    // The map keeps the outputs to itself until the table is checked or shown: no pixel in the
    // colour of 'принадлежит' or of nothing written; the letters stay.
    QCOMPARE(&form.PaintBox->ShownPicture(), &mode->Map());
    QVERIFY(window->OutputsHidden());
    QCOMPARE(countShown(exam::kMapColours[0]), 0);
    // The coordinate line keeps the secret too, and tells it once the map shows it.
    auto* coords = form.findChild<TPointerCoords*>();
    QCOMPARE(coords->TextAt(QPoint(100, 110)), QStringLiteral("x = 0  y = −0,5"));
    QVERIFY2(window->MapLabel->text().contains(QStringLiteral("«Проверить таблицу»")),
             qPrintable(window->MapLabel->text()));
    window->CheckTableBtn->click();
    QVERIFY(!window->OutputsHidden());
    QVERIFY(countShown(exam::kMapColours[0]) > 100);
    QCOMPARE(coords->TextAt(QPoint(100, 110)),
             QStringLiteral("x = 0  y = −0,5   Программа выведет 'принадлежит'"));
    // The map closed, the picture and its ring are back.
    mode->Action()->trigger();
    QTRY_VERIFY(countShown(ring) > 0);
  }

  // The main window's language reaches the exam window: the task's program in Python, its table
  // headed by Python's conditions, a fault in Python's words; in C++ likewise, and back in Pascal.
  void taskProgramInTheChosenLanguage() {
    TMainForm form;
    new TMainExtras(&form);
    QVERIFY(ShowAndActivate(form));
    auto* drill = form.findChild<TDrillMode*>();
    drill->StartTask(*drill::FindBankTask("lines-strip"));
    QTRY_VERIFY(!form.Building() && form.PassCount() > 0);
    auto* mode = form.findChild<TExamMode*>(QStringLiteral("ExamMode"));
    mode->Action()->trigger();
    TExamWindow* window = mode->Window();
    auto* combo = form.findChild<QComboBox*>(QStringLiteral("LanguageCombo"));
    combo->setCurrentIndex(1);  // Python, with the window open
    QTRY_VERIFY(!form.Building());
    const QString python = window->Editor->toPlainText();
    QVERIFY2(
        python.startsWith(QStringLiteral("x, y = map(float, input().split())\nif (y <= 1):\n")),
        qPrintable(python));
    QCOMPARE(window->FaultLabel->text(), QStringLiteral("Программа компилируется: условий 2."));
    // The posed table's heading quotes the Python condition; shown, the program's table too.
    QCOMPARE(window->AnswerView->horizontalHeaderItem(2)->text(),
             QStringLiteral("Условие 2\n((y >= (-2)))"));
    window->ShowTableBtn->click();
    QCOMPARE(window->TableView->horizontalHeaderItem(2)->text(),
             QStringLiteral("Условие 2\n((y >= (-2)))"));
    // The map, shown with the table, paints what CPython prints: 'принадлежит' in the strip.
    const QImage shown = form.PaintBox->grab().toImage();
    int belongs = 0;
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x)
        belongs += (shown.pixel(x, y) & 0xFFFFFF) == exam::kMapColours[0];
    }
    QVERIFY(belongs > 100);
    // A point run as CPython runs the program: above the strip it prints nothing.
    window->PointX->setText(QStringLiteral("0"));
    window->PointY->setText(QStringLiteral("5"));
    window->PointBtn->click();
    QVERIFY2(window->PointLabel->text().contains(QStringLiteral(
                 "верно: программа ничего не выведет, а точка не принадлежит области")),
             qPrintable(window->PointLabel->text()));
    // Judged region by region: A, above the strip, gets no answer at all.
    window->JudgeBtn->click();
    QCOMPARE(QTextDocumentFragment::fromHtml(window->JudgeLabel->text()).toPlainText(),
             QStringLiteral("Программа неверна.\n• область A: программа ничего не выводит"));
    // Faults in Python's terms, at their place.
    const struct {
      QString from, to, says;
    } faults[] = {
        {QStringLiteral("if (y <= 1):"), QStringLiteral("if (y <= 1)"),
         QStringLiteral("Строка 2, позиция 12: после условия if ставят двоеточие")},
        {QStringLiteral("(y <= 1)"), QStringLiteral("(y <= 1 && x > 0)"),
         QStringLiteral("Строка 2, позиция 13: в Python вместо && пишут and")},
    };
    for (const auto& fault : faults) {
      window->Editor->setPlainText(QString(python).replace(fault.from, fault.to));
      window->Recompile();
      QCOMPARE(QTextDocumentFragment::fromHtml(window->FaultLabel->text()).toPlainText(),
               fault.says);
    }
    // C++ with the window open: the task's question again, in C++; Pascal's as before.
    combo->setCurrentIndex(2);
    QTRY_VERIFY(!form.Building());
    QVERIFY2(window->Editor->toPlainText().contains(QStringLiteral("cout <<")),
             qPrintable(window->Editor->toPlainText()));
    QCOMPARE(window->FaultLabel->text(), QStringLiteral("Программа компилируется: условий 2."));
    QVERIFY(window->Posed());
    combo->setCurrentIndex(0);
    QTRY_VERIFY(!form.Building());
    QVERIFY(window->Editor->toPlainText().contains(QStringLiteral("if y>=-2 then")));
  }

  // No task, the main window's condition in Python, then in C++: the start program comes in that
  // language, the table judges each region against the condition as that language reads it, and
  // so does the point checked.
  void freeModeReadsTheConditionInItsLanguage() {
    TMainForm form;
    new TMainExtras(&form);
    QVERIFY(ShowAndActivate(form));
    auto* combo = form.findChild<QComboBox*>(QStringLiteral("LanguageCombo"));
    combo->setCurrentIndex(1);
    QTRY_VERIFY(!form.Building());
    form.FuncMemo->setPlainText(QStringLiteral("y=2-x*x\ny=x\nx=0.5-y"));
    // a chain of comparisons: Python's own, no Pascal
    form.LogEdit->setPlainText(QStringLiteral("x <= y <= 2 - x*x and x < 0.5 - y"));
    form.GoBtnClick();
    QTRY_VERIFY(!form.Building() && form.PassCount() > 0);
    auto* mode = form.findChild<TExamMode*>(QStringLiteral("ExamMode"));
    mode->Action()->trigger();
    TExamWindow* window = mode->Window();

    struct Step {
      int language;
      QString condition;  // empty: as built above
      QString programSays;
    };
    const Step steps[] = {
        {1, {}, QStringLiteral("x, y = map(float, input().split())")},
        // `and` below the comparisons: C++'s, no Pascal
        {2, QStringLiteral("y >= x and y <= 2 - x*x and x < 0.5 - y"), QStringLiteral("cout <<")},
    };
    for (const Step& step : steps) {
      if (!step.condition.isEmpty()) {
        form.LogEdit->setPlainText(step.condition);
        combo->setCurrentIndex(step.language);
        QTRY_VERIFY(!form.Building());
        form.GoBtnClick();
        QTRY_VERIFY(!form.Building());
      }
      const QString program = window->Editor->toPlainText();
      QVERIFY2(program.contains(step.programSays), qPrintable(program));
      QCOMPARE(window->FaultLabel->text(), QStringLiteral("Программа компилируется: условий 3."));
      // The last column judges each region: where the start program writes nothing, «нет».
      const int columns = window->TableView->columnCount();
      QCOMPARE(columns, 6);
      QCOMPARE(window->TableView->horizontalHeaderItem(columns - 1)->text(),
               QStringLiteral("Обрабатывается\nверно"));
      QStringList judged;
      for (int r = 0; r < window->TableView->rowCount(); ++r) {
        const QString output = window->TableView->item(r, columns - 2)->text();
        const QString right = window->TableView->item(r, columns - 1)->text();
        QCOMPARE(right, output == QStringLiteral("ничего не выводит") ? QStringLiteral("нет")
                                                                      : QStringLiteral("да"));
        judged << right;
      }
      QVERIFY(judged.contains(QStringLiteral("да")) && judged.contains(QStringLiteral("нет")));
      // A point, against the condition as the language reads it.
      window->PointX->setText(QStringLiteral("0"));
      window->PointY->setText(QStringLiteral("3"));
      window->PointBtn->click();
      QVERIFY2(window->PointLabel->text().contains(QStringLiteral(
                   "Программа в редакторе: верно: программа ничего не выведет, а точка не "
                   "принадлежит области")),
               qPrintable(window->PointLabel->text()));
      window->JudgeBtn->click();
      QVERIFY(VerdictShown(*window));
      QVERIFY2(QTextDocumentFragment::fromHtml(window->JudgeLabel->text())
                   .toPlainText()
                   .startsWith(QStringLiteral("Программа неверна.\n• область ")),
               qPrintable(window->JudgeLabel->text()));
    }

    // A condition the language does not read: the point has nothing to be judged against.
    form.LogEdit->setPlainText(QStringLiteral("x^2 + y^2 <= 4"));  // ^ on doubles: no C++
    form.GoBtnClick();
    QTRY_VERIFY(!form.Building());
    window->PointX->setText(QStringLiteral("0"));
    window->PointY->setText(QStringLiteral("3"));
    window->PointBtn->click();
    QVERIFY2(window->PointLabel->text().startsWith(
                 QStringLiteral("условие в главном окне не читается как C++: ")),
             qPrintable(window->PointLabel->text()));
  }

  // A task without a program of its own opens the exam window with an empty editor and says so,
  // never with the program or the point of the task before it.
  void taskWithoutProgramStartsEmptyAndForgetsThePoint() {
    TMainForm form;
    TExamWindow* window = ExamOnBankTask(form);
    QVERIFY(window != nullptr);
    auto* drill = form.findChild<TDrillMode*>();
    QVERIFY(!window->Editor->toPlainText().isEmpty());
    window->PointX->setText(QStringLiteral("3"));
    window->PointY->setText(QStringLiteral("1"));
    drill::Task own;
    own.id = "teachers-own";
    own.title = QStringLiteral("Своя").toStdString();
    own.funcs = {"y=1", "y=-1"};
    own.range = 3;
    own.answer = "(y<=1)and(y>=-1)";
    drill->StartTask(own);
    QTRY_VERIFY(!form.Building());
    QTRY_VERIFY(window->Editor->toPlainText().isEmpty());
    QVERIFY(!window->Posed());
    QCOMPARE(window->FaultLabel->text(), QStringLiteral("У этой задачи нет программы: напишите свою"));
    // The point typed for the task before is gone with it.
    QVERIFY(window->PointX->text().isEmpty() && window->PointY->text().isEmpty());
    // What the student then writes is compiled as any program.
    window->Editor->setPlainText(QStringLiteral("if y<=1 then write('принадлежит')"));
    window->Recompile();
    QVERIFY2(window->FaultLabel->text().startsWith(QStringLiteral("Программа компилируется")),
             qPrintable(window->FaultLabel->text()));
  }

  // A teacher's task from a file gets its program written from the editor into that file: read
  // again, the task poses it; a file gone meanwhile gets a box, and a bank task offers no saving.
  void teachersProgramSavedIntoItsFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::filesystem::path file = dir.filePath(QStringLiteral("own.json")).toStdString();
    std::ofstream(file) << R"json({"version": 1, "id": "teachers-own", "title": "Своя", "text": "",
      "funcs": ["y=1", "y=-1"], "range": 3, "answer": "(y<=1)and(y>=-1)"})json";
    TMainForm form;
    TExamWindow* window = ExamOnBankTask(form);
    QVERIFY(window != nullptr);
    auto* drill = form.findChild<TDrillMode*>();
    QVERIFY(!window->SaveProgramBtn->isVisible());
    drill->StartTask(drill::LoadTaskFile(file).front());
    QTRY_VERIFY(window->SaveProgramBtn->isVisible());
    const QString program = QStringLiteral("if (y<=1) and (y>=-1) then write('принадлежит')");
    window->Editor->setPlainText(program);
    window->SaveProgramBtn->click();
    QCOMPARE(window->SaveLabel->text(), QStringLiteral("Сохранено в «own.json»"));
    QCOMPARE(QString::fromStdString(core::PosedExam(drill::LoadTaskFile(file).front()).program),
             program);

    std::filesystem::remove(file);
    guard_.Allow(QStringLiteral("ExamSaveError"));
    QString shown;
    QTimer::singleShot(0, [&shown] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box != nullptr);
      shown = box->text();
      box->accept();
    });
    QVERIFY(!window->SaveProgram());
    QCOMPARE(shown, QStringLiteral("Файл «own.json»: не удаётся открыть для чтения."));
    QVERIFY(!std::filesystem::exists(file));
  }

  // The student edits the task's program: the question stays about the program as the task gives
  // it (the table shown, its check and its caption), the fix is judged on its own, a misspelt
  // output is named, and the rows under the verdicts stay where they are.
  void editedProgramKeepsTheQuestionApart() {
    TExamWindow window(nullptr);
    const std::vector<std::string> lines{"y=x+1", "y=-x+2", "y=x*x-1"};
    window.SetTask(lines, 5, "(y<=x+1) and (y<=-x+2) and (y>=x*x-1)");
    const QString posed = QStringLiteral(
        "var x,y: real;\nbegin\n  readln(x,y);\n  if y<=x+1 then\n    if y<=-x+2 then\n"
        "      if y>=x*x-1 then\n        write('принадлежит')\n      else\n"
        "        write('не принадлежит')\nend.\n");
    window.PoseProgram(posed);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int pointRow = window.PointX->mapTo(&window, QPoint()).y();
    // The point check names the program it ran: the task's here, the student's edit below.
    window.PointX->setText(QStringLiteral("0"));
    window.PointY->setText(QStringLiteral("-3"));
    window.CheckProposedPoint();
    QVERIFY2(window.PointLabel->text().contains(QStringLiteral(">Программа задания: ")),
             qPrintable(window.PointLabel->text()));

    QString edited = posed;
    edited.replace(QStringLiteral("write('не принадлежит')"), QStringLiteral("write('не приналежит')"));
    window.Editor->setPlainText(edited);
    window.Recompile();
    QVERIFY(window.CurrentProgram() != nullptr);

    // Shown, the table is the task program's, and it says so.
    window.ShowTableBtn->click();
    const exam::Table& table = window.PosedTable();
    for (int r = 0; r < window.TableView->rowCount(); ++r) {
      const std::string& output = table.rows[static_cast<std::size_t>(r)].output;
      QCOMPARE(window.TableView->item(r, 4)->text(),
               output == "—" ? QStringLiteral("ничего не выводит") : QString::fromStdString(output));
    }
    QCOMPARE(window.TableCaption->text(),
             QStringLiteral("Таблица программы задания (не вашей исправленной программы):"));
    QVERIFY(window.AnswerCaption->text().contains(QStringLiteral("до исправления")));
    QVERIFY(window.MapLabel->text().contains(QStringLiteral("в редакторе")));
    // Filled as shown, the table checks all right.
    for (int r = 0; r < window.AnswerView->rowCount(); ++r) {
      for (int c = 1; c < window.AnswerView->columnCount(); ++c) {
        window.AnswerCell(r, c)->setCurrentText(window.TableView->item(r, c)->text());
      }
    }
    window.CheckTableBtn->click();
    QVERIFY2(window.TableScoreLabel->text().contains(QStringLiteral("Всё верно")),
             qPrintable(window.TableScoreLabel->text()));

    // The fix is judged on its own, and its misspelt output is named.
    window.JudgeWholeProgram();
    QVERIFY(VerdictShown(window));
    QVERIFY2(window.JudgeLabel->text().contains(
                 QStringLiteral("программа выводит 'не приналежит' — в тексте ошибка")),
             qPrintable(window.JudgeLabel->text()));
    window.PointX->setText(QStringLiteral("0"));
    window.PointY->setText(QStringLiteral("-3"));
    window.CheckProposedPoint();
    QVERIFY2(window.PointLabel->text().contains(QStringLiteral("в тексте ошибка")),
             qPrintable(window.PointLabel->text()));
    QVERIFY2(window.PointLabel->text().contains(QStringLiteral(">Ваша исправленная программа: ")),
             qPrintable(window.PointLabel->text()));
    window.Editor->setPlainText(QStringLiteral("var x,y: real;\nbegin\n  readln(x,y);\n  if y<=x+1 and y>0 then write('принадлежит')\nend."));
    window.Recompile();
    QApplication::processEvents();
    QCOMPARE(window.PointX->mapTo(&window, QPoint()).y(), pointRow);
  }

  // A judgement that takes long: «Проверяю…» while the window stays live; only the newest
  // judgement's verdict is shown, an edit makes the one under way stale, and the window may go
  // while it judges.
  void aSlowJudgementSaysCheckingAndOnlyTheNewestIsShown() {
    // Every judgement waits at the gate until the test lets one through.
    auto gate = std::make_shared<QSemaphore>();
    const TExamWindow::TJudge slow =
        [gate](const exam::Program& program, const pascal::CompiledExpression& target,
               const exam::RegionMap& regions, const std::vector<std::string>& lines) {
          gate->acquire();
          return exam::JudgeProgram(program, target, regions, lines);
        };
    QThreadPool::globalInstance()->setMaxThreadCount(
        std::max(4, QThreadPool::globalInstance()->maxThreadCount()));
    const auto settle = [] {
      QThreadPool::globalInstance()->waitForDone();
      QTest::qWait(50);
    };

    auto* form = new TMainForm;
    TExamMode* mode =
        OpenExam(*form, "y=x+1\ny=-x+2\ny=x*x-1", "(y<=x+1) and (y<=-x+2) and (y>=x*x-1)");
    QVERIFY(mode != nullptr);
    TExamWindow* window = mode->Window();
    window->SetJudge(slow);
    const QSignalSpy judged(window, &TExamWindow::Judged);

    window->JudgeBtn->click();
    QVERIFY(window->Judging());
    QTRY_COMPARE(window->JudgeLabel->text(), QStringLiteral("Проверяю…"));
    // Live: no wait cursor, no modal box, and the point's field takes typing.
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QTest::keyClicks(window->PointX, QStringLiteral("0,5"));
    QCOMPARE(window->PointX->text(), QStringLiteral("0,5"));

    // Asked again before the first is done: whichever ends first, one verdict is shown.
    window->JudgeBtn->click();
    gate->release(2);
    QTRY_COMPARE(judged.count(), 1);
    settle();
    QCOMPARE(judged.count(), 1);
    QVERIFY(!window->Judging());
    QVERIFY2(window->JudgeLabel->text().contains(QStringLiteral("Программа неверна")),
             qPrintable(window->JudgeLabel->text()));

    // Typed into while it judges: that verdict would speak of the text before.
    window->JudgeBtn->click();
    QTest::keyClicks(window->Editor, QStringLiteral(" "));
    QVERIFY(!window->Judging());
    gate->release();
    settle();
    QCOMPARE(judged.count(), 1);
    QCOMPARE(window->JudgeLabel->text(), QString());

    // The main window (and the exam window with it) gone while a judgement runs.
    window->JudgeBtn->click();
    QVERIFY(window->Judging());
    delete form;
    gate->release();
    settle();
  }

  // A program that leaves out a circle with no decimal point on it: the verdict names an exact
  // point of the circle as the drill writes it, never in Pascal's notation.
  void anIrrationalCounterexampleIsWrittenAsTheDrillWritesIt() {
    TExamWindow window(nullptr);
    window.SetTask({"y=sqrt(3-x*x)", "y=-sqrt(3-x*x)"}, 3, "x*x+y*y<=3");
    window.Editor->setPlainText(QStringLiteral(
        "var x,y: real;\nbegin\n  readln(x,y);\n  if x*x+y*y<3 then write('принадлежит')\n"
        "  else write('не принадлежит')\nend.\n"));
    window.Recompile();
    window.JudgeWholeProgram();
    QVERIFY(VerdictShown(window));
    const QString said = window.JudgeLabel->text();
    QVERIFY2(said.contains(QStringLiteral("√3 ≈ 1,73")), qPrintable(said));
    QVERIFY2(!said.contains(QStringLiteral("sqrt")), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("а точка принадлежит области")), qPrintable(said));
  }

  // After the check the first wrong cell is in view, however far down the table it is; the
  // output "nothing written" is offered in the legend's words.
  void firstWrongCellIsScrolledIntoView() {
    TExamWindow window(nullptr);
    window.SetTask({"y=x+1", "y=-x+2", "y=x*x-1"}, 5, "(y<=x+1) and (y<=-x+2) and (y>=x*x-1)");
    window.show();
    window.PoseProgram(QStringLiteral(
        "var x,y: real;\nbegin\n  readln(x,y);\n  if y<=x+1 then\n    if y<=-x+2 then\n"
        "      if y>=x*x-1 then\n        write('принадлежит')\n      else\n"
        "        write('не принадлежит')\nend.\n"));
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const exam::Table& table = window.PosedTable();
    const int last = window.AnswerView->rowCount() - 1;
    QVERIFY(last > 3);
    const int out = static_cast<int>(table.rows.back().cells.size()) + 1;
    // Nothing written is offered in the legend's words, never as a bare dash.
    QVERIFY(window.AnswerCell(0, out)->findText(QStringLiteral("ничего не выводит")) >= 0);
    QCOMPARE(window.AnswerCell(0, out)->findText(QStringLiteral("—")), -1);
    for (int r = 0; r <= last; ++r) {
      for (int c = 1; c < window.AnswerView->columnCount(); ++c)
        window.AnswerCell(r, c)->setCurrentText(window.TableView->item(r, c)->text());
    }
    // One wrong choice in the last row, the table scrolled to its top in a short room.
    const bool inside = table.rows.back().output == "принадлежит";
    window.AnswerCell(last, out)->setCurrentText(inside ? "не принадлежит" : "принадлежит");
    window.AnswerView->setFixedHeight(window.AnswerView->horizontalHeader()->height() +
                                      2 * window.AnswerView->rowHeight(0));
    window.AnswerView->scrollToTop();
    QApplication::processEvents();
    const QRect viewport = window.AnswerView->viewport()->rect();
    QVERIFY(!viewport.contains(window.AnswerView->visualItemRect(window.AnswerView->item(last, out))));
    window.CheckTableBtn->click();
    QApplication::processEvents();
    QVERIFY(viewport.contains(window.AnswerView->visualItemRect(window.AnswerView->item(last, out))));
  }

  // The exam window's first place: on the screen whole, title bar included, and never over the
  // picture (the map), at the schools' 1024×768 as on wider screens; beside the main window when
  // there is room.
  void examWindowFitsBesideTheMap() {
    struct Case {
      const char* name;
      QRect screen, form, picture;
      bool beside;  // room right of the main window
    };
    // The main window as it opens centred: 632×474, its picture 200×200 at (74, 228) within it.
    const auto form = [](int x, int y) { return QRect(x, y, 632, 474); };
    const auto picture = [](int x, int y) { return QRect(x + 74, y + 228, 200, 200); };
    const Case cases[] = {
        {"1024x768", QRect(0, 0, 1024, 768), form(196, 147), picture(196, 147), false},
        {"1366x768", QRect(0, 0, 1366, 768), form(367, 147), picture(367, 147), false},
        {"1920x1080", QRect(0, 0, 1920, 1080), form(644, 303), picture(644, 303), true},
        {"800x600", QRect(0, 0, 800, 600), form(84, 63), picture(84, 63), false},
        {"panel on top", QRect(0, 40, 1024, 728), form(196, 167), picture(196, 167), false},
    };
    const int frameTop = 32;
    for (const Case& c : cases) {
      const TExamPlacement place =
          PlaceExamWindow(c.screen, c.form, c.picture, QSize(620, 720), QSize(440, 500), frameTop);
      const QRect frame(place.frame, place.size + QSize(0, frameTop));
      const QRect picture = c.picture.translated(-place.formShift, 0);
      QVERIFY2(c.screen.contains(frame), c.name);
      QVERIFY2(!frame.intersects(picture), c.name);
      QVERIFY2(c.screen.contains(c.form.translated(-place.formShift, 0)), c.name);
      QVERIFY2(place.formShift >= 0, c.name);
      QCOMPARE(place.frame.x() == c.form.right() + 9, c.beside);
      if (c.beside) QCOMPARE(place.formShift, 0);
    }
  }

 private:
  ModalGuard guard_;
};

}  // namespace oblast::test

OBLAST_UI_TEST_MAIN(oblast::test::ExamModeTest)
#include "test_exam_mode.moc"
