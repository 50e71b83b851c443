/*
 * Implements the task chooser: a list holding the built-in bank plus tasks loaded from files, with
 * the statement and a picture of the selected task. tasks_ and the list widget are kept in step
 * row for row: every addition goes through AddItem together with a push_back, and DropFileTasks
 * removes the same index from both, so ChosenTask can map the current row straight to a task.
 * Paths of opened files are kept in a separate ini file; the constructor reopens them and drops,
 * with a note, those that fail. Finish leaves the outcome in choice_, where the caller reads it
 * after exec.
 */
#include "ui/drill/drill_chooser.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include "core/core.h"
#include "core/exam_sheet.h"
#include "core/task_worksheet.h"
#include "ui/drill/class_sheet_dialog.h"
#include "ui/frame/close_keys.h"

namespace oblast {

namespace {

constexpr int kPreviewSize = 200;

// The small picture beside each task in the list.
constexpr int kIconSize = 50;

// Copies the core's rendered picture pixel by pixel into a 32-bit image; OR-ing in the top byte
// sets full alpha whatever that byte held in the core's value.
QPixmap WorksheetPixmap(const drill::Task& task, int size = kPreviewSize) {
  const plot::Picture picture = core::RenderWorksheet(task, size);
  QImage image(picture.Width(), picture.Height(), QImage::Format_RGB32);
  for (int y = 0; y < picture.Height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < picture.Width(); ++x) line[x] = 0xFF000000u | picture.Row(y)[x];
  }
  return QPixmap::fromImage(image);
}

// The files opened in the chooser, kept in a settings file of their own: the window's settings
// are written afresh on every close.
constexpr int kMaxRememberedFiles = 50;
const char* const kFilesKey = "drill/taskFiles";

std::unique_ptr<QSettings> TaskFileSettings() {
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                     QStringLiteral("oblast"), QStringLiteral("tasks"));
}

void Remember(const QStringList& files) {
  auto settings = TaskFileSettings();
  // A fresh settings object is made on each call; sync writes the list out before the object is
  // destroyed, so the next RememberedFiles reads the new list.
  settings->setValue(kFilesKey, files);
  settings->sync();
}

// The tasks of a file, its exam parts read too (a fault there keeps the file closed as well).
// Throws drill::TaskFileError.
std::vector<drill::Task> ReadTaskFile(const QString& path) {
  std::vector<drill::Task> loaded = drill::LoadTaskFile(path.toStdString());
  for (const drill::Task& task : loaded) {
    // Nothing this call returns is kept; it runs only so that any task whose exam part fails makes
    // the whole file throw.
    exam::ReadTaskExam(task, task.file.filename().string());
  }
  return loaded;
}

}  // namespace

QString FromUtf8(const std::string& text) {
  // The explicit length converts the whole string, embedded NUL bytes included, rather than
  // stopping at the first one.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QStringList TDrillChooser::RememberedFiles() {
  const QVariant value = TaskFileSettings()->value(kFilesKey);
  // Any other value under the key, such as a number in a hand-edited file, gives an empty list; a
  // single string becomes a one-item list through toStringList.
  if (value.typeId() != QMetaType::QStringList && value.typeId() != QMetaType::QString) return {};
  QStringList files = value.toStringList();
  // Empty entries and repeats are dropped before the cap, so at most 50 distinct paths come back,
  // the earliest kept.
  files.removeAll(QString());
  files.removeDuplicates();
  return files.mid(0, kMaxRememberedFiles);
}

