// The drill in the window: a task from the chooser, a wrong condition (verdict in words, tints,
// the marked point), the right one, the answer after a wrong attempt, and back to free mode.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QSemaphore>
#include <QThreadPool>
#include <cmath>
#include <map>
#include <memory>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTimer>
#include <QtTest>

#include "drill/task.h"
#include "drill_helpers.h"
#include "form_helpers.h"
#include "ui/comforts/settings_keeper.h"
#include "ui/drill/class_sheet_dialog.h"
#include "ui/drill/drill_chooser.h"
#include "ui/drill/drill_mode.h"
#include "ui/drill/task_panel.h"
#include "ui/main_extras.h"
#include "ui_fixture.h"

namespace oblast::test {

class DrillTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { guard_.Start(); }
  void cleanup() {
    guard_.Stop();
    QVERIFY2(guard_.Unexpected().isEmpty(), qPrintable(guard_.Unexpected().join("; ")));
  }

  void chooserStartsATaskAndEveryBuildIsJudged() {
    TMainForm form;
    auto* extras = new TMainExtras(&form);
    QVERIFY(ShowAndActivate(form));
    auto* drill = extras->findChild<TDrillMode*>(QStringLiteral("DrillMode"));
    QVERIFY(drill != nullptr);
    QCOMPARE(drill->ChooseAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
    QVERIFY(!drill->AnswerAction()->isEnabled());

    // The chooser: pick the circle and start it.
    guard_.Allow(QStringLiteral("DrillChooser"));
    QTimer::singleShot(0, [] {
      auto* chooser = qobject_cast<TDrillChooser*>(QApplication::activeModalWidget());
      QVERIFY(chooser != nullptr);
      const auto items = chooser->List()->findItems(QStringLiteral("Круг"), Qt::MatchExactly);
      QCOMPARE(items.size(), 1);
      chooser->List()->setCurrentItem(items[0]);
      QVERIFY(chooser->Statement()->text().startsWith(QStringLiteral("Круг\n\n")));
      QVERIFY(!chooser->Preview()->pixmap().isNull());
      chooser->findChild<QPushButton*>(QStringLiteral("DrillStart"))->click();
    });
    drill->ChooseAction()->trigger();
    QVERIFY(Judged(*drill));
    QVERIFY(drill->Current().has_value());
    QCOMPARE(form.FuncMemo->toPlainText(), QStringLiteral("y=sqrt(9-x*x)\ny=-sqrt(9-x*x)"));
    QCOMPARE(form.LogEdit->toPlainText(), QString());
    QCOMPARE(form.ScaleBar->value(), -1);  // range 4
    TStatusStrip* strip = extras->Strip();
    QCOMPARE(strip->Message(TStatusStrip::TSlot::Drill),
             QStringLiteral("Запишите условие и нажмите «Построить»"));
    // Range 4 at 200 pixels: 25 pixels a unit, the origin at 100. The region is hatched: some
    // pixel of a hatch line inside the circle shows the hatch colour.
    bool hatched = false;
    for (int j = 110; j < 130; ++j) {
      if (ShownWord(form, j, 80) == (core::kDrillHatch & 0xFFFFFF)) hatched = true;
    }
    QVERIFY(hatched);

    // A wrong condition: the upper half only. The verdict names a point of the lower half, the
    // lower half is tinted as missing, and the point is marked.
    form.LogEdit->setPlainText(QStringLiteral("(x*x+y*y<=9)and(y>=0)"));
    form.GoBtnClick();
    QVERIFY(Judged(*drill));
    const QString wrong = strip->Message(TStatusStrip::TSlot::Drill);
    QVERIFY2(wrong.startsWith(QStringLiteral("Неверно: точка (")), qPrintable(wrong));
    QVERIFY2(wrong.contains(QStringLiteral(
                 ") принадлежит области, а условие её не включает (ответ задачи: принадлежит; "
                 "ваше условие: не принадлежит; программа с вашим условием при вводе ")),
             qPrintable(wrong));
    QCOMPARE(strip->Shown(), TStatusStrip::TSlot::Drill);
    const auto& verdict = drill->LastVerdict();
    QVERIFY(verdict && verdict->kind == drill::Verdict::Kind::Wrong);
    QVERIFY(verdict->examples[0].y < 0);
    const QColor missing = QColor::fromRgb(ShownWord(form, 100 + 37, 100 + 37));
    QVERIFY2(missing.red() > missing.blue() + 60, qPrintable(missing.name()));
    const int markX = 100 + static_cast<int>(verdict->examples[0].x * 25);
    const int markY = 100 - static_cast<int>(verdict->examples[0].y * 25);
    bool marked = false;
    for (int d = -6; d <= 6; ++d) {
      if (ShownWord(form, markX + d, markY) == (core::kDrillMark & 0xFFFFFF)) marked = true;
    }
    QVERIFY(marked);
    QVERIFY(drill->AnswerAction()->isEnabled());

    // An extra strip outside the circle is tinted in the other colour.
    form.LogEdit->setPlainText(QStringLiteral("(x*x+y*y<=9)or(x>=3.5)"));
    form.GoBtnClick();
    QVERIFY(Judged(*drill));
    // (looked at away from the marked point and its caption)
    const int away = drill->LastVerdict()->examples[0].y > 0 ? 160 : 40;
    const QColor extra = QColor::fromRgb(ShownWord(form, 100 + 95, away));
    QVERIFY2(extra.blue() > extra.red() + 60, qPrintable(extra.name()));

    // The right answer in other words.
    form.LogEdit->setPlainText(QStringLiteral("sqr(y)+sqr(x)<=9"));
    form.GoBtnClick();
    QVERIFY(Judged(*drill));
    QCOMPARE(strip->Message(TStatusStrip::TSlot::Drill), QStringLiteral("Верно!"));
    QCOMPARE(ShownWord(form, 100 + 37, 100 + 37) == (core::kDrillMark & 0xFFFFFF), false);

    // The answer, after the wrong attempts; a click on the strip puts it into the field.
    drill->AnswerAction()->trigger();
    QVERIFY(
        strip->Message(TStatusStrip::TSlot::Drill).startsWith(QStringLiteral("Ответ: x*x+y*y<=9")));
    QTest::mouseClick(strip, Qt::LeftButton);
    QCOMPARE(form.LogEdit->toPlainText(), QStringLiteral("x*x+y*y<=9"));

    // Leaving: no verdict, no hatching, Builds are free again.
    drill->LeaveAction()->trigger();
    QVERIFY(!drill->Current().has_value());
    QCOMPARE(strip->Message(TStatusStrip::TSlot::Drill), QString());
    form.LogEdit->clear();
    form.GoBtnClick();
    QCOMPARE(ShownWord(form, 120, 80), plot::kWhite);
    QCOMPARE(strip->Message(TStatusStrip::TSlot::Drill), QString());
  }

  void chooserOpensTaskFilesAndNamesTheirFaults() {
    const QString dir =
        QDir::tempPath() +
        QStringLiteral("/oblast-drill-ui-%1").arg(QCoreApplication::applicationPid());
    QDir().mkpath(dir);
    QFile good(dir + QStringLiteral("/good.json"));
    QVERIFY(good.open(QIODevice::WriteOnly));
    good.write(
        R"({"version":1,"id":"mine","title":"Моя задача","text":"Т","funcs":["y=1"],"answer":"y<=1"})");
    good.close();
    QFile bad(dir + QStringLiteral("/bad.json"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("{\"version\":1,\n\"id\":}");
    bad.close();

    TDrillChooser chooser(nullptr, false, false);
    QVERIFY(chooser.OpenFile(good.fileName()));
    QCOMPARE(chooser.List()->currentItem()->text(), QStringLiteral("Моя задача"));
    QCOMPARE(chooser.ChosenTask()->id, std::string("mine"));

    guard_.Allow(QStringLiteral("DrillFileError"));
    QString shown;
    QTimer::singleShot(0, [&shown] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box != nullptr);
      shown = box->text();
      box->accept();
    });
    QVERIFY(!chooser.OpenFile(bad.fileName()));
    QCOMPARE(shown, QStringLiteral("Файл «bad.json», строка 2, столбец 6: неверная запись JSON: "
                                   "пропущена или лишняя запятая, кавычка, двоеточие или скобка."));

    // A fault in the exam's part keeps the file closed too.
    QFile badExam(dir + QStringLiteral("/exam.json"));
    QVERIFY(badExam.open(QIODevice::WriteOnly));
    badExam.write(
        R"({"version":1,"id":"mine","title":"Т","text":"","funcs":["y=1"],"answer":"y<=1",)"
        R"("exam":{"letters":[{"letter":"A","x":0}]}})");
    badExam.close();
    QTimer::singleShot(0, [&shown] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box != nullptr);
      shown = box->text();
      box->accept();
    });
    const int before = chooser.List()->count();
    QVERIFY(!chooser.OpenFile(badExam.fileName()));
    QCOMPARE(shown, QStringLiteral("Файл «exam.json», задача «mine», поле «exam.letters», место 1: "
                                   "нет поля «y» (координата)."));
    QCOMPARE(chooser.List()->count(), before);

