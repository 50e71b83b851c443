#include "ui/drill/drill_chooser.h"

#include <filesystem>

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
#include <QVBoxLayout>

#include "core/core.h"
#include "core/exam_sheet.h"
#include "core/task_worksheet.h"
#include "ui/frame/close_keys.h"

namespace oblast {

namespace {

constexpr int kPreviewSize = 200;

// The small picture beside each task in the list.
constexpr int kIconSize = 50;

QPixmap WorksheetPixmap(const drill::Task& task, int size = kPreviewSize) {
  const Picture picture = core::RenderWorksheet(task, size);
  QImage image(picture.Width(), picture.Height(), QImage::Format_RGB32);
  for (int y = 0; y < picture.Height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < picture.Width(); ++x) line[x] = 0xFF000000u | picture.Row(y)[x];
  }
  return QPixmap::fromImage(image);
}

}  // namespace

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

TDrillChooser::TDrillChooser(QWidget* parent, bool inTask, bool answerAllowed) : QDialog(parent) {
  setObjectName(QStringLiteral("DrillChooser"));
  setWindowTitle(QStringLiteral("Задачи"));
  CloseOnEscape(this);
  tasks_ = drill::Bank();

  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("DrillTaskList"));
  list_->setMinimumWidth(220);
  list_->setIconSize(QSize(kIconSize, kIconSize));
  for (const drill::Task& task : tasks_) AddItem(task);

  statement_ = new QLabel(this);
  statement_->setObjectName(QStringLiteral("DrillStatement"));
  statement_->setWordWrap(true);
  statement_->setTextFormat(Qt::PlainText);
  statement_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  statement_->setMinimumWidth(kPreviewSize);
  statement_->setMaximumWidth(kPreviewSize + 60);
  preview_ = new QLabel(this);
  preview_->setObjectName(QStringLiteral("DrillPreview"));
  preview_->setFixedSize(kPreviewSize, kPreviewSize);

  auto* right = new QVBoxLayout;
  right->addWidget(preview_);
  right->addWidget(statement_, 1);
  auto* top = new QHBoxLayout;
  top->addWidget(list_, 1);
  top->addLayout(right);

  auto* buttons = new QDialogButtonBox(this);
  startButton_ = buttons->addButton(QStringLiteral("Решать"), QDialogButtonBox::AcceptRole);
  startButton_->setObjectName(QStringLiteral("DrillStart"));
  auto* open =
      buttons->addButton(QStringLiteral("Открыть файл задачи…"), QDialogButtonBox::ActionRole);
  open->setObjectName(QStringLiteral("DrillOpenFile"));
  if (inTask) {
    auto* answer =
        buttons->addButton(QStringLiteral("Показать ответ"), QDialogButtonBox::ActionRole);
    answer->setObjectName(QStringLiteral("DrillShowAnswer"));
    answer->setEnabled(answerAllowed);
    connect(answer, &QPushButton::clicked, this, [this] { Finish(TChoice::ShowAnswer); });
    auto* leave =
        buttons->addButton(QStringLiteral("Выйти из задачи"), QDialogButtonBox::ActionRole);
    leave->setObjectName(QStringLiteral("DrillLeave"));
    connect(leave, &QPushButton::clicked, this, [this] { Finish(TChoice::Leave); });
  }
  buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (ChosenTask() != nullptr) Finish(TChoice::Task);
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(open, &QPushButton::clicked, this, &TDrillChooser::OpenFileClick);
  connect(list_, &QListWidget::currentRowChanged, this, &TDrillChooser::ShowSelected);
  connect(list_, &QListWidget::itemActivated, this, [this] { Finish(TChoice::Task); });

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addWidget(buttons);
  resize(680, 480);
  if (!tasks_.empty()) list_->setCurrentRow(0);
  ShowSelected();
}

void TDrillChooser::AddItem(const drill::Task& task) {
  const QPixmap small = WorksheetPixmap(task, 100).scaled(
      kIconSize, kIconSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  list_->addItem(new QListWidgetItem(QIcon(small), FromUtf8(task.title)));
}

const drill::Task* TDrillChooser::ChosenTask() const {
  const int row = list_->currentRow();
  return row >= 0 && row < static_cast<int>(tasks_.size()) ? &tasks_[row] : nullptr;
}

void TDrillChooser::ShowSelected() {
  const drill::Task* task = ChosenTask();
  startButton_->setEnabled(task != nullptr);
  if (task == nullptr) {
    statement_->clear();
    preview_->clear();
    return;
  }
  statement_->setText(FromUtf8(task->title) + "\n\n" + FromUtf8(task->text));
  preview_->setPixmap(WorksheetPixmap(*task));
}

bool TDrillChooser::OpenFile(const QString& path) {
  std::vector<drill::Task> loaded;
  try {
    loaded = drill::LoadTaskFile(path.toStdString());
    // the exam's part is read by the exam layer: a fault in it keeps the file closed too
    for (const drill::Task& task : loaded) {
      exam::ReadTaskExam(task, std::filesystem::path(path.toStdString()).filename().string());
    }
  } catch (const drill::TaskFileError& e) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Файл задачи"), FromUtf8(e.what()),
                    QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("DrillFileError"));
    box.exec();
    return false;
  }
  // The file is open; what its check finds is said at once, while the teacher can mend it.
  QStringList findings;
  for (const drill::Task& task : loaded) {
    for (const drill::TaskFinding& finding : drill::CheckTask(task)) {
      findings << FromUtf8(finding.message);
    }
  }
  if (!findings.isEmpty()) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Файл задачи"),
                    QStringLiteral("Файл «%1» открыт, но в нём стоит исправить:")
                        .arg(QFileInfo(path).fileName()),
                    QMessageBox::Ok, this);
    box.setInformativeText(findings.join(QStringLiteral("\n\n")));
    box.setObjectName(QStringLiteral("DrillFileCheck"));
    box.exec();
  }
  const int first = static_cast<int>(tasks_.size());
  for (drill::Task& task : loaded) {
    AddItem(task);
    tasks_.push_back(std::move(task));
  }
  list_->setCurrentRow(first);
  return true;
}

void TDrillChooser::OpenFileClick() {
  const QString path =
      QFileDialog::getOpenFileName(this, QStringLiteral("Открыть файл задачи"), QString(),
                                   QStringLiteral("Файлы задач (*.json);;Все файлы (*)"));
  if (!path.isEmpty()) OpenFile(path);
}

void TDrillChooser::Finish(TChoice choice) {
  if (choice == TChoice::Task && ChosenTask() == nullptr) return;
  choice_ = choice;
  accept();
}

}  // namespace oblast