TDrillChooser::TDrillChooser(QWidget* parent, bool inTask, bool answerAllowed) : QDialog(parent) {
  setObjectName(QStringLiteral("DrillChooser"));
  setWindowTitle(QStringLiteral("Задачи"));
  CloseOnEscape(this);
  // Must come before MakePanes, which adds one row for each task held in tasks_ at that moment.
  tasks_ = drill::Bank();
  QHBoxLayout* panes = MakePanes();
  // MakeButtons connects list_'s signals, so the panes that create list_ have to exist first.
  QDialogButtonBox* buttons = MakeButtons(inTask, answerAllowed);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(panes, 1);
  layout->addWidget(buttons);
  resize(680, 480);
  // Runs after the widgets exist because it adds rows and may show filesNote_.
  ReopenRememberedFiles();
  // setCurrentRow already shows the row through currentRowChanged; the explicit ShowSelected also
  // covers an empty list, leaving the start and forget buttons disabled.
  if (!tasks_.empty()) list_->setCurrentRow(0);
  ShowSelected();
}

// The list of tasks (and what became of the files it lists) left, the selected one right.
QHBoxLayout* TDrillChooser::MakePanes() {
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("DrillTaskList"));
  list_->setMinimumWidth(220);
  list_->setIconSize(QSize(kIconSize, kIconSize));
  for (const drill::Task& task : tasks_) AddItem(task);

  statement_ = new QLabel(this);
  statement_->setObjectName(QStringLiteral("DrillStatement"));
  statement_->setWordWrap(true);
  // Plain text, so characters in a statement that look like markup are shown as written.
  statement_->setTextFormat(Qt::PlainText);
  statement_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  statement_->setMinimumWidth(kPreviewSize);
  statement_->setMaximumWidth(kPreviewSize + 60);
  preview_ = new QLabel(this);
  preview_->setObjectName(QStringLiteral("DrillPreview"));
  // Fixed at kPreviewSize, the same side at which ShowSelected renders the picture by default.
  preview_->setFixedSize(kPreviewSize, kPreviewSize);
  filesNote_ = new QLabel(this);
  filesNote_->setObjectName(QStringLiteral("DrillFilesNote"));
  filesNote_->setWordWrap(true);
  filesNote_->setTextFormat(Qt::PlainText);
  // Stays hidden unless ReopenRememberedFiles has files to report.
  filesNote_->hide();

  auto* right = new QVBoxLayout;
  right->addWidget(preview_);
  right->addWidget(statement_, 1);
  auto* left = new QVBoxLayout;
  left->addWidget(list_, 1);
  left->addWidget(filesNote_);
  auto* top = new QHBoxLayout;
  top->addLayout(left, 1);
  top->addLayout(right);
  return top;
}

QDialogButtonBox* TDrillChooser::MakeButtons(bool inTask, bool answerAllowed) {
  auto* buttons = new QDialogButtonBox(this);
  startButton_ = buttons->addButton(QStringLiteral("Решать"), QDialogButtonBox::AcceptRole);
  startButton_->setObjectName(QStringLiteral("DrillStart"));
  auto* open =
      buttons->addButton(QStringLiteral("Открыть файл задачи…"), QDialogButtonBox::ActionRole);
  open->setObjectName(QStringLiteral("DrillOpenFile"));
  auto* sheet =
      buttons->addButton(QStringLiteral("Лист для класса…"), QDialogButtonBox::ActionRole);
  sheet->setObjectName(QStringLiteral("DrillClassSheet"));
  sheet->setToolTip(QStringLiteral("Задачи списка на листах A4 в PDF, с ответами по желанию"));
  connect(sheet, &QPushButton::clicked, this, [this] {
    // Modal, and built from the current tasks_ and row; the sheet dialog keeps its own copy of the
    // tasks, so nothing done there changes this list.
    TClassSheetDialog dialog(this, tasks_, list_->currentRow());
    dialog.exec();
  });
  forgetButton_ =
      buttons->addButton(QStringLiteral("Убрать из списка"), QDialogButtonBox::ActionRole);
  forgetButton_->setObjectName(QStringLiteral("DrillForgetFile"));
  forgetButton_->setToolTip(
      QStringLiteral("Убрать задачи этого файла из списка; сам файл останется на диске"));
  connect(forgetButton_, &QPushButton::clicked, this, &TDrillChooser::ForgetSelectedFile);
  if (inTask) {
    auto* answer =
        buttons->addButton(QStringLiteral("Показать ответ"), QDialogButtonBox::ActionRole);
    answer->setObjectName(QStringLiteral("DrillShowAnswer"));
    // The button is present whenever a task is under way, but can be clicked only when the caller
    // passes answerAllowed.
    answer->setEnabled(answerAllowed);
    connect(answer, &QPushButton::clicked, this, [this] { Finish(TChoice::ShowAnswer); });
    auto* leave =
        buttons->addButton(QStringLiteral("Выйти из задачи"), QDialogButtonBox::ActionRole);
    leave->setObjectName(QStringLiteral("DrillLeave"));
    connect(leave, &QPushButton::clicked, this, [this] { Finish(TChoice::Leave); });
  }
  buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    // The accept button goes through this check instead of closing the dialog directly, so with no
    // row selected the dialog stays open.
    if (ChosenTask() != nullptr) Finish(TChoice::Task);
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(open, &QPushButton::clicked, this, &TDrillChooser::OpenFileClick);
  connect(list_, &QListWidget::currentRowChanged, this, &TDrillChooser::ShowSelected);
  // Double-click or Enter on a row; Finish itself refuses when no task is current.
  connect(list_, &QListWidget::itemActivated, this, [this] { Finish(TChoice::Task); });
  return buttons;
}

