/*
 * Adds save, copy and print actions, plus hatch and label toggles, to the feature frame, and
 * carries them out. Each of the three commands goes through `WhenIdle`, so it waits until the form
 * is not building. PNG and the clipboard image are taken from the paint box as shown. SVG, PDF and
 * print come from a `Worksheet` built from the inputs and field shape remembered at the last
 * finished pass, styled by the two toggles. The dialogs and the warning box sit in function
 * members set in the constructor, and callers check them before calling.
 */
#include "ui/export/export_actions.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPrintPreviewDialog>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

#include "ui/frame/feature_frame.h"
#include "ui/window/main_form.h"

namespace oblast {

namespace {

const QString kSvgMime = QStringLiteral("image/svg+xml");

// The table's order is the dialog's filter order; the first entry is the preselected one, and the
// filter text is matched back to its format.
struct FormatInfo {
  TExportActions::TFormat format;
  const char* filter;
  const char* suffix;
};

const FormatInfo kFormats[] = {
    {TExportActions::TFormat::Png, "Рисунок PNG, как на экране (*.png)", "png"},
    {TExportActions::TFormat::Svg, "Рисунок SVG для печати (*.svg)", "svg"},
    {TExportActions::TFormat::Pdf, "Документ PDF для печати (*.pdf)", "pdf"},
};

// Small drawn icons for the top strip, so that they need no icon theme.
QIcon DrawnIcon(TExportActions::TFormat kind, bool printer) {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x30, 0x30, 0x30), 2));
  // The printer picture is drawn whatever `kind` is.
  if (printer) {
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 3, 14, 10));
    p.setBrush(QColor(0x90, 0x90, 0x90));
    p.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 19, 14, 10));
  } else if (kind == TExportActions::TFormat::Png) {
    // A diskette.
    p.setBrush(QColor(0x40, 0x60, 0xA0));
    p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 5, 14, 9));
    p.setBrush(QColor(0xD0, 0xD0, 0xD0));
    p.drawRect(QRectF(9, 18, 14, 9));
  } else {
    // Two sheets.
    p.setBrush(QColor(0xE0, 0xE0, 0xE0));
    p.drawRect(QRectF(4, 3, 16, 20));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(12, 9, 16, 20));
  }
  return QIcon(pixmap);
}

// Writes the bytes whole or not at all: to a temporary file beside the target, then renamed.
QString WriteWhole(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  if (file.write(bytes) != bytes.size()) {
    const QString error = file.errorString();
    // Discards the temporary file on a short write so an existing target stays untouched.
    file.cancelWriting();
    return error;
  }
  if (!file.commit()) return file.errorString();
  return QString();
}

}  // namespace

