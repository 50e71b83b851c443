// Save, copy and print the picture: what lands in the file, on the clipboard and on the printer,
// and what the user is told when it cannot.
#include <QClipboard>
#include <QDir>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolButton>
#include <QXmlStreamReader>
#include <QtTest>

#include "form_helpers.h"
#include "ui/export/export_actions.h"
#include "ui/main_extras.h"
#include "ui_fixture.h"

namespace oblast::test {

namespace {

// The number of <path> elements of a well-formed SVG document (-1 when it is not well-formed).
int SvgPaths(const QByteArray& svg) {
  // Counts start elements whose local name is "path", wherever they nest, and reports -1 if the
  // reader hit an error, so a truncated or broken document can never pass a "≥ 5 paths" check.
  QXmlStreamReader xml(svg);
  int paths = 0;
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QStringLiteral("path")) {
      ++paths;
    }
  }
  return xml.hasError() ? -1 : paths;
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  // An unreadable or missing file yields an empty array, which then fails the following content
  // checks instead of crashing.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every pixel word of the image against the picture the window shows.
bool SameAsShown(const QImage& image, const TMainForm& form) {
  const plot::Picture& shown = form.PaintBox->ShownPicture();
  // A size mismatch fails at once, which also keeps the loops below inside both images.
  if (image.width() != shown.Width() || image.height() != shown.Height()) return false;
  for (int y = 0; y < shown.Height(); ++y) {
    for (int x = 0; x < shown.Width(); ++x) {
      // image.pixel returns ARGB, so the alpha byte is masked off before comparing with the
      // picture's 24-bit colour word.
      if ((image.pixel(x, y) & 0x00FFFFFFu) != shown.Row(y)[x]) return false;
    }
  }
  return true;
}

}  // namespace

class ExportActionsTest : public QObject {
  Q_OBJECT

 private slots:
  // The guard starts before the form is made so that anything modal raised during construction is
  // caught too.
  void init() {
    guard_.Start();
    messages_.clear();
    form_ = std::make_unique<TMainForm>();
    // Any error box the form would show becomes a test failure.
    form_->SetErrorBox([](const QString& text) { QFAIL(qPrintable(text)); });
    // The export actions are looked up by object name afterwards, so creating the extras must
    // leave a child named "ExportActions" on the form.
    new TMainExtras(form_.get());
    actions_ = form_->findChild<TExportActions*>(QStringLiteral("ExportActions"));
    QVERIFY(actions_ != nullptr);
    // Messages are recorded rather than shown, so no modal box blocks the test.
    actions_->SetMessageBox([this](const QString& text) { messages_ << text; });
    QVERIFY(ShowAndActivate(*form_));
    // One build before each test gives a non-blank picture to export; PassCount confirms exactly
    // one pass ran.
    QTest::mouseClick(form_->GoBtn, Qt::LeftButton);
    QCOMPARE(form_->PassCount(), 1);
  }
  void cleanup() {
    // The form is destroyed before the guard stops, so anything modal raised during teardown still
    // counts.
    form_.reset();
    guard_.Stop();
    QVERIFY2(guard_.Unexpected().isEmpty(), qPrintable(guard_.Unexpected().join("; ")));
  }

  // Checks each of the three actions in turn: it needs a tooltip, must be added to the form itself
  // so its shortcut works anywhere in the window, and needs a visible tool button in the top strip
  // Panel6; if several buttons carry the action, the last one found decides.
  void controlsInTheTopStripWithToolTips() {
    for (QAction* action :
         {actions_->SaveAction(), actions_->CopyAction(), actions_->PrintAction()}) {
      QVERIFY(!action->toolTip().isEmpty());
      QVERIFY(form_->actions().contains(action));
      bool shown = false;
      for (auto* button : form_->Panel6->findChildren<QToolButton*>()) {
        if (button->defaultAction() == action) shown = button->isVisible();
      }
      QVERIFY2(shown, qPrintable(action->text()));
    }
  }

