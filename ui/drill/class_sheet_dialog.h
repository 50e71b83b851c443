#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "core/core.h"

class QCheckBox;
class QLabel;
class QListWidget;

namespace oblast {

// A class's worksheet from the task list: the tasks ticked, in the list's order, on A4 pages
// (as `oblast-cli worksheet` writes them), with the answers on a last page when asked.
class TClassSheetDialog : public QDialog {
  Q_OBJECT

 public:
  // tasks: the chooser's list; chosen: the row ticked at first (the task selected there).
  TClassSheetDialog(QWidget* parent, const std::vector<drill::Task>& tasks, int chosen);

  QListWidget* TaskList() const { return list_; }
  QCheckBox* KeyBox() const { return key_; }
  QLabel* ResultLabel() const { return result_; }

  // Writes the sheet of the ticked tasks to a PDF file; says the pages written, or the fault in a
  // box (ClassSheetError), the file then left as it was. True when written.
  bool WriteTo(const QString& path);

 private:
  void SaveClick();
  std::vector<drill::Task> Ticked() const;
  void UpdateSave();

  std::vector<drill::Task> tasks_;
  QListWidget* list_;
  QCheckBox* key_;
  QLabel* result_;
  QPushButton* save_;
};

}  // namespace oblast
