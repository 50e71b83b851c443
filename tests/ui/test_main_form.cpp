// The main window before and around the first build: start-up state, layout, the window's size
// rules and the keyboard order.
#include <QScrollBar>
#include <QtTest>

#include "form_helpers.h"
#include "plot/picture.h"
#include "ui/window/caption.h"
#include "ui/window/fonts.h"
#include "ui_fixture.h"

namespace oblast::test {

class MainFormTest : public QObject {
  Q_OBJECT

 private slots:
  // The guard runs for each test function and its list of unexpected events must be empty at
  // cleanup.
  void init() { guard_.Start(); }
  void cleanup() {
    guard_.Stop();
    QVERIFY2(guard_.Unexpected().isEmpty(), qPrintable(guard_.Unexpected().join("; ")));
  }

  void startUpState() {
    TMainForm form;
    QVERIFY(ShowAndActivate(form));
    // The caption carries the version when one is stamped; see captionWithoutVersion for the rule.
    QCOMPARE(form.windowTitle(), QStringLiteral("Задача Q5 (ЖЮК-2012). Версия 1.0.5.20"));
    QCOMPARE(form.FuncMemo->toPlainText(), QStringLiteral("y=2-x*x\ny=x\nx=0.5-y"));
    QCOMPARE(
        form.LogEdit->toPlainText(),
        QStringLiteral("(x<0)and(y<=2-x*x)and(y>=x)or(x>=0)and(y>=0)and(y<=2-x*x)and(x<0.5-y)"));
    // Item 1 is the 200 x 200 field, the selection at start-up.
    QCOMPARE(form.SizeRB->ItemIndex(), 1);
    QCOMPARE(form.SizeRB->Item(1)->text(), QStringLiteral("200x200"));
    QCOMPARE(form.ScaleBar->value(), 0);
    QVERIFY(form.ScaleBar->isEnabled());
    QVERIFY(!form.ProgrBar->isVisible());
    // Both the progress range and its width equal the field size, 200 here, as
    // sizeSelectionSetsHeight also checks for the other sizes.
    QCOMPARE(form.ProgrBar->maximum(), 200);
    QCOMPARE(form.ProgrBar->width(), 200);
    QCOMPARE(QApplication::focusWidget(), form.GoBtn);
    QCOMPARE(form.PassCount(), 0);
    QVERIFY(!form.windowIcon().availableSizes().isEmpty());

    // No build at start-up: a blank 200 x 200 picture.
    QCOMPARE(form.PaintBox->size(), QSize(200, 200));
    // Samples every seventh pixel in both directions, 29 x 29 points from 0 to 196, masking alpha
    // off before comparing with white.
    const QImage shown = form.PaintBox->grab().toImage();
    for (int y = 0; y < 200; y += 7) {
      for (int x = 0; x < 200; x += 7) QCOMPARE(shown.pixel(x, y) & 0xFFFFFFu, plot::kWhite);
    }
  }

  void captionWithoutVersion_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("caption");
    // A version of only spaces counts as no version, so the caption drops its suffix entirely.
    QTest::newRow("stamped") << "1.0.5.20"
                             << "Задача Q5 (ЖЮК-2012). Версия 1.0.5.20";
    QTest::newRow("no version") << ""
                                << "Задача Q5 (ЖЮК-2012)";
    QTest::newRow("blank version") << "  "
                                   << "Задача Q5 (ЖЮК-2012)";
  }
  void captionWithoutVersion() {
    QFETCH(QString, version);
    QFETCH(QString, caption);
    QCOMPARE(CaptionWithVersion(kMainCaption, version), caption);
  }

