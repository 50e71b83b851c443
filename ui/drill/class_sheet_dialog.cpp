/*
 * Builds a dialog in which tasks from a given list are ticked and saved together as one PDF
 * worksheet. The constructor copies the task vector and adds one checkable row per task in the
 * same order, so a row index is also an index into tasks_; Ticked relies on that to gather the
 * checked tasks. Each change to an item runs UpdateSave, which enables the save button and reports
 * the count. SaveClick asks for a path and passes it to WriteTo, which renders the sheet through
 * the core, writes it as a whole and reports the pages or the error.
 */
#include "ui/drill/class_sheet_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

#include "core/task_worksheet.h"
#include "ui/frame/close_keys.h"
#include "worksheet/class_sheet.h"

namespace oblast {

namespace {

// The pictures' side on the sheet, in points: as the command line's worksheet has it.
constexpr int kSheetPictureSize = 200;

}  // namespace

TClassSheetDialog::TClassSheetDialog(QWidget* parent, const std::vector<drill::Task>& tasks,
                                     int chosen)
    : QDialog(parent), tasks_(tasks) {
  setObjectName(QStringLiteral("ClassSheetDialog"));
  setWindowTitle(QStringLiteral("Лист для класса"));
  CloseOnEscape(this);
  auto* caption = new QLabel(
      QStringLiteral("Отметьте задачи для листа (A4, по порядку списка, с местом для фамилии и "
                     "ответа):"),
      this);
  caption->setWordWrap(true);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("ClassSheetTasks"));
  for (std::size_t i = 0; i < tasks_.size(); ++i) {
    auto* item = new QListWidgetItem(QString::fromStdString(tasks_[i].title), list_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Only the row whose index equals chosen starts checked; a chosen of -1 or one past the end
    // ticks nothing, and the save button then starts disabled.
    item->setCheckState(static_cast<int>(i) == chosen ? Qt::Checked : Qt::Unchecked);
  }
  key_ = new QCheckBox(QStringLiteral("Ответы на последней странице"), this);
  key_->setObjectName(QStringLiteral("ClassSheetKey"));
  result_ = new QLabel(this);
  result_->setObjectName(QStringLiteral("ClassSheetResult"));
  result_->setWordWrap(true);
  auto* buttons = new QDialogButtonBox(this);
  save_ = buttons->addButton(QStringLiteral("Сохранить PDF…"), QDialogButtonBox::ActionRole);
  save_->setObjectName(QStringLiteral("ClassSheetSave"));
  buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
  connect(save_, &QPushButton::clicked, this, &TClassSheetDialog::SaveClick);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // itemChanged fires on every check toggle, so the count and the button follow the ticks without
  // a signal from each check box.
  connect(list_, &QListWidget::itemChanged, this, &TClassSheetDialog::UpdateSave);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(caption);
  layout->addWidget(list_, 1);
  layout->addWidget(key_);
  layout->addWidget(result_);
  layout->addWidget(buttons);
  resize(460, 480);
  // The bounds test keeps an out-of-range chosen, such as -1 when the chooser had no selection,
  // from asking for a missing item.
  if (chosen >= 0 && chosen < list_->count()) list_->scrollToItem(list_->item(chosen));
  // Called by hand because the items got their check states before the itemChanged connection
  // existed, so no signal has run it yet.
  UpdateSave();
}

std::vector<drill::Task> TClassSheetDialog::Ticked() const {
  std::vector<drill::Task> ticked;
  for (int row = 0; row < list_->count(); ++row) {
    if (list_->item(row)->checkState() == Qt::Checked) {
      // Row and task index agree because rows were added in the order of tasks_ and nothing here
      // reorders or removes them.
      ticked.push_back(tasks_[static_cast<std::size_t>(row)]);
    }
  }
  return ticked;
}

void TClassSheetDialog::UpdateSave() {
  const std::size_t count = Ticked().size();
  save_->setEnabled(count > 0);
  result_->setText(count == 0 ? QStringLiteral("Не отмечено ни одной задачи")
                              : QStringLiteral("Отмечено задач: %1").arg(count));
}

void TClassSheetDialog::SaveClick() {
  QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить лист для класса"),
                                              QStringLiteral("лист.pdf"),
                                              QStringLiteral("PDF (*.pdf)"));
  if (path.isEmpty()) return;
  // Adds the extension when the name was typed without it, so "лист" becomes "лист.pdf"; "A.PDF"
  // is kept as it is because the test ignores case.
  if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
  WriteTo(path);
}

bool TClassSheetDialog::WriteTo(const QString& path) {
  const std::vector<drill::Task> ticked = Ticked();
  // WriteTo is public and may be called with nothing ticked even though the button is then
  // disabled; it then writes nothing and shows no box.
  if (ticked.empty()) return false;
  // Whether the answer page is added is read from the check box at the moment of writing, not when
  // it was ticked.
  const ClassSheet sheet = ClassWorksheetPdf(core::SheetTasks(ticked, kSheetPictureSize),
                                             {true, true}, key_->isChecked());
  // Written whole to a temporary file beside it, then put in its place: a failure leaves the
  // file that was there.
  QSaveFile file(path);
  // The && chain stops at the first failing step, and a short write counts as a failure; without
  // commit, QSaveFile discards its temporary file when it goes out of scope.
  const bool written = file.open(QIODevice::WriteOnly) && file.write(sheet.pdf) == sheet.pdf.size() &&
                       file.commit();
  if (!written) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Лист для класса"),
                    QStringLiteral("Не удаётся записать файл «%1»: %2. Файл не изменён.")
                        .arg(QFileInfo(path).fileName(), file.errorString()),
                    QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("ClassSheetError"));
    box.exec();
    return false;
  }
  // With two ticked tasks written to лист.pdf in three pages, this reads «Записано в «лист.pdf»:
  // задач 2, страниц 3».
  result_->setText(QStringLiteral("Записано в «%1»: задач %2, страниц %3")
                       .arg(QFileInfo(path).fileName())
                       .arg(ticked.size())
                       .arg(sheet.pages));
  return true;
}

}  // namespace oblast
