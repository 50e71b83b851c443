#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "core/exam_sheet.h"
#include "core/language.h"

class QVBoxLayout;

namespace oblast {

// A program editor with line numbers in a margin; the line of a fault has its number in red and
// the fault's character is underlined.
class TProgramEditor : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TProgramEditor(QWidget* parent);

  // 1-based line and column (characters); no argument: no fault.
  void MarkFault(std::optional<std::pair<int, int>> place);
  void GoTo(int line, int column);
  int MarginWidth() const;
  void PaintMargin(QPaintEvent* event);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* margin_;
  int faultLine_ = 0;
};

// The exam's question about a program: its editor, the table of the regions, a point checked,
// the whole program judged. What it needs from the main window (function lines, range, the
// condition that describes the region) comes in through SetTask.
// A Pascal program is judged off the window's thread: the window stays live, a judgement that
// takes longer than kPatience milliseconds says «Проверяю…», and a newer judgement, an edit or a
// new task makes an older result stale.
class TExamWindow : public QWidget {
  Q_OBJECT

 public:
  // The whole Pascal program against the target over the regions' square; Qt-free, run on a
  // worker thread with what it is given kept alive for it.
  using TJudge = std::function<exam::Verdict(
      const exam::Program& program, const pascal::CompiledExpression& target,
      const exam::RegionMap& regions, const std::vector<std::string>& funcLines)>;
  static constexpr int kPatience = 100;

  explicit TExamWindow(QWidget* parent);

  // The function lines and range that cut the square, and the region as a condition in
  // targetLanguage (a task's answer is Pascal; the free mode's is the main window's condition)
  // (empty or not compiling: no judging, the table without its last column).
  // places: where a task's paper puts the letters.
  void SetTask(const std::vector<std::string>& funcLines, double range, const std::string& target,
               const std::vector<exam::LetterPlace>& places = {},
               core::Language targetLanguage = core::Language::pascal);

  // The student puts a letter where the paper has it: the region at (x, y) gets the letter, the
  // region that had it gets that region's letter, every other letter stays. False (nothing
  // changes) where no region is. A new cut of the square (other lines, range or task) forgets it.
  bool PlaceLetter(const std::string& letter, double x, double y);

  // The student's language: the program in the editor is read, run and tabled in it; a task's
  // program comes translated from its Pascal text. A new language translates the task's program
  // (or the untouched start program) again, and reads whatever else the editor holds in it.
  void SetLanguage(core::Language language);
  core::Language Language() const { return language_; }

  // The Pascal program in the editor (null for another language, or while it does not compile).
  const exam::Program* CurrentProgram() const { return program_.get(); }
  // Whether the editor's program, in whatever language, compiles.
  bool Readable() const { return program_ != nullptr || script_ != nullptr; }
  // What the program writes at each pixel, for the map (see exam::MapClasses).
  std::vector<exam::OutputClass> MapClasses(int size, double range) const;
  // What the program does at (x, y), in a sentence ("выведет 'принадлежит'").
  std::optional<std::string> OutcomeAt(double x, double y) const;
  const exam::RegionMap* Regions() const { return regions_.get(); }

  // Poses the exam's question on a program (a task's wrong program): it goes into the editor,
  // the computed table hides behind "Показать таблицу", and the student fills an empty table of
  // the same shape whose cells are checked against the posed program's table. An empty text
  // ends the question: the computed table is shown as before.
  // A task's question (none: the free mode); the point fields empty either way.
  void PoseProgram(const QString& text);
  // A task that brings no program of its own: the editor empties, and until something is typed
  // there the window says «У этой задачи нет программы: напишите свою».
  void PoseNoProgram();
  bool Posed() const { return posedProgram_ != nullptr || posedScript_ != nullptr; }
  // The task read from a file whose exam program the editor may be saved into (none: the bank's
  // task or the free mode, and the save button hides).
  void SetSaveTarget(std::optional<drill::Task> task);
  // Writes the editor's text into the task's file as its exam program; a fault gets a box
  // (ExamSaveError) and leaves the file as it was. True when written.
  bool SaveProgram();
  const exam::Table& PosedTable() const { return posedTable_; }
  // The student's choice in a cell of the answer table (column 0 is the letter).
  QComboBox* AnswerCell(int row, int column) const;
  // Marks each cell of the student's table right or wrong; returns {right, all}.
  std::pair<int, int> CheckAnswerTable();
  // While a posed question waits for its table, the map keeps what the program prints to itself
  // (its regions and letters stay): until the table is checked or shown.
  bool OutputsHidden() const { return Posed() && !tableChecked_ && !ShowTableBtn->isChecked(); }
  // The table on show: the posed program's while a question is posed, else the editor's.
  const exam::Table& ShownTable() const { return Posed() ? posedTable_ : table_; }