  // Positions are relative to the named parent; a width of -1 means only the position is checked,
  // leaving text-sized labels free to size themselves.
  void componentsInPlace_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    // At the layout's size (client 632 x 474).
    QTest::newRow("Panel1") << "Panel1"
                            << "MainForm" << QRect(0, 0, 632, 94);
    QTest::newRow("Panel6") << "Panel6"
                            << "Panel1" << QRect(1, 1, 630, 24);
    QTest::newRow("Label3") << "Label3"
                            << "Panel6" << QRect(4, 2, -1, -1);
    QTest::newRow("Panel11") << "Panel11"
                             << "Panel6" << QRect(598, 0, 32, 24);
    QTest::newRow("HelpBtn") << "HelpBtn"
                             << "Panel11" << QRect(6, -1, 25, 25);
    QTest::newRow("FuncMemo") << "FuncMemo"
                              << "Panel1" << QRect(1, 25, 630, 68);
    QTest::newRow("Splitter1") << "Splitter1"
                               << "MainForm" << QRect(0, 94, 632, 3);
    // The client height adds up: Panel1 94 plus Splitter1 3 gives 97, and 97 + 377 = 474; inside
    // Panel2, Panel3 129 plus Panel5 221 plus Panel9 27 make the 377.
    QTest::newRow("Panel2") << "Panel2"
                            << "MainForm" << QRect(0, 97, 632, 377);
    QTest::newRow("Panel3") << "Panel3"
                            << "Panel2" << QRect(0, 0, 632, 129);
    QTest::newRow("Label1") << "Label1"
                            << "Panel3" << QRect(7, 10, -1, -1);
    QTest::newRow("LogEdit") << "LogEdit"
                             << "Panel3" << QRect(73, 8, 424, 73);
    QTest::newRow("Label4") << "Label4"
                            << "Panel3" << QRect(7, 97, -1, -1);
    QTest::newRow("SizeRB") << "SizeRB"
                            << "Panel3" << QRect(101, 78, 348, 43);
    // Panel4 at 500 with width 132 ends at the client's right edge 632, as Panel10 at 471 + 161
    // and Panel7 at 73 + 559 do.
    QTest::newRow("Panel4") << "Panel4"
                            << "Panel3" << QRect(500, 0, 132, 129);
    QTest::newRow("GoBtn") << "GoBtn"
                           << "Panel4" << QRect(7, 8, 118, 25);
    QTest::newRow("Panel9") << "Panel9"
                            << "Panel2" << QRect(0, 350, 632, 27);
    QTest::newRow("Label6") << "Label6"
                            << "Panel9" << QRect(8, 5, -1, -1);
    QTest::newRow("Panel10") << "Panel10"
                             << "Panel9" << QRect(471, 0, 161, 27);
    QTest::newRow("vzURLLabel2") << "vzURLLabel2"
                                 << "Panel10" << QRect(5, 5, -1, -1);
    QTest::newRow("Panel5") << "Panel5"
                            << "Panel2" << QRect(0, 129, 73, 221);
    QTest::newRow("Label2") << "Label2"
                            << "Panel5" << QRect(7, 0, -1, -1);
    QTest::newRow("ScaleBar") << "ScaleBar"
                              << "Panel5" << QRect(18, 19, 45, 158);
    QTest::newRow("Panel7") << "Panel7"
                            << "Panel2" << QRect(73, 129, 559, 221);
    QTest::newRow("Panel8") << "Panel8"
                            << "Panel7" << QRect(1, 204, 557, 16);
    QTest::newRow("ProgrBar") << "ProgrBar"
                              << "Panel8" << QRect(0, 0, 200, 16);
    QTest::newRow("ScrollBox1") << "ScrollBox1"
                                << "Panel7" << QRect(1, 1, 557, 203);
    // PaintBox sits inside the scroll box's range widget, not directly in ScrollBox1.
    QTest::newRow("PaintBox") << "PaintBox"
                              << "ScrollBox1Range" << QRect(1, 1, 200, 200);
  }
  void componentsInPlace() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    // Each row builds its own form and only shows it; activation is not needed to check geometry.
    TMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* widget = form.findChild<QWidget*>(name);
    QVERIFY(widget != nullptr);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->pos(), geometry.topLeft());
    if (geometry.width() >= 0) QCOMPARE(widget->size(), geometry.size());
  }

  void textsHintsAndFonts() {
    // The form is never shown here: texts, hints, colours and fonts are all set when it is built.
    TMainForm form;
    QCOMPARE(form.Label3->text(), QStringLiteral("Построить графики функций:"));
    QCOMPARE(form.Label1->text(), QStringLiteral("Область"));
    QCOMPARE(form.Label4->text(), QStringLiteral("Размер поля:"));
    QCOMPARE(form.Label2->text(), QStringLiteral("Масштаб"));
    QCOMPARE(form.GoBtn->text(), QStringLiteral("Построить (F9)"));
    QCOMPARE(form.HelpBtn->toolTip(), QStringLiteral("Справка"));
    QCOMPARE(form.FuncMemo->toolTip(),
             QStringLiteral("Здесь нужно ввести функции, которые нужно построить (каждая функция в "
                            "отдельной строке). "));
    QCOMPARE(form.LogEdit->toolTip(),
             QStringLiteral("Здесь нужно ввести условие, которое задает область."));
    QCOMPARE(form.GoBtn->toolTip(), QStringLiteral("Построить область, заданную условием"));
    QCOMPARE(form.ScaleBar->toolTip(), QStringLiteral("Масштаб графика"));
    QCOMPARE(form.vzURLLabel2->toolTip(), QStringLiteral("Сайт автора"));
    QCOMPARE(form.vzURLLabel2->Protocol(), TInternetProtocol::ipWWW);
    QVERIFY(!form.Label6->text().isEmpty());
    QCOMPARE(form.FuncMemo->palette().color(QPalette::Base), QColor(254, 254, 226));
    QCOMPARE(form.FuncMemo->font().family(), kMonoFamily);
    QVERIFY(form.FuncMemo->font().bold());
    QCOMPARE(form.LogEdit->font(), form.FuncMemo->font());
    QCOMPARE(form.font().family(), kSansFamily);
    // The heights are upper bounds for the font metrics, so a substituted font may be smaller but
    // not taller.
    QVERIFY(QFontMetrics(form.font()).height() <= 13);
    QVERIFY(QFontMetrics(form.FuncMemo->font()).height() <= 16);
    QCOMPARE(form.vzURLLabel2->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QVERIFY(form.vzURLLabel2->font().underline());
    QCOMPARE(form.ScaleBar->minimum(), -4);
    QCOMPARE(form.ScaleBar->maximum(), 4);
    QVERIFY(form.ScaleBar->invertedAppearance());  // -4 at the top
    // Without focus the help button is left out of the Tab order checked in tabOrder.
    QCOMPARE(form.HelpBtn->focusPolicy(), Qt::NoFocus);
    const QImage glyph = form.HelpBtn->icon().pixmap(20, 20).toImage();
    QCOMPARE(glyph.size(), QSize(20, 20));
    // The icon is drawn at 20 x 20 with a transparent corner, and at (4, 10) blue outweighs red.
    QCOMPARE(qAlpha(glyph.pixel(0, 19)), 0);                        // transparent corner
    QVERIFY(qBlue(glyph.pixel(4, 10)) > qRed(glyph.pixel(4, 10)));  // blue disc
  }

  void tabOrder() {
    TMainForm form;
    QVERIFY(ShowAndActivate(form));
    form.FuncMemo->setFocus();
    // The cycle starts from FuncMemo and must come back to it; only the selected size item is a
    // Tab stop, and HelpBtn never appears.
    const QList<QWidget*> expected = {form.GoBtn, form.LogEdit, form.SizeRB->Item(1), form.ScaleBar,
                                      form.FuncMemo};
    for (QWidget* next : expected) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), next);
    }
    // Inside the size group the arrows move the selection, which is a new field size.
    form.SizeRB->Item(1)->setFocus();
    // Right moves both the selection and the focus to item 2, and the new field size is (2 + 1) *
    // 100 = 300.
    QTest::keyClick(form.SizeRB->Item(1), Qt::Key_Right);
    QCOMPARE(form.SizeRB->ItemIndex(), 2);
    QCOMPARE(QApplication::focusWidget(), form.SizeRB->Item(2));
    QCOMPARE(form.State().FieldSize, 300);
    // Tab from item 2 still lands on ScaleBar, so the group stays one stop whichever item is
    // selected.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.ScaleBar);
  }

  void widthFollowsWindow_data() {
    QTest::addColumn<int>("outerWidth");
    QTest::addColumn<int>("logEditWidth");
    // The edit widens one for one with the window, width = outer - 216: 640 gives 424 and 800
    // gives 584.
    QTest::newRow("layout width") << 640 << 424;
    QTest::newRow("800") << 800 << 584;
    // Narrower than the field-size choice and the Build button side by side, the window stops.
    QTest::newRow("216 stops at the minimum") << 216 << 589 - 216;
    QTest::newRow("narrower stops there too") << 150 << 589 - 216;
  }
  void widthFollowsWindow() {
    QFETCH(int, outerWidth);
    QFETCH(int, logEditWidth);
    TMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The test widths are outer ones, so the frame is taken off before resizing the client.
    form.resize(outerWidth - TMainForm::kFrameWidth, form.height());
    // The layout settles after the resize event, hence the retrying compare.
    QTRY_COMPARE(form.LogEdit->width(), logEditWidth);
    if (logEditWidth > 0) {
      // Its right edge stays 3 pixels left of the Build panel.
      QCOMPARE(form.LogEdit->geometry().right() + 1 + 3, form.Panel4->x());
    }
  }

  void sizeSelectionSetsHeight_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("panel1Height");
    QTest::addColumn<int>("outerHeight");
    // Larger fields add 100 pixels of height each (499, 599, 699); the 100 x 100 field would need
    // 399 but the window keeps its minimum of 457.
    QTest::newRow("100x100 keeps the minimum") << 0 << 94 << 457;
    QTest::newRow("200x200") << 1 << 94 << 499;
    QTest::newRow("300x300") << 2 << 94 << 599;
    QTest::newRow("400x400") << 3 << 94 << 699;
    // Dragging Panel1 to 150, 56 pixels taller, raises the 200 x 200 height to 499 + 56 = 555.
    QTest::newRow("200x200 after the splitter") << 1 << 150 << 555;
  }
  void sizeSelectionSetsHeight() {
    QFETCH(int, item);
    QFETCH(int, panel1Height);
    QFETCH(int, outerHeight);
    TMainForm form;
    // Errors are swallowed because picking a size starts a build.
    form.SetErrorBox([](const QString&) {});
    QVERIFY(ShowAndActivate(form));
    if (panel1Height != form.Panel1->height()) {
      const QPoint grip(10, 1);
      QTest::mousePress(form.Splitter1, Qt::LeftButton, {}, grip);
      // The drag moves the grip by the difference between the wanted and the current height.
      QTest::mouseMove(form.Splitter1, grip + QPoint(0, panel1Height - form.Panel1->height()));
      QTest::mouseRelease(form.Splitter1, Qt::LeftButton, {},
                          grip + QPoint(0, panel1Height - form.Panel1->height()));
      QCOMPARE(form.Panel1->height(), panel1Height);
      QCOMPARE(form.Splitter1->y(), panel1Height);
    }
    QTest::mouseClick(form.SizeRB->Item(item), Qt::LeftButton);
    // Item i selects a field of (i + 1) * 100 pixels on each side.
    const int field = (item + 1) * 100;
    // The window height changes after the click is processed, so the compare retries.
    QTRY_COMPARE(form.height() + TMainForm::kFrameHeight, outerHeight);
    QCOMPARE(form.State().FieldSize, field);
    QCOMPARE(form.PaintBox->size(), QSize(field, field));
    QCOMPARE(form.ProgrBar->width(), field);
    QCOMPARE(form.ProgrBar->maximum(), field);
    QCOMPARE(form.PassCount(), 1);
    if (field > 100) {
      // For fields above 100 the scroll box is one pixel taller than the field and needs no
      // vertical bar.
      QCOMPARE(form.ScrollBox1->height(), field + 1);
      QVERIFY(!form.ScrollBox1->verticalScrollBar()->isVisible());
    } else {
      // At 100 x 100 the scale column keeps its 177-pixel floor rather than shrinking with the
      // field.
      QCOMPARE(form.Panel5->height(), 177);
    }
    QVERIFY(form.Panel5->height() >= 177);
  }

 private:
  ModalGuard guard_;
};

}  // namespace oblast::test

OBLAST_UI_TEST_MAIN(oblast::test::MainFormTest)
#include "test_main_form.moc"
