#pragma once

#include <QAction>
#include <QImage>
#include <QObject>
#include <QPrinter>
#include <QString>
#include <functional>

#include "core/core.h"
#include "worksheet/worksheet_paint.h"

namespace oblast {

class TFeatureFrame;
class TMainForm;

// Save, copy and print the picture. A PNG is the picture exactly as the window shows it; SVG, PDF,
// the clipboard's vector form and the printout are the worksheet picture of the inputs of the
// last Build, sharp at any size.
class TExportActions : public QObject {
  Q_OBJECT

 public:
  explicit TExportActions(TFeatureFrame* extras);

  enum class TFormat { Png, Svg, Pdf };

  QAction* SaveAction() const { return save_; }
  QAction* CopyAction() const { return copy_; }
  QAction* PrintAction() const { return print_; }
  QAction* HatchAction() const { return hatch_; }
  QAction* LabelsAction() const { return labels_; }

  // The picture as the window shows it, pixel for pixel (overlays included).
  QImage ShownImage() const;
  // The worksheet picture of the last Build's inputs.
  Worksheet CurrentWorksheet() const;
  WorksheetStyle Style() const;

  // The steps behind the actions, without their dialogs. Each reports a failure through the
  // message box and returns false; a file is written whole under its name or not at all.
  bool SaveTo(const QString& path, TFormat format);
  bool CopyToClipboard();
  bool PrintTo(QPrinter& printer);

  // Where failures are reported; by default a warning box.
  using TMessageBox = std::function<void(const QString& text)>;
  void SetMessageBox(TMessageBox box) { messageBox_ = std::move(box); }
  // The save dialog: returns the chosen path and format (empty path: cancelled). By default the
  // platform's file dialog.
  using TSaveDialog = std::function<QString(TFormat& format)>;
  void SetSaveDialog(TSaveDialog dialog) { saveDialog_ = std::move(dialog); }
  // The print preview: given the printer and a painter of pages. By default Qt's preview dialog.
  using TPrintPreview = std::function<void(QPrinter& printer)>;
  void SetPrintPreview(TPrintPreview preview) { printPreview_ = std::move(preview); }

 private:
  void Save();
  void Copy();
  void Print();
  plot::BuildInputs TypedInputs() const;
  void RememberInputs();
  // Runs the step now, or once the running pass has ended: a dialog never opens inside a pass.
  void WhenIdle(std::function<void()> step);
  void Fail(const QString& text);

  TFeatureFrame* extras_;
  TMainForm* form_;
  QAction* save_;
  QAction* copy_;
  QAction* print_;
  QAction* hatch_;
  QAction* labels_;
  plot::BuildInputs inputs_;
  bool haveInputs_ = false;
  plot::PlotState shape_;  // field size and range of the last Build
  TMessageBox messageBox_;
  TSaveDialog saveDialog_;
  TPrintPreview printPreview_;
  QString lastFolder_;
};

}  // namespace oblast