// The files opened before, as they are now; one that no longer opens is said and forgotten.
void TDrillChooser::ReopenRememberedFiles() {
  const QStringList remembered = RememberedFiles();
  QStringList kept;
  QStringList gone;
  for (const QString& path : remembered) {
    try {
      AddFileTasks(ReadTaskFile(path));
      kept << path;
    } catch (const drill::TaskFileError& e) {
      // The note collects the error text from the exception, not the bare path.
      gone << FromUtf8(e.what());
    }
  }
  // The settings are rewritten only when something failed to reopen: kept follows the remembered
  // order, so the two lists can differ only by the files dropped.
  if (kept != remembered) Remember(kept);
  if (!gone.isEmpty()) {
    filesNote_->setText(QStringLiteral("Убраны из списка, потому что больше не открываются:\n") +
                        gone.join(QStringLiteral("\n")));
    filesNote_->show();
  }
}

void TDrillChooser::AddItem(const drill::Task& task) {
  // The icon is rendered at 100 and scaled to a kIconSize square, with the aspect ratio ignored.
  const QPixmap small = WorksheetPixmap(task, 100).scaled(
      kIconSize, kIconSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  auto* item = new QListWidgetItem(QIcon(small), FromUtf8(task.title));
  // Bank tasks have an empty file and get no tooltip; the same empty path is what makes
  // ShowSelected disable forgetting for them.
  if (!task.file.empty()) item->setToolTip(FromUtf8(task.file.string()));
  list_->addItem(item);
}

void TDrillChooser::AddFileTasks(std::vector<drill::Task> loaded) {
  if (loaded.empty()) return;
  // All tasks of one load come from one file, so the first task's path names it; the file's old
  // rows go first, so reopening a file replaces its tasks instead of listing them twice.
  DropFileTasks(loaded.front().file);
  for (drill::Task& task : loaded) {
    AddItem(task);
    // The item is added before the move because AddItem reads the task.
    tasks_.push_back(std::move(task));
  }
}

void TDrillChooser::DropFileTasks(const std::filesystem::path& file) {
  // Walks from the end so that erasing a row does not shift rows still to be visited; the same
  // index leaves both tasks_ and the list, keeping them aligned.
  for (int row = static_cast<int>(tasks_.size()) - 1; row >= 0; --row) {
    if (tasks_[static_cast<std::size_t>(row)].file == file) {
      tasks_.erase(tasks_.begin() + row);
      // takeItem hands the item back to the caller, so it is deleted here.
      delete list_->takeItem(row);
    }
  }
}

void TDrillChooser::ForgetSelectedFile() {
  const drill::Task* task = ChosenTask();
  if (task == nullptr || task->file.empty()) return;
  // Copied before DropFileTasks because task points into tasks_, and the erase there invalidates
  // it.
  const std::filesystem::path file = task->file;
  const int row = list_->currentRow();
  DropFileTasks(file);
  QStringList files = RememberedFiles();
  files.removeAll(FromUtf8(file.string()));
  Remember(files);
  // Keeps the selection at the same position, clamped to the new last row, or -1 when nothing is
  // left; forgetting at row 7 with 5 rows left selects row 4.
  list_->setCurrentRow(std::min(row, list_->count() - 1));
  ShowSelected();
}

const drill::Task* TDrillChooser::ChosenTask() const {
  const int row = list_->currentRow();
  // The bound against tasks_ covers the moments when the two are briefly out of step, as in
  // DropFileTasks, where a task is erased before its row is taken.
  return row >= 0 && row < static_cast<int>(tasks_.size()) ? &tasks_[row] : nullptr;
}

void TDrillChooser::ShowSelected() {
  const drill::Task* task = ChosenTask();
  startButton_->setEnabled(task != nullptr);
  forgetButton_->setEnabled(task != nullptr && !task->file.empty());
  if (task == nullptr) {
    statement_->clear();
    preview_->clear();
    return;
  }
  statement_->setText(FromUtf8(task->title) + "\n\n" + FromUtf8(task->text));
  preview_->setPixmap(WorksheetPixmap(*task));
}

bool TDrillChooser::OpenFile(const QString& path) {
  // Made absolute so that one file opened through different relative paths is remembered as one
  // entry.
  const QString absolute = QFileInfo(path).absoluteFilePath();
  std::vector<drill::Task> loaded;
  try {
    loaded = ReadTaskFile(absolute);
  } catch (const drill::TaskFileError& e) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Файл задачи"), FromUtf8(e.what()),
                    QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("DrillFileError"));
    box.exec();
    // A file that fails to load changes nothing: no rows are added and nothing is remembered.
    return false;
  }
  // The file is open; what its check finds is said at once, while the teacher can mend it.
  QStringList findings;
  for (const drill::Task& task : loaded) {
    for (const drill::TaskFinding& finding : drill::CheckTask(task)) {
      findings << FromUtf8(finding.message);
    }
  }
  // The findings are warnings only; the file's tasks are added either way.
  if (!findings.isEmpty()) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Файл задачи"),
                    QStringLiteral("Файл «%1» открыт, но в нём стоит исправить:")
                        .arg(QFileInfo(path).fileName()),
                    QMessageBox::Ok, this);
    box.setInformativeText(findings.join(QStringLiteral("\n\n")));
    box.setObjectName(QStringLiteral("DrillFileCheck"));
    box.exec();
  }
  AddFileTasks(std::move(loaded));
  QStringList files = RememberedFiles();
  // A path is appended only when it is new, so the remembered order stays the order of first
  // opening.
  if (!files.contains(absolute)) Remember(files << absolute);
  // the file's first task, at the end of the list
  const auto first = std::find_if(tasks_.begin(), tasks_.end(), [&](const drill::Task& task) {
    return FromUtf8(task.file.string()) == absolute;
  });
  // Selecting the row fires currentRowChanged, and ShowSelected then shows the task.
  list_->setCurrentRow(static_cast<int>(first - tasks_.begin()));
  return true;
}

void TDrillChooser::OpenFileClick() {
  const QString path =
      QFileDialog::getOpenFileName(this, QStringLiteral("Открыть файл задачи"), QString(),
                                   QStringLiteral("Файлы задач (*.json);;Все файлы (*)"));
  if (!path.isEmpty()) OpenFile(path);
}

void TDrillChooser::Finish(TChoice choice) {
  // Guards both the accept button and row activation; ShowAnswer and Leave need no selected task.
  if (choice == TChoice::Task && ChosenTask() == nullptr) return;
  choice_ = choice;
  accept();
}

}  // namespace oblast
