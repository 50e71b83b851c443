// The program's own controls and the help window they carry: the link label's address rule,
// the caret-less help view, and the help document.
#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QtTest>

#include "ui/window/help_form.h"
#include "ui/window/vz_hide_rich_edit.h"
#include "ui/window/vz_url_label.h"
#include "ui_fixture.h"

// Registers the protocol enum so that QFETCH can carry it as a test column.
Q_DECLARE_METATYPE(oblast::TInternetProtocol)

namespace oblast::test {

namespace {

// Whether the focused view shows exactly what it shows without the focus, when no control
// draws a caret: any caret would be the difference.
bool LooksAsWithoutFocus(TvzHideRichEdit& view) {
  // The viewport is grabbed with and without focus and the focus is restored afterwards; a null
  // grab fails, so two empty images cannot pass as equal.
  const QImage focused = view.viewport()->grab().toImage();
  view.clearFocus();
  const QImage unfocused = view.viewport()->grab().toImage();
  view.setFocus();
  return !focused.isNull() && focused == unfocused;
}

}  // namespace

class OwnControlsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    guard_.Start();
    opened_.clear();
    // The opener is shared by every label, so init swaps in a recorder and keeps the old one for
    // cleanup to put back; clicks then add addresses to opened_ instead of opening them.
    previousOpener_ =
        TvzURLLabel::SetOpener([this](const QString& address) { opened_ << address; });
  }
  void cleanup() {
    // The saved opener goes back before the guard stops, so later tests see the original
    // behaviour.
    TvzURLLabel::SetOpener(previousOpener_);
    guard_.Stop();
    QVERIFY2(guard_.Unexpected().isEmpty(), qPrintable(guard_.Unexpected().join("; ")));
  }

  void labelCompletesTheAddress_data() {
    QTest::addColumn<TInternetProtocol>("protocol");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("address");
    QTest::newRow("web, bare") << TInternetProtocol::ipWWW << "oblast.example.org"
                               << "http://oblast.example.org";
    QTest::newRow("web, with prefix") << TInternetProtocol::ipWWW << "http://oblast.example.org"
                                      << "http://oblast.example.org";
    QTest::newRow("web, capital prefix") << TInternetProtocol::ipWWW << "HTTP://a.org"
                                         << "http://HTTP://a.org";
    QTest::newRow("web, prefix further on") << TInternetProtocol::ipWWW << "see http://a.org"
                                            << "http://see http://a.org";
    QTest::newRow("mail") << TInternetProtocol::ipMail << "authors@example.org"
                          << "mailto:authors@example.org";
    QTest::newRow("ftp, with prefix") << TInternetProtocol::ipFTP << "ftp://files.example.org"
                                      << "ftp://files.example.org";
    // File addresses take "file:" without slashes.
    QTest::newRow("file") << TInternetProtocol::ipFILE << "/usr/share/doc"
                          << "file:/usr/share/doc";
  }
  void labelCompletesTheAddress() {
    QFETCH(TInternetProtocol, protocol);
    QFETCH(QString, caption);
    QFETCH(QString, address);
    TvzURLLabel label;
    label.SetProtocol(protocol);
    label.setText(caption);
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    QTest::mouseClick(&label, Qt::LeftButton);
    QCOMPARE(opened_, QStringList{address});
  }

  void labelRunsItsHandlerFirstAndIgnoresClicksWhenDisabled() {
    TvzURLLabel label;
    label.setText(QStringLiteral("oblast.example.org"));
    // A new label defaults to the web protocol.
    QCOMPARE(label.Protocol(), TInternetProtocol::ipWWW);
    QCOMPARE(label.cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(label.palette().color(QPalette::WindowText), QColor(Qt::blue));
    QVERIFY(label.font().underline());
    QStringList order;
    // The handler logs "handler" plus whatever was opened so far; an order of just {"handler"}
    // proves it ran before the opener.
    connect(&label, &TvzURLLabel::Clicked, [&] { order << "handler" << opened_; });
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    QTest::mouseClick(&label, Qt::LeftButton);
    QCOMPARE(order, QStringList{"handler"});  // nothing opened yet when the handler ran
    QCOMPARE(opened_.size(), 1);
    label.setEnabled(false);
    // Once disabled, neither Click() nor a mouse click runs the handler or the opener: both counts
    // stay at one.
    label.Click();
    QTest::mouseClick(&label, Qt::LeftButton);
    QCOMPARE(opened_.size(), 1);
    QCOMPARE(order.size(), 1);
  }

  void singleLineIsFixedWhenShown() {
    TvzRichEdit single;
    QVERIFY(!single.SingleLine());
    // Set before the first show, single-line mode makes Return ignored, so "ab", Return, "c" gives
    // "abc".
    single.SetSingleLine(true);
    single.show();
    QVERIFY(QTest::qWaitForWindowExposed(&single));
    QTest::keyClicks(&single, QStringLiteral("ab"));
    QTest::keyClick(&single, Qt::Key_Return);
    QTest::keyClicks(&single, QStringLiteral("c"));
    QCOMPARE(single.toPlainText(), QStringLiteral("abc"));

    TvzRichEdit multi;
    multi.show();
    QVERIFY(QTest::qWaitForWindowExposed(&multi));
    multi.SetSingleLine(true);  // too late: the control is already made
    QTest::keyClicks(&multi, QStringLiteral("a"));
    QTest::keyClick(&multi, Qt::Key_Return);
    QCOMPARE(multi.toPlainText(), QStringLiteral("a\n"));
  }

  void helpViewHasNoCaretAndScrollsByLines() {
    THelpForm help;
    // The help form's view must be read-only yet multi-line, and it takes the focus when the
    // window becomes active.
    TvzHideRichEdit& view = *help.vzHideRichEdit1;
    QVERIFY(view.isReadOnly());
    QVERIFY(!view.SingleLine());
    help.resize(500, 200);  // small enough to scroll
    help.show();
    help.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&help));
    QCOMPARE(QApplication::focusWidget(), &view);

    QVERIFY(LooksAsWithoutFocus(view));
    const QString text = view.toPlainText();
    // Typing and Delete leave the text unchanged, and the view still shows no caret afterwards.
    QTest::keyClicks(&view, QStringLiteral("abc"));
    QTest::keyClick(&view, Qt::Key_Delete);
    QCOMPARE(view.toPlainText(), text);
    QVERIFY(LooksAsWithoutFocus(view));

    QScrollBar* bar = view.verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), 0);
    const QTextBlock title = view.document()->begin();
    // The first line's height, rounded up, is the unit for judging that one Down scrolls by about
    // a line.
    const int titleLine = qCeil(title.layout()->lineAt(0).height());
    QTest::keyClick(&view, Qt::Key_Down);
    const int first = bar->value();
    // One Down scrolls more than half and less than twice the title line; a second goes less than
    // two lines further, and each Up returns exactly.
    QVERIFY(first > titleLine / 2 && first < 2 * titleLine);  // past the title line only
    QTest::keyClick(&view, Qt::Key_Down);
    QVERIFY(bar->value() > first && bar->value() < first + 2 * titleLine);
    QTest::keyClick(&view, Qt::Key_Up);
    QCOMPARE(bar->value(), first);
    QTest::keyClick(&view, Qt::Key_Up);
    QCOMPARE(bar->value(), 0);
    QVERIFY(LooksAsWithoutFocus(view));
  }

  void helpKeepsItsPlaceBetweenShowings() {
    THelpForm help;
    help.resize(500, 200);
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    QScrollBar* bar = help.vzHideRichEdit1->verticalScrollBar();
    // Scrolled to the bottom, the view must be back at the same value after closing and showing
    // the window again.
    bar->setValue(bar->maximum());
    const int end = bar->value();
    QVERIFY(end > 0);
    help.close();
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    QTRY_COMPARE(bar->value(), end);  // the text may be laid out again in steps
  }

  void helpDocument() {
    THelpForm help;
    QCOMPARE(help.windowTitle(),
             QStringLiteral("Справка: программа-тренажёр для задания Q5 (ЖЮК-2012)"));
    // Besides the fixed size 764 x 469, the window needs all three caption buttons.
    QCOMPARE(help.size(), QSize(764, 469));
    // The caption buttons of an ordinary window, as the main window has.
    for (Qt::WindowType button :
         {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint}) {
      QVERIFY(help.windowFlags().testFlag(button));
    }
    const QTextDocument* document = help.vzHideRichEdit1->document();
    const QTextBlock title = document->begin();
    QCOMPARE(title.text(), QStringLiteral("Тренажёр для задачи Q5 (ЖЮК-2012)"));
    QCOMPARE(title.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // Boldness may sit on the block's char format or on its first fragment; either satisfies the
    // check.
    QVERIFY(title.charFormat().font().bold() ||
            title.begin().fragment().charFormat().font().bold());
    const QString text = document->toPlainText();
    for (const char* part : {"Что это за задача?", "Как работать с программой?", "sqrt(4-x*x)",
                             "- sqrt(4-x*x)", "xor", "F9"}) {
      QVERIFY2(text.contains(QString::fromUtf8(part)), part);
    }
    // Headings in italics half a centimetre in, body text a centimetre in, example lines two,
    // in bold monospace; at 96 pixels per inch a centimetre is about 38 pixels.
    const auto blockWith = [&](const QString& start) {
      for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block.text().startsWith(start)) return block;
      }
      return QTextBlock();
    };
    const QTextBlock heading = blockWith(QStringLiteral("Как работать с программой?"));
    const QTextBlock body = blockWith(QStringLiteral("Функции вводятся"));
    const QTextBlock example = blockWith(QStringLiteral("- sqrt(4-x*x)"));
    QVERIFY(heading.isValid() && body.isValid() && example.isValid());
    QVERIFY(heading.begin().fragment().charFormat().font().italic());
    QCOMPARE(qRound(heading.blockFormat().leftMargin()), 19);
    QCOMPARE(qRound(body.blockFormat().leftMargin()), 38);
    QVERIFY(!body.begin().fragment().charFormat().font().italic());
    QCOMPARE(qRound(example.blockFormat().leftMargin()), 76);
    const QFont exampleFont = example.begin().fragment().charFormat().font();
    QVERIFY(exampleFont.bold());
    // QFontInfo checks the font actually resolved, so a monospace family the system lacks would
    // fail here.
    QVERIFY(QFontInfo(exampleFont).fixedPitch());
  }

 private:
  ModalGuard guard_;
  // Addresses the recording opener received in this test, in click order.
  QStringList opened_;
  // The opener displaced by init, kept for cleanup to restore.
  TvzURLLabel::TOpener previousOpener_;
};

}  // namespace oblast::test

OBLAST_UI_TEST_MAIN(oblast::test::OwnControlsTest)
#include "test_own_controls.moc"
