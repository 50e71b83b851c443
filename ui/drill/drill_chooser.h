#pragma once

#include <QDialog>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "core/core.h"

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

  // Adds the tasks of a file to the list and selects the first; a broken file gets one box.
  bool OpenFile(const QString& path);
  QListWidget* List() const { return list_; }
  QLabel* Statement() const { return statement_; }
  QLabel* Preview() const { return preview_; }

 private:
  void AddItem(const drill::Task& task);
  void ShowSelected();
  void OpenFileClick();
  void Finish(TChoice choice);

  std::vector<drill::Task> tasks_;
  QListWidget* list_;
  QLabel* statement_;
  QLabel* preview_;
  QPushButton* startButton_;
  TChoice choice_ = TChoice::None;
};

}  // namespace oblast