    // A file that reads but would mislead opens, and says what to mend at once.
    QFile faulty(dir + QStringLiteral("/faulty.json"));
    QVERIFY(faulty.open(QIODevice::WriteOnly));
    faulty.write(
        R"json({"version":1,"id":"root","title":"Корень","text":"","funcs":["y=2x","y=2"],)json"
        R"json("range":3,"answer":"(y>=sqrt(x))and(y<=2)"})json");
    faulty.close();
    guard_.Allow(QStringLiteral("DrillFileCheck"));
    QString said;
    QTimer::singleShot(0, [&shown, &said] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box != nullptr);
      QCOMPARE(box->objectName(), QStringLiteral("DrillFileCheck"));
      shown = box->text();
      said = box->informativeText();
      box->accept();
    });
    QVERIFY(chooser.OpenFile(faulty.fileName()));
    QCOMPARE(shown, QStringLiteral("Файл «faulty.json» открыт, но в нём стоит исправить:"));
    QVERIFY2(said.startsWith(QStringLiteral("Задача «root», поле «funcs», строка 1 («y=2x»)")),
             qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("\n\nЗадача «root», поле «answer»: программа с ответом "
                                          "в точке (−1; 0) остановится с ошибкой")),
             qPrintable(said));
    QCOMPARE(chooser.ChosenTask()->id, std::string("root"));
    QDir(dir).removeRecursively();
  }

  // A file opened in the chooser is listed by every chooser after it (the window started again
  // reads the same settings) until «Убрать из списка»; a remembered file that no longer opens is
  // said under the list and forgotten, and no box stands in the way.
  void chooserRemembersOpenedFilesUntilRemoved() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto write = [&dir](const char* name, const char* text) {
      QFile file(dir.filePath(QString::fromUtf8(name)));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(text);
    };
    write("kept.json", R"({"version":1,"tasks":[
      {"id":"one","title":"Первая своя","text":"","funcs":["y=1"],"answer":"y<=1"},
      {"id":"two","title":"Вторая своя","text":"","funcs":["y=2"],"answer":"y<=2"}]})");
    write("gone.json",
          R"({"version":1,"id":"g","title":"Пропавшая","text":"","funcs":[],"answer":"y<=1"})");
    const auto titles = [](const TDrillChooser& chooser) {
      QStringList all;
      for (int row = 0; row < chooser.List()->count(); ++row) {
        all << chooser.List()->item(row)->text();
      }
      return all;
    };
    const int bank = static_cast<int>(drill::Bank().size());
    {
      TDrillChooser chooser(nullptr, false, false);
      QVERIFY(chooser.OpenFile(dir.filePath(QStringLiteral("kept.json"))));
      QVERIFY(chooser.OpenFile(dir.filePath(QStringLiteral("gone.json"))));
      QVERIFY(chooser.OpenFile(dir.filePath(QStringLiteral("kept.json"))));  // once in the list
      QCOMPARE(titles(chooser).mid(bank),
               QStringList({"Пропавшая", "Первая своя", "Вторая своя"}));
      chooser.List()->setCurrentRow(0);
      QVERIFY(!chooser.findChild<QPushButton*>(QStringLiteral("DrillForgetFile"))->isEnabled());
    }
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("gone.json"))));
    {
      TDrillChooser chooser(nullptr, false, false);
      QCOMPARE(titles(chooser).mid(bank), QStringList({"Первая своя", "Вторая своя"}));
      QVERIFY(chooser.FilesNote()->isVisibleTo(&chooser));
      QCOMPARE(chooser.FilesNote()->text(),
               QStringLiteral("Убраны из списка, потому что больше не открываются:\n"
                              "Файл «gone.json»: не удаётся открыть для чтения."));
      chooser.List()->setCurrentRow(bank + 1);
      auto* forget = chooser.findChild<QPushButton*>(QStringLiteral("DrillForgetFile"));
      QCOMPARE(forget->text(), QStringLiteral("Убрать из списка"));
      QVERIFY(forget->isEnabled());
      forget->click();
      QCOMPARE(chooser.List()->count(), bank);
    }
    TDrillChooser chooser(nullptr, false, false);
    QCOMPARE(chooser.List()->count(), bank);
    QVERIFY(!chooser.FilesNote()->isVisibleTo(&chooser));
    QVERIFY(TDrillChooser::RememberedFiles().isEmpty());
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("kept.json"))));
  }

  // «Лист для класса…» in the chooser: the tasks ticked written as the command line's worksheet,
  // on A4 pages as poppler counts them, one page more with the key; a file that cannot be
  // written gets a box.
  void classSheetFromTheChooser() {
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) {
      QSKIP("pdfinfo (poppler-utils) is needed to count the pages");
    }
    const auto pages = [](const QString& pdf) {
      QProcess info;
      info.start(QStringLiteral("pdfinfo"), {pdf});
      info.waitForFinished();
      const auto found = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                            QRegularExpression::MultilineOption)
                             .match(QString::fromUtf8(info.readAllStandardOutput()));
      return found.hasMatch() ? found.captured(1).toInt() : -1;
    };
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    TDrillChooser chooser(nullptr, false, false);
    const QString circle = QString::fromStdString(drill::FindBankTask("circle")->title);
    chooser.List()->setCurrentItem(chooser.List()->findItems(circle, Qt::MatchExactly).front());
    guard_.Allow(QStringLiteral("ClassSheetDialog"));
    guard_.Allow(QStringLiteral("ClassSheetError"));
    QString ticked;
    QString written;
    QString said;
    int plain = 0;
    int withKey = 0;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<TClassSheetDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      QListWidget* list = dialog->TaskList();
      for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->checkState() == Qt::Checked) ticked += list->item(row)->text();
      }
      for (const char* id : {"lines-triangle", "lines-corner"}) {
        list->findItems(QString::fromStdString(drill::FindBankTask(id)->title), Qt::MatchExactly)
            .front()
            ->setCheckState(Qt::Checked);
      }
      QVERIFY(dialog->WriteTo(dir.filePath(QStringLiteral("class.pdf"))));
      plain = pages(dir.filePath(QStringLiteral("class.pdf")));
      dialog->KeyBox()->setChecked(true);
      QVERIFY(dialog->WriteTo(dir.filePath(QStringLiteral("key.pdf"))));
      withKey = pages(dir.filePath(QStringLiteral("key.pdf")));
      written = dialog->ResultLabel()->text();
      QTimer::singleShot(0, [&said] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box != nullptr);
        said = box->text();
        box->accept();
      });
      QVERIFY(!dialog->WriteTo(dir.filePath(QStringLiteral("no-such-folder/class.pdf"))));
      dialog->reject();
    });
    chooser.findChild<QPushButton*>(QStringLiteral("DrillClassSheet"))->click();
    QCOMPARE(ticked, circle);  // the task selected in the chooser is ticked at first
    QCOMPARE(plain, 2);
    QCOMPARE(withKey, 3);
    QCOMPARE(written, QStringLiteral("Записано в «key.pdf»: задач 3, страниц 3"));
    QVERIFY2(said.startsWith(QStringLiteral("Не удаётся записать файл «class.pdf»: ")),
             qPrintable(said));
  }

  void aDecimalBoundaryAnsweredWithLessIsRingedCaptionedAndSaidInWords() {
    TMainForm form;
    auto* extras = new TMainExtras(&form);
    QVERIFY(ShowAndActivate(form));
    auto* drill = extras->findChild<TDrillMode*>(QStringLiteral("DrillMode"));
    drill::Task task;
    task.id = "disc-17";
    task.title = "Круг радиуса 1,7";
    task.funcs = {"y=sqrt(2.89-x*x)", "y=-sqrt(2.89-x*x)"};
    task.range = 2;
    task.size = 200;
    task.answer = "x*x+y*y<=2.89";
    drill->StartTask(task);
    form.LogEdit->setPlainText(QStringLiteral("x*x+y*y<2.89"));
    form.GoBtnClick();
    QVERIFY(Judged(*drill));
    // No double lies on this circle, yet its points belong to the region: the student is wrong
    // at a point of the boundary, named as the decimals it is, and the compiled program's answer
    // for that input is said beside it.
    const auto& verdict = drill->LastVerdict();
    QVERIFY(verdict && verdict->kind == drill::Verdict::Kind::Wrong);
    const drill::Counterexample& e = verdict->examples[0];
    QVERIFY2((e.xText == "1.7" && e.yText == "0") || (e.xText == "0" && e.yText == "1.7"),
             (e.xText + " " + e.yText).c_str());
    const QString said = extras->Strip()->Message(TStatusStrip::TSlot::Drill);
    const QString point = e.xText == "0" ? QStringLiteral("(0; 1,7)") : QStringLiteral("(1,7; 0)");
    QVERIFY2(said.startsWith(QStringLiteral("Неверно: точка ") + point +
                             QStringLiteral(" принадлежит области, а условие её не включает (ответ "
                                            "задачи: принадлежит; ваше условие: не принадлежит; "
                                            "программа с вашим условием при вводе ")),
             qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral(" выведет 'не принадлежит'")) ||
                 said.contains(QStringLiteral(" выведет 'принадлежит' — лишь потому")),
             qPrintable(said));
    QCOMPARE(QString::fromStdString(drill::TwoDecimalCaption(e)), point);
    // Range 2 at 200 pixels: 50 a unit. The ring in the mark colour around the point, and the
    // caption's pale ground beside it.
    const int markX = 100 + static_cast<int>(std::lround(e.x * 50));
    const int markY = 100 - static_cast<int>(std::lround(e.y * 50));
    bool ringed = false;
    for (int d = -6; d <= 6; ++d) {
      for (int t = -6; t <= 6; ++t) {
        if (ShownWord(form, markX + d, markY + t) == (core::kDrillMark & 0xFFFFFF))
          ringed = true;
      }
    }
    QVERIFY(ringed);
    int captionText = 0;
    for (int j = 0; j < 200; ++j) {
      for (int i = 0; i < 200; ++i) {
        if (std::abs(j - markX) + std::abs(i - markY) > 60 || std::abs(j - markX) < 9) continue;
        const QColor c = QColor::fromRgb(ShownWord(form, j, i));
        if (c.red() > 150 && c.green() < 90 && c.blue() < 90) ++captionText;
      }
    }
    QVERIFY2(captionText > 10, qPrintable(QString::number(captionText)));
  }

  void aConditionThatDoesNotCompileIsTheVerdict() {
    TMainForm form;
    auto* extras = new TMainExtras(&form);
    QVERIFY(ShowAndActivate(form));
    auto* drill = extras->findChild<TDrillMode*>(QStringLiteral("DrillMode"));
    drill->StartTask(*drill::FindBankTask("lines-strip"));
    form.LogEdit->setPlainText(QStringLiteral("y<=1 and y>=-2"));
    guard_.Allow(QStringLiteral("ErrorBox"));
    form.SetErrorBox([](const QString&) {});
    form.GoBtnClick();
    QVERIFY(Judged(*drill));
    QVERIFY(
        extras->Strip()
            ->Message(TStatusStrip::TSlot::Drill)
            .startsWith(QStringLiteral("Неверно: условие не компилируется (строка 1, столбец")));
    // The picture's own reading fills the strip, but it must not pass for a shaded answer.
    bool grey = false;
    const QImage shown = form.PaintBox->grab().toImage();
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x) grey = grey || (shown.pixel(x, y) & 0xFFFFFF) == plot::kFillGrey;
    }
    QVERIFY(!grey);
  }

  // The language chosen beside the condition judges it: the same text right in one language,
  // refused or wrong in another, and the strip under the picture names the language.
  void theChosenLanguageJudgesTheCondition_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("reading");
    QTest::newRow("and without brackets in Python")
        << "Python" << "y<=1 and y>=-2" << "Верно!" << "Python: условие компилируется";
    QTest::newRow("brackets in Python")
        << "Python" << "(y<=1) and (y>=-2)" << "Верно!"
        // on the graphs y=1 and y=-2 the picture reads <= as <, Python does not
        << "Python: условие компилируется, но в 400 точках Python отвечает не так, как рисунок";
    QTest::newRow("a chain in Python") << "Python" << "-2<=y<=1" << "Верно!" << "Python:";
    QTest::newRow("&& in Python")
        << "Python" << "y<=1 && y>=-2" << "Неверно: условие не компилируется (строка 1, столбец 7)"
        << "Python: ошибка, строка 1, столбец 7: ";
    QTest::newRow("a chain in C++")
        << "C++" << "-2<=y<=1" << "Неверно: точка" << "C++: условие компилируется, но ";
    QTest::newRow("&& in C++") << "C++" << "y<=1 && y>=-2" << "Верно!" << "C++:";
  }
  void theChosenLanguageJudgesTheCondition() {
    QFETCH(QString, language);
    QFETCH(QString, condition);
    QFETCH(QString, verdict);
    QFETCH(QString, reading);
    TMainForm form;
    auto* extras = new TMainExtras(&form);
    QVERIFY(ShowAndActivate(form));
    auto* combo = form.findChild<QComboBox*>(QStringLiteral("LanguageCombo"));
    combo->setCurrentText(language);
    auto* drill = extras->findChild<TDrillMode*>(QStringLiteral("DrillMode"));
    drill->StartTask(*drill::FindBankTask("lines-strip"));
    form.LogEdit->setPlainText(condition);
    form.SetErrorBox([](const QString&) {});
    form.GoBtnClick();
    QVERIFY(Judged(*drill));
    const QString said = extras->Strip()->Message(TStatusStrip::TSlot::Drill);
    QVERIFY2(said.startsWith(verdict), qPrintable(said));
    QTRY_VERIFY2(extras->Strip()->Message(TStatusStrip::TSlot::Pascal).startsWith(reading),
                 qPrintable(extras->Strip()->Message(TStatusStrip::TSlot::Pascal)));
    QVERIFY(!extras->Strip()->Message(TStatusStrip::TSlot::Pascal).contains("Паскал"));
  }

  // The task stays in view beside the picture from its start to the next one: title, text and
  // the three buttons a student needs, none of them over the picture or the window's controls.
  void taskStaysInViewToTheNextOne() {
    TMainForm form;
    auto* extras = new TMainExtras(&form);
    form.SetErrorBox([](const QString&) {});
    QVERIFY(ShowAndActivate(form));
    auto* drill = extras->findChild<TDrillMode*>();
    drill->StartTask(*drill::FindBankTask("parab-line-2"));
    TTaskPanel* panel = drill->Panel();
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->Title()->text(), QStringLiteral("Над параболой, под прямой y = x"));
    QVERIFY2(panel->Text()->text().contains(QStringLiteral("графиками функций y=x*x-2, y=x.")),
             qPrintable(panel->Text()->text()));
    const QRect picture(form.PaintBox->mapTo(&form, QPoint()), form.PaintBox->size());
    const QRect place(panel->mapTo(&form, QPoint()), panel->size());
    QVERIFY(!place.intersects(picture));
    QVERIFY(QRect(form.ScrollBox1->mapTo(&form, QPoint()), form.ScrollBox1->size()).contains(place));
    const auto button = [panel](QAction* action) {
      for (auto* b : panel->findChildren<QToolButton*>()) {
        if (b->defaultAction() == action) return b;
      }
      return static_cast<QToolButton*>(nullptr);
    };
    QToolButton* answer = button(drill->AnswerAction());
    QToolButton* next = button(drill->NextAction());
    QToolButton* leave = button(drill->LeaveAction());
    QVERIFY(answer && next && leave);
    for (QToolButton* b : {answer, next, leave}) {
      QVERIFY(b->isVisible());
      QVERIFY(panel->rect().contains(QRect(b->mapTo(panel, QPoint()), b->size())));
    }
    QVERIFY(!answer->isEnabled());

    // A wrong try opens the answer, one click away.
    form.LogEdit->setPlainText(QStringLiteral("(y>=x*x-2)and(y<=2)"));
    form.GoBtnClick();
    QVERIFY(Judged(*drill));
    QVERIFY(answer->isEnabled());
    QTest::mouseClick(answer, Qt::LeftButton);
    QVERIFY(extras->Strip()->Message(TStatusStrip::TSlot::Drill).startsWith(QStringLiteral("Ответ: ")));

    // The next task of the list, in view at once.
    const auto& bank = drill::Bank();
    const auto at = std::find_if(bank.begin(), bank.end(),
                                 [](const drill::Task& t) { return t.id == "parab-line-2"; });
    QVERIFY(at != bank.end() && at + 1 != bank.end());
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(drill->Current()->id, (at + 1)->id);
    QCOMPARE(panel->Title()->text(), QString::fromStdString((at + 1)->title));
    QCOMPARE(form.LogEdit->toPlainText(), QString());
    QVERIFY(!answer->isEnabled());

    QTest::mouseClick(leave, Qt::LeftButton);
    QVERIFY(!drill->Current().has_value());
    QVERIFY(!panel->isVisible());
  }

  // «Пример» during a task leaves the task: the worked example is never judged against it.
  void exampleLeavesTheTask() {
    TMainForm form;
    auto* extras = new TMainExtras(&form);
    QVERIFY(ShowAndActivate(form));
    auto* drill = extras->findChild<TDrillMode*>();
    drill->StartTask(*drill::FindBankTask("circle"));
    extras->findChild<TSettingsKeeper*>()->BackAction()->trigger();
    QVERIFY(!drill->Current().has_value());
    QVERIFY(!drill->Panel()->isVisible());
    QCOMPARE(extras->Strip()->Message(TStatusStrip::TSlot::Drill), QString());
    QCOMPARE(form.FuncMemo->toPlainText(), QStringLiteral("y=2-x*x\ny=x\nx=0.5-y"));
    // No hatching: inside the circle, off the example's region, the picture is white.
    for (int j = 110; j < 130; ++j) QVERIFY(ShownWord(form, j, 160) != (core::kDrillHatch & 0xFFFFFF));
  }

  // A judgement that takes long: «Проверяю…» in the strip while the window stays live, then the
  // verdict, whole in the task panel; a newer pass makes the older result stale; closing the
  // window while judging is safe.
  void aSlowJudgementSaysCheckingAndOnlyTheNewestIsShown() {
    // Each condition's judgement waits at its own gate until the test opens it.
    auto gates = std::make_shared<std::map<std::string, std::shared_ptr<QSemaphore>>>();
    for (const char* c : {"x*x+y*y<=4", "x*x+y*y<=9", "y>=0"})
      (*gates)[c] = std::make_shared<QSemaphore>();
    const TDrillMode::TJudge slow = [gates](const drill::Task& task, const std::string& condition,
                                            core::Language language, const plot::PlotState& picture) {
      gates->at(condition)->acquire();
      return core::JudgeDrillAt(task, condition, language, picture);
    };
    QThreadPool::globalInstance()->setMaxThreadCount(
        std::max(4, QThreadPool::globalInstance()->maxThreadCount()));

    auto* form = new TMainForm;
    auto* extras = new TMainExtras(form);
    QVERIFY(ShowAndActivate(*form));
    auto* drill = extras->findChild<TDrillMode*>();
    drill->StartTask(*drill::FindBankTask("circle"));
    QVERIFY(Judged(*drill));
    drill->SetJudge(slow);
    TStatusStrip* strip = extras->Strip();

    form->LogEdit->setPlainText(QStringLiteral("x*x+y*y<=4"));
    form->GoBtnClick();
    QVERIFY(drill->Judging());
    QTRY_COMPARE(strip->Message(TStatusStrip::TSlot::Drill), QStringLiteral("Проверяю…"));
    QCOMPARE(drill->Panel()->Verdict()->text(), QStringLiteral("Проверяю…"));
    // Live: no modal wait, and the field takes typing.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    form->LogEdit->clear();
    QTest::keyClicks(form->LogEdit, QStringLiteral("x*x+y*y<=9"));
    QCOMPARE(form->LogEdit->toPlainText(), QStringLiteral("x*x+y*y<=9"));
    form->GoBtnClick();

    // The newer answer comes first; the older, wrong one arrives later and is never shown.
    (*gates)["x*x+y*y<=9"]->release();
    QTRY_COMPARE(strip->Message(TStatusStrip::TSlot::Drill), QStringLiteral("Верно!"));
    QVERIFY(!drill->Judging());
    (*gates)["x*x+y*y<=4"]->release(2);
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(50);
    QCOMPARE(strip->Message(TStatusStrip::TSlot::Drill), QStringLiteral("Верно!"));
    QCOMPARE(drill->Panel()->Verdict()->text(), QStringLiteral("Верно!"));

    // A wrong answer: the strip may cut the sentence, the panel holds it whole.
    form->LogEdit->setPlainText(QStringLiteral("x*x+y*y<=4"));
    form->GoBtnClick();
    QVERIFY(Judged(*drill));
    const QString sentence = strip->Message(TStatusStrip::TSlot::Drill);
    QVERIFY2(sentence.startsWith(QStringLiteral("Неверно: точка (")), qPrintable(sentence));
    QCOMPARE(drill->Panel()->Verdict()->text(), sentence);
    QVERIFY(drill->Panel()->Verdict()->isVisible());

    // Closed while a judgement runs: its result has nobody to go to, and nothing breaks.
    form->LogEdit->setPlainText(QStringLiteral("y>=0"));
    form->GoBtnClick();
    QVERIFY(drill->Judging());
    delete form;
    (*gates)["y>=0"]->release();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
  }

 private:
  ModalGuard guard_;
};

}  // namespace oblast::test

OBLAST_UI_TEST_MAIN(oblast::test::DrillTest)
#include "test_drill.moc"