TExportActions::TExportActions(TFeatureFrame* extras)
    : QObject(extras), extras_(extras), form_(extras->Form()) {
  setObjectName(QStringLiteral("ExportActions"));
  // Starts from the window's current field so worksheets have a shape before any pass.
  shape_.FieldSize = form_->State().FieldSize;
  shape_.XMin = form_->State().XMin;

  extras->AddPictureSeparator();
  save_ = extras->MakeAction(
      this,
      {.name = QStringLiteral("SaveAction"),
       .text = QStringLiteral("Сохранить рисунок…"),
       .toolTip = QStringLiteral("Сохранить рисунок в файл (Ctrl+S): PNG — как на экране, "
                                 "SVG и PDF — чёткий рисунок для печати"),
       .shortcut = QKeySequence::Save,
       .icon = DrawnIcon(TFormat::Png, false)},
      [this] { WhenIdle([this] { Save(); }); });
  copy_ = extras->MakeAction(
      this,
      {.name = QStringLiteral("CopyAction"),
       .text = QStringLiteral("Копировать рисунок"),
       .toolTip = QStringLiteral("Копировать рисунок в буфер обмена (Ctrl+C вне полей ввода): "
                                 "как на экране и в виде SVG"),
       .shortcut = QKeySequence::Copy,
       .icon = DrawnIcon(TFormat::Svg, false)},
      [this] { WhenIdle([this] { Copy(); }); });
  print_ = extras->MakeAction(
      this,
      {.name = QStringLiteral("PrintAction"),
       .text = QStringLiteral("Печать…"),
       .toolTip = QStringLiteral("Напечатать рисунок (Ctrl+P), с предварительным просмотром"),
       .shortcut = QKeySequence::Print,
       .icon = DrawnIcon(TFormat::Pdf, true)},
      [this] { WhenIdle([this] { Print(); }); });
  hatch_ = extras->MakeAction(
      this, {.name = QStringLiteral("HatchAction"),
             .text = QStringLiteral("Штриховать область (SVG, PDF, печать)"),
             .toolTip = QStringLiteral("Область в SVG, PDF и на печати заштрихована, как в "
                                       "экзаменационных заданиях, а не залита серым"),
             .place = TFeatureAction::TPlace::Picture,
             .checkable = true});
  labels_ = extras->MakeAction(
      this, {.name = QStringLiteral("LabelsAction"),
             .text = QStringLiteral("Подписывать графики (SVG, PDF, печать)"),
             .toolTip = QStringLiteral("Подписать каждый график его уравнением, где есть место"),
             .place = TFeatureAction::TPlace::Picture,
             .checkable = true});
  // Labels start on; hatching starts off.
  labels_->setChecked(true);
  connect(form_, &TMainForm::PassFinished, this, &TExportActions::RememberInputs);

  messageBox_ = [this](const QString& text) {
    QMessageBox::warning(form_, QStringLiteral("Рисунок"), text);
  };
  // Sets `format` from the chosen filter. The first save opens in the pictures folder, later ones
  // in the last folder that saved successfully, with "oblast" as the suggested name. A cancelled
  // dialog returns an empty path.
  saveDialog_ = [this](TFormat& format) {
    QStringList filters;
    for (const FormatInfo& info : kFormats) filters << QString::fromUtf8(info.filter);
    QString selected = filters.first();
    const QString folder = lastFolder_.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)
                               : lastFolder_;
    const QString path = QFileDialog::getSaveFileName(
        form_, QStringLiteral("Сохранить рисунок"), QDir(folder).filePath(QStringLiteral("oblast")),
        filters.join(QStringLiteral(";;")), &selected);
    for (const FormatInfo& info : kFormats) {
      if (selected == QString::fromUtf8(info.filter)) format = info.format;
    }
    return path;
  };
  // The preview may request painting more than once. `failed` stops repeated warnings after the
  // first failure; it is a local captured by reference, which is valid because `exec()` blocks
  // until the preview closes.
  printPreview_ = [this](QPrinter& printer) {
    QPrintPreviewDialog preview(&printer, form_);
    preview.setObjectName(QStringLiteral("PrintPreview"));
    preview.setWindowTitle(QStringLiteral("Печать рисунка"));
    bool failed = false;
    connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
            [this, &failed](QPrinter* target) {
              if (!failed) failed = !PrintTo(*target);
            });
    preview.exec();
  };
}

// The texts as typed now, which need not match what was last built.
plot::BuildInputs TExportActions::TypedInputs() const {
  return plot::InputsFromFields(form_->FuncMemo->toPlainText().toStdString(),
                          form_->LogEdit->toPlainText().toStdString());
}

void TExportActions::RememberInputs() {
  // The texts and the field as this pass read them; a stopped pass is followed by another.
  inputs_ = plot::InputsFromFields(form_->LastInputs());
  shape_.FieldSize = form_->State().FieldSize;
  shape_.XMin = form_->State().XMin;
  haveInputs_ = true;
}

// A white square of `FieldSize` at one device pixel per pixel, so the file matches the screen
// pixel for pixel.
QImage TExportActions::ShownImage() const {
  const int size = form_->State().FieldSize;
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(Qt::white);
  image.setDevicePixelRatio(1);
  // The paint box paints itself into the image as on a screen of one device pixel a pixel.
  form_->PaintBox->render(&image, QPoint(), QRegion(0, 0, size, size),
                          QWidget::RenderFlags(QWidget::DrawChildren));
  return image;
}

Worksheet TExportActions::CurrentWorksheet() const {
  // Once a pass has finished, the picture as built; before that, the window's present state and
  // texts.
  if (haveInputs_) return PrepareWorksheet(shape_, inputs_);
  // Before the first Build: what the window holds now.
  return PrepareWorksheet(form_->State(), TypedInputs());
}

WorksheetStyle TExportActions::Style() const {
  return WorksheetStyle{.hatch = hatch_->isChecked(), .labels = labels_->isChecked()};
}

// Without a message box, failures pass silently.
void TExportActions::Fail(const QString& text) {
  if (messageBox_) messageBox_(text);
}

