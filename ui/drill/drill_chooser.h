#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/core.h"

class QDialogButtonBox;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QPushButton;

namespace oblast {

// A task's text (UTF-8, as the core holds it) as the drill's controls show it.
QString FromUtf8(const std::string& text);

// The task chooser: the bank (and any tasks opened from files) in a list, the statement and a
// small worksheet picture of the one selected; "Решать" starts it. With a task under way it also
// offers its answer (after a wrong attempt) and the way back to the free mode.
class TDrillChooser : public QDialog {
  Q_OBJECT

 public:
  enum class TChoice { None, Task, ShowAnswer, Leave };

  TDrillChooser(QWidget* parent, bool inTask, bool answerAllowed);

  TChoice Choice() const { return choice_; }
  const drill::Task* ChosenTask() const;
  // Every task in the list, in its order: the bank, then the files opened.
  const std::vector<drill::Task>& Tasks() const { return tasks_; }

  // Adds the tasks of a file to the list (in place of the file's tasks already there) and selects
  // the first; a broken file gets one box. An opened file is remembered: the chooser lists it
  // again on every start, until «Убрать из списка».
  bool OpenFile(const QString& path);
  // Takes the selected task's file, all its tasks, off the list and out of memory (the file
  // itself stays). Nothing for a task of the bank.
  void ForgetSelectedFile();
  // The files remembered, in the order they were opened.
  static QStringList RememberedFiles();
  QListWidget* List() const { return list_; }
  QLabel* Statement() const { return statement_; }
  QLabel* Preview() const { return preview_; }
  // What became of remembered files that no longer open (empty and hidden when all did).
  QLabel* FilesNote() const { return filesNote_; }

 private:
  QHBoxLayout* MakePanes();
  QDialogButtonBox* MakeButtons(bool inTask, bool answerAllowed);
  void ReopenRememberedFiles();
  void AddItem(const drill::Task& task);
  void AddFileTasks(std::vector<drill::Task> loaded);
  void DropFileTasks(const std::filesystem::path& file);
  void ShowSelected();
  void OpenFileClick();
  void Finish(TChoice choice);

  std::vector<drill::Task> tasks_;
  QListWidget* list_;
  QLabel* statement_;
  QLabel* preview_;
  QLabel* filesNote_;
  QPushButton* startButton_;
  QPushButton* forgetButton_;
  TChoice choice_ = TChoice::None;
};

}  // namespace oblast
