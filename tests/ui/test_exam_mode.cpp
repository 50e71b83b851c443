// The exam's program in the window: the map in place of the picture, the editor's fault, the
// table and its copies, the proposed point, the whole program judged.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QtTest>

#include "exam/table.h"
#include "form_helpers.h"
#include "ui/exam_mode.h"
#include "ui/main_extras.h"
#include "ui_fixture.h"

namespace oblast::test {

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
    new TMainExtras(&form);
    QVERIFY(ShowAndActivate(form));
    form.FuncMemo->setPlainText(QStringLiteral("y=x+1\ny=-x+2\ny=x*x-1"));
    form.LogEdit->setPlainText(QStringLiteral("(y<=x+1) and (y<=-x+2) and (y>=x*x-1)"));
    form.GoBtnClick();
    QTRY_VERIFY(!form.Building() && form.PassCount() > 0);

    auto* mode = form.findChild<TExamMode*>(QStringLiteral("ExamMode"));
    QVERIFY(mode != nullptr);
    mode->Action()->trigger();
    QVERIFY(mode->Active());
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
    QVERIFY2(window->JudgeLabel->text().contains(QStringLiteral("Программа верна")),
             qPrintable(window->JudgeLabel->text()));

    // Closing the window shows the built picture again.
    window->close();
    QVERIFY(!mode->Active());
    QCOMPARE(&form.PaintBox->ShownPicture(), &form.State().PicBmp);
  }

 private:
  ModalGuard guard_;
};

}  // namespace oblast::test

OBLAST_UI_TEST_MAIN(oblast::test::ExamModeTest)
#include "test_exam_mode.moc"