// While the form is building, it retries every 20 ms, moving the step along on each retry; when
// idle, it runs the step at once.
void TExportActions::WhenIdle(std::function<void()> step) {
  if (!form_->Building()) {
    step();
    return;
  }
  QTimer::singleShot(20, this,
                     [this, step = std::move(step)]() mutable { WhenIdle(std::move(step)); });
}

bool TExportActions::SaveTo(const QString& path, TFormat format) {
  QByteArray bytes;
  switch (format) {
    case TFormat::Png: {
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      ShownImage().save(&buffer, "PNG");
      break;
    }
    case TFormat::Svg:
      bytes = WorksheetSvg(CurrentWorksheet(), Style());
      break;
    case TFormat::Pdf:
      bytes = WorksheetPdf(CurrentWorksheet(), Style());
      break;
  }
  // Empty bytes count as a failure and nothing is written.
  const QString error = bytes.isEmpty() ? QStringLiteral("рисунок пуст") : WriteWhole(path, bytes);
  if (!error.isEmpty()) {
    Fail(QStringLiteral("Не удалось сохранить рисунок в файл «%1».\n%2")
             .arg(QDir::toNativeSeparators(path), error));
    return false;
  }
  // The folder is remembered only after a successful write.
  lastFolder_ = QFileInfo(path).absolutePath();
  return true;
}

void TExportActions::Save() {
  TFormat format = TFormat::Png;
  QString path = saveDialog_ ? saveDialog_(format) : QString();
  if (path.isEmpty()) return;
  // A name typed with one of the three endings says the format itself; otherwise the chosen
  // filter decides, and the name gets its ending.
  const QString typed = QFileInfo(path).suffix().toLower();
  bool named = false;
  for (const FormatInfo& info : kFormats) {
    if (typed == QString::fromLatin1(info.suffix)) {
      format = info.format;
      named = true;
    }
  }
  if (!named) {
    for (const FormatInfo& info : kFormats) {
      if (info.format == format) path += QStringLiteral(".") + QString::fromLatin1(info.suffix);
    }
  }
  SaveTo(path, format);
}

bool TExportActions::CopyToClipboard() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  const QImage image = ShownImage();
  const QByteArray svg = WorksheetSvg(CurrentWorksheet(), Style());
  QByteArray png;
  {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
  }
  // The clipboard takes ownership of this object. It carries the image, its PNG bytes and the SVG,
  // so each receiving program can pick a format it reads.
  auto* data = new QMimeData;
  data->setImageData(image);
  data->setData(QStringLiteral("image/png"), png);
  data->setData(kSvgMime, svg);
  clipboard->setMimeData(data);
  // Success is judged by reading the clipboard back and finding the SVG there.
  const QMimeData* now = clipboard->mimeData();
  if (now == nullptr || !now->hasFormat(kSvgMime)) {
    Fail(QStringLiteral("Не удалось поместить рисунок в буфер обмена: он недоступен."));
    return false;
  }
  return true;
}

void TExportActions::Copy() {
  CopyToClipboard();
}

bool TExportActions::PrintTo(QPrinter& printer) {
  QPainter painter;
  if (!painter.begin(&printer)) {
    Fail(
        QStringLiteral("Не удалось напечатать рисунок: принтер недоступен или файл "
                       "не удаётся записать."));
    return false;
  }
  const Worksheet sheet = CurrentWorksheet();
  // The picture at most 12 cm wide, in the middle of the page's top part.
  const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
  // 12 cm in device pixels: at 1200 dpi about 5669. The side is the least of that and the page's
  // width and height.
  const double most = 12.0 / 2.54 * printer.resolution();
  const double side = std::min({page.width(), page.height(), most});
  // Centred across the page at its top, then scaled so the sheet's `size` units fill `side`; a
  // sheet of 400 at 5669 scales by about 14.2.
  painter.translate((page.width() - side) / 2, 0);
  painter.scale(side / sheet.size, side / sheet.size);
  PaintWorksheet(painter, sheet, Style());
  // A painter that fails to end, or a printer left in its error state, both count as a failed
  // print.
  if (!painter.end() || printer.printerState() == QPrinter::Error) {
    Fail(QStringLiteral("Печать не удалась."));
    return false;
  }
  return true;
}

void TExportActions::Print() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QStringLiteral("oblast"));
  // Printing happens only through the preview, whose paint requests call `PrintTo`.
  if (printPreview_) printPreview_(printer);
}

}  // namespace oblast