  void pictureMenuOffersThemAll() {
    QList<QAction*> offered;
    // The context menu runs its own event loop, so this timer fires inside it, records the offered
    // actions and closes the menu; if no popup is active by then, offered stays empty and every
    // check below fails.
    QTimer::singleShot(50, this, [&] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        offered = menu->actions();
        menu->close();
      }
    });
    // The signal is emitted directly, as a right-click at that point of the picture would emit it.
    emit form_->PaintBox->customContextMenuRequested(QPoint(50, 50));
    for (QAction* action : {actions_->SaveAction(), actions_->CopyAction(), actions_->PrintAction(),
                            actions_->HatchAction(), actions_->LabelsAction()}) {
      QVERIFY2(offered.contains(action), qPrintable(action->text()));
    }
  }

  void savePngIsThePictureAsShown() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shown.png"));
    QVERIFY(actions_->SaveTo(path, TExportActions::TFormat::Png));
    const QImage image(path);
    QVERIFY(SameAsShown(image, *form_));
    // With the default 200 x 200 field built once in init, column 100 lies on the vertical axis
    // and (90, 90) falls inside the region's grey fill.
    QCOMPARE(image.pixel(100, 20) & 0xFFFFFFu, 0x000000u);  // the y axis
    QCOMPARE(image.pixel(90, 90) & 0xFFFFFFu, 0x808080u);   // (-0.5, 0.5) is inside
  }

  // Ctrl+S, the dialog's SVG filter, a name without its ending.
  void ctrlSSavesTheChosenFormat() {
    QTemporaryDir dir;
    // The stubbed dialog picks the SVG filter through the reference and returns a bare name, so
    // the saver must add the ".svg" ending itself.
    actions_->SetSaveDialog([&](TExportActions::TFormat& format) {
      format = TExportActions::TFormat::Svg;
      return dir.filePath(QStringLiteral("task"));
    });
    // Focus sits in a text field on purpose: Ctrl+S still saves the picture from there, unlike
    // Ctrl+C further down.
    form_->LogEdit->setFocus();
    QTest::keyClick(form_->LogEdit, Qt::Key_S, Qt::ControlModifier);
    const QByteArray svg = ReadAll(dir.filePath(QStringLiteral("task.svg")));
    QVERIFY(SvgPaths(svg) >= 5);
    // The view box equals the 200 x 200 field chosen at start-up.
    QVERIFY(svg.contains("viewBox=\"0 0 200 200\""));
    QVERIFY(svg.contains(">y=2-x*x<"));  // labelled by default
    QVERIFY(messages_.isEmpty());

    // A name typed with its own ending wins over the filter.
    actions_->SetSaveDialog([&](TExportActions::TFormat& format) {
      format = TExportActions::TFormat::Png;
      return dir.filePath(QStringLiteral("task.PDF"));
    });
    actions_->SaveAction()->trigger();
    QVERIFY(ReadAll(dir.filePath(QStringLiteral("task.PDF"))).startsWith("%PDF-"));
    // Exactly two files show that the PDF went under the typed name and no second file got a
    // ".png" ending added.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
             (QStringList{QStringLiteral("task.PDF"), QStringLiteral("task.svg")}));
  }

  void unwritablePathIsReportedAndLeavesNothing() {
    QTemporaryDir dir;
    // A directory named like the target file makes the PNG write fail; the SVG case fails because
    // its parent directory does not exist.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken.png")));
    for (const auto& [name, format] :
         {std::pair{QStringLiteral("taken.png"), TExportActions::TFormat::Png},
          std::pair{QStringLiteral("missing/task.svg"), TExportActions::TFormat::Svg}}) {
      messages_.clear();
      QVERIFY(!actions_->SaveTo(dir.filePath(name), format));
      // Each failure gives exactly one message, starting with the fixed text and naming the file
      // the user asked for.
      QCOMPARE(messages_.size(), 1);
      QVERIFY2(messages_[0].startsWith(QStringLiteral("Не удалось сохранить рисунок в файл «")),
               qPrintable(messages_[0]));
      QVERIFY(messages_[0].contains(name));
    }
    // Only the blocking directory remains and it is still empty, so a failed save leaves no
    // partial or temporary file behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("taken.png")});
    QVERIFY(QDir(dir.filePath(QStringLiteral("taken.png"))).isEmpty());
  }

  void copyPutsTheImageAndTheSvgOnTheClipboard() {
    // The clipboard is emptied first so that stale contents cannot satisfy the checks.
    QGuiApplication::clipboard()->clear();
    form_->GoBtn->setFocus();
    // With focus on the Build button, not a text field, Ctrl+C copies the picture.
    QTest::keyClick(form_->GoBtn, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data != nullptr);
    QVERIFY(data->hasImage());
    QVERIFY(SameAsShown(qvariant_cast<QImage>(data->imageData()), *form_));
    QVERIFY(SvgPaths(data->data(QStringLiteral("image/svg+xml"))) >= 5);
    // The PNG flavour must decode to the same image as the image flavour once that is converted to
    // RGB32, so the two formats carry one picture.
    QVERIFY(QImage::fromData(data->data(QStringLiteral("image/png")), "PNG") ==
            qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_RGB32));
    QVERIFY(messages_.isEmpty());
  }

  // In a text field Ctrl+C copies the selected text, as it always has.
  void ctrlCInATextFieldCopiesText() {
    QGuiApplication::clipboard()->clear();
    form_->LogEdit->setFocus();
    form_->LogEdit->selectAll();
    QTest::keyClick(form_->LogEdit, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data != nullptr);
    QCOMPARE(data->text(), form_->LogEdit->toPlainText());
    QVERIFY(!data->hasFormat(QStringLiteral("image/svg+xml")));
  }

  void printGoesThroughThePreviewToThePrinter() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("printed.pdf"));
    bool previewed = false;
    // The stubbed preview does the printing itself by calling PrintTo with a printer redirected to
    // a PDF file, standing in for the user confirming the preview.
    actions_->SetPrintPreview([&](QPrinter& printer) {
      previewed = true;
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(path);
      QVERIFY(actions_->PrintTo(printer));
    });
    // Hatching is turned on first, so the printed page also carries the hatch.
    actions_->HatchAction()->setChecked(true);
    QTest::keyClick(form_->GoBtn, Qt::Key_P, Qt::ControlModifier);
    QVERIFY(previewed);
    const QByteArray pdf = ReadAll(path);
    QVERIFY(pdf.startsWith("%PDF-"));
    // The size floor rules out a file that holds little more than a PDF header.
    QVERIFY(pdf.size() > 2000);
    QVERIFY(messages_.isEmpty());
  }

  void printerThatFailsIsReported() {
    QTemporaryDir dir;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The output file's directory does not exist, so the PDF printer cannot write and PrintTo must
    // report the failure.
    printer.setOutputFileName(dir.filePath(QStringLiteral("missing/printed.pdf")));
    QVERIFY(!actions_->PrintTo(printer));
    QCOMPARE(messages_.size(), 1);
    QVERIFY(messages_[0].startsWith(QStringLiteral("Не удалось напечатать рисунок")));
  }

  // The vector forms draw the inputs of the last Build, not what was typed since.
  void vectorFormsFollowTheLastBuild() {
    // The typed condition is not built yet, so the worksheet still holds the outline of the build
    // from init.
    form_->LogEdit->setPlainText(QStringLiteral("x>100"));
    Worksheet sheet = actions_->CurrentWorksheet();
    QVERIFY(!sheet.outline.empty());
    // After a build of "x>100", which leaves the field empty, the outline is empty as well.
    QTest::mouseClick(form_->GoBtn, Qt::LeftButton);
    sheet = actions_->CurrentWorksheet();
    QVERIFY(sheet.outline.empty());
  }

 private:
  // Started in init before the form exists and stopped in cleanup after it is gone, so it watches
  // the form's whole lifetime.
  ModalGuard guard_;
  // Recreated for every test function, so no test sees state left by another.
  std::unique_ptr<TMainForm> form_;
  TExportActions* actions_ = nullptr;
  // Collects every message the export actions would show; tests clear it or expect it empty.
  QStringList messages_;
};

}  // namespace oblast::test

OBLAST_UI_TEST_MAIN(oblast::test::ExportActionsTest)
#include "test_export_actions.moc"