  TProgramEditor* Editor;
  QLabel* FaultLabel;
  QLabel* TableCaption;  // which program the table on show is about
  QTableWidget* TableView;
  QLabel* RegionNotesLabel;  // how to place the letters; regions too thin to have a row
  QLabel* AnswerCaption;
  QTableWidget* AnswerView;  // the student's table while a question is posed
  QPushButton* CheckTableBtn;
  QPushButton* ShowTableBtn;
  QLabel* TableScoreLabel;
  QPushButton* CopyBtn;
  QLineEdit* PointX;
  QLineEdit* PointY;
  QPushButton* PointBtn;
  QLabel* PointLabel;
  QPushButton* JudgeBtn;
  QLabel* JudgeLabel;
  QPushButton* SaveProgramBtn;
  QLabel* SaveLabel;  // where the program was saved
  QLabel* LegendLabel;
  QLabel* MapLabel;  // which program the map shows, or that it waits

  void Recompile();  // at once, as the typing pause would
  void CheckProposedPoint();
  void JudgeWholeProgram();
  void CopyTable() const;
  // Whether a judgement of the whole program is under way (its verdict not yet shown).
  bool Judging() const { return judging_; }
  // Replaces the judgement (the core's by default); tests put a slow one in.
  void SetJudge(TJudge judge) { judge_ = std::move(judge); }

 signals:
  // The program or the regions changed: the map and letters are to be drawn again.
  void Changed();
  // A judgement's verdict is shown (stale ones are dropped without a word).
  void Judged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The window's parts from top to bottom, then what their signals do.
  void AddEditor(QVBoxLayout* layout);
  void AddTables(QVBoxLayout* layout);
  void AddLegend(QVBoxLayout* layout);
  void AddPointRow(QVBoxLayout* layout);
  void AddJudgeRow(QVBoxLayout* layout);
  void Connect();
  void RefreshTable();
  void FillTableView();
  void RefreshAnswerTable();
  void ShowPosedState();
  void JudgeByTable();
  // The verdict under way, or shown, no longer speaks of what the window holds.
  void ForgetJudgement();
  void ShowVerdict(const exam::Verdict& verdict, const std::vector<std::string>& lines,
                   const QStringList& misspelt);

  QTimer typingPause_;
  core::Language language_ = core::Language::pascal;
  std::shared_ptr<const exam::Program> program_;
  std::shared_ptr<const exam::TableProgram> script_;  // the editor's program in another language
  std::optional<core::StudentError> fault_;
  // Shared with a judgement under way; letters placed while it runs go to a copy.
  std::shared_ptr<exam::RegionMap> regions_;
  std::vector<std::string> funcLines_;
  std::vector<exam::LetterPlace> places_;   // the task's
  std::vector<exam::LetterPlace> dragged_;  // the student's, all letters, once one was moved
  double range_ = 5;
  std::shared_ptr<const drill::Membership> target_;  // the region, in exact arithmetic too
  // The region as Pascal reads it, when it is Pascal: a Pascal program is judged against it
  // over the whole square.
  std::shared_ptr<const pascal::CompiledExpression> pascalTarget_;
  QString targetProblem_;
  exam::Table table_;
  std::shared_ptr<const exam::Program> posedProgram_;
  std::shared_ptr<const exam::TableProgram> posedScript_;
  exam::Table posedTable_;
  QString posedText_;       // the posed program as the task gives it, in the language
  QString posedPascal_;     // and as the task holds it
  std::optional<drill::Task> saveTarget_;
  bool noProgram_ = false;  // the task under way has no program: the student writes one
  bool tableChecked_ = false;
  TJudge judge_;
  unsigned generation_ = 0;  // of the newest judgement asked for; older results are stale
  bool judging_ = false;
};

}  // namespace oblast
