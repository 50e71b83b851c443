/*
 * Builds the exam program's window: an editor with line numbers, the table the program fills
 * region by region, a table for the student to fill for a posed program, the legend, a point check
 * and a whole-program judgement. Typing restarts a 400 ms single-shot timer whose timeout
 * recompiles the text, which rebuilds the program's table and emits Changed so the owner redraws
 * its map. SetTask sets the region map and the target condition; PoseProgram keeps a task's
 * program as the question, apart from the student's edits. A Pascal judgement runs on the global
 * thread pool, tagged with a generation that edits and newer judgements bump.
 */
#include "ui/exam/exam_window.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPromise>
#include <QScrollArea>
#include <QTextBlock>
#include <QThreadPool>
#include <QVBoxLayout>
#include <cmath>

#include "core/core.h"
#include "ui/frame/close_keys.h"

namespace oblast {

namespace {

// The exam's usual program, with the three graphs of the main window's worked example to cut
// the square; the student types their own over it.
constexpr const char* kStartProgram =
    "var x, y: real;\n"
    "begin\n"
    "  readln(x, y);\n"
    "  if y <= 2 - x*x then\n"
    "    if y >= x then\n"
    "      if x < 0.5 - y then\n"
    "        write('принадлежит')\n"
    "      else\n"
    "        write('не принадлежит')\n"
    "end.\n";

// The line-number strip: a child of the editor with no logic of its own, sized and painted by the
// editor so that its width and numbers follow the block count and the scrolling.
class TMargin : public QWidget {
 public:
  explicit TMargin(TProgramEditor* editor) : QWidget(editor), editor_(editor) {}
  QSize sizeHint() const override { return {editor_->MarginWidth(), 0}; }

 protected:
  void paintEvent(QPaintEvent* event) override { editor_->PaintMargin(event); }

 private:
  TProgramEditor* editor_;
};

// A block of four spaces for the legend; only the low 24 bits of the word are used, as six
// zero-padded hex digits, so 0xFF00FF00 gives #00ff00.
QString ColourSquare(std::uint32_t word) {
  return QStringLiteral("<span style=\"background-color:#%1\">&nbsp;&nbsp;&nbsp;&nbsp;</span>")
      .arg(word & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

const QString kLettersHint = QStringLiteral(
    "Буквы на карте можно перетащить мышью в те области, где они стоят на рисунке задания.");

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// A program's output as the window names it: nothing written is said as the map's legend says it,
// the table's own mark for it ("—") kept for the copy and the command line.
QString OutputWords(const std::string& output) {
  // The legend is indexed by the numeric value of OutputClass::Nothing, so its entry for nothing
  // written must stand at that position.
  if (output != "—") return Q(output);
  return Q(core::ExamLegend()[static_cast<std::size_t>(exam::OutputClass::Nothing)].name);
}

// A table's column headings: the region, then each column's heading on two lines (the condition
// under its number), so the columns stay narrow.
QStringList Headings(const exam::Table& table) {
  QStringList headings{QStringLiteral("Область")};
  for (const std::string& c : table.columns) {
    // the break before the condition's first bracket only: a condition has brackets of its own
    QString heading = Q(c);
    // Only the first " (" is broken: its space becomes a newline, so a heading "A (x > (y))" shows
    // "A" over "(x > (y))".
    const qsizetype open = heading.indexOf(QStringLiteral(" ("));
    if (open >= 0) heading[open] = QLatin1Char('\n');
    // The output and correctness headings are also split at their fixed phrases; a heading without
    // those phrases is left as it is.
    headings << heading
                    .replace(QStringLiteral("Программа выведет"),
                             QStringLiteral("Программа\nвыведет"))
                    .replace(QStringLiteral("Область обрабатывается верно"),
                             QStringLiteral("Обрабатывается\nверно"));
  }
  return headings;
}

// A label of the given lines at the foot of the layout's window, keeping its height whatever it
// says, so the rows under it stay where they are.
QLabel* AddKeptLines(QVBoxLayout* layout, const QString& name, int lines) {
  auto* label = new QLabel(layout->parentWidget());
  label->setObjectName(name);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Lines times the font's line spacing plus 4 pixels: two lines at a spacing of 17 give 38
  // pixels, and text longer than that is clipped rather than growing the label.
  label->setFixedHeight(lines * label->fontMetrics().lineSpacing() + 4);
  layout->addWidget(label);
  return label;
}

// A table the student reads, or fills in by choosing in its cells, never by typing: columns as
// wide as their texts, no row numbers, rows rowPadding pixels taller than a line.
QTableWidget* AddTable(QVBoxLayout* layout, const QString& name, int rowPadding) {
  QWidget* window = layout->parentWidget();
  auto* table = new QTableWidget(window);
  table->setObjectName(name);
  // Cells never open for typing; the student's table takes its input through combo boxes set as
  // cell widgets.
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table->verticalHeader()->setVisible(false);
  // Row height is the window's font height plus the padding: the answer table passes 10, since its
  // rows hold combo boxes, and the program's table passes 6.
  table->verticalHeader()->setDefaultSectionSize(window->fontMetrics().height() + rowPadding);
  // Stretch 3, as the editor has, so the tables and the editor share the spare height alike while
  // the kept-line labels stay fixed.
  layout->addWidget(table, 3);
  return table;
}

// The texts a program of the exam may print; anything else is a slip in the program's text.
bool ExpectedOutput(const std::string& text) {
  return text == "принадлежит" || text == "не принадлежит";
}

QString MisspeltOutput(const std::string& text) {
  return Q(core::MisspeltOutput(text));
}

// A whole program judged on a worker: the verdict and its counterexamples in words.
struct TJudgement {
  exam::Verdict verdict;
  std::vector<std::string> lines;
  bool failed = false;  // the judgement threw
};

}  // namespace

// No wrapping keeps each block on one visual line, so the margin's one number per block lines up
// with the text; Tab leaves the editor instead of typing a tab.
TProgramEditor::TProgramEditor(QWidget* parent) : QPlainTextEdit(parent) {
  setObjectName(QStringLiteral("ProgramEditor"));
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setTabChangesFocus(true);
  margin_ = new TMargin(this);
  // The margin widens when the block count gains a digit; the viewport margin reserves that width
  // on the left.
  connect(this, &QPlainTextEdit::blockCountChanged, this,
          [this] { setViewportMargins(MarginWidth(), 0, 0, 0); });
  // A scroll (dy not zero) shifts the margin's pixels along with the text; any other update
  // repaints only the band of the margin beside the changed rectangle.
  connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
    if (dy != 0) {
      margin_->scroll(0, dy);
    } else {
      margin_->update(0, rect.y(), margin_->width(), rect.height());
    }
  });
  // Set once here as well, so the margin has its width before the block count first changes.
  setViewportMargins(MarginWidth(), 0, 0, 0);
}

int TProgramEditor::MarginWidth() const {
  // Ten pixels of padding plus one digit's width per digit of the block count, never fewer than
  // two digits: 9 and 99 lines give the same width, and 100 lines add one more digit.
  const int digits = QString::number(std::max(1, blockCount())).size();
  return 10 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * std::max(2, digits);
}

// The margin lies over the left of the contents rectangle, in the room the viewport margin leaves,
// and follows the editor's height.
void TProgramEditor::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  const QRect r = contentsRect();
  margin_->setGeometry(r.left(), r.top(), MarginWidth(), r.height());
}

// Walks the blocks from the first visible one, each block's top taken in viewport coordinates, and
// stops once past the dirty rectangle's bottom; only visible blocks that overlap the rectangle get
// a number. faultLine_ is 1-based, like blockNumber() + 1, and 0 means no fault.
void TProgramEditor::PaintMargin(QPaintEvent* event) {
  QPainter painter(margin_);
  painter.fillRect(event->rect(), QColor(0xEE, 0xEE, 0xEE));
  QTextBlock block = firstVisibleBlock();
  int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
  while (block.isValid() && top <= event->rect().bottom()) {
    const int bottom = top + qRound(blockBoundingRect(block).height());
    if (block.isVisible() && bottom >= event->rect().top()) {
      const int number = block.blockNumber() + 1;
      QFont font = painter.font();
      font.setBold(number == faultLine_);
      painter.setFont(font);
      painter.setPen(number == faultLine_ ? QColor(0xCC, 0, 0) : QColor(0x70, 0x70, 0x70));
      painter.drawText(0, top, margin_->width() - 4, fontMetrics().height(), Qt::AlignRight,
                       QString::number(number));
    }
    block = block.next();
    top = bottom;
  }
}

// Two extra selections: a full-width pink band on the fault's line and a wavy red underline on the
// one character at its column. Line and column are 1-based; with no place, or a line past the end,
// the text shows no mark.
void TProgramEditor::MarkFault(std::optional<std::pair<int, int>> place) {
  QList<QTextEdit::ExtraSelection> marks;
  faultLine_ = place ? place->first : 0;
  if (place) {
    const QTextBlock block = document()->findBlockByNumber(place->first - 1);
    if (block.isValid()) {
      QTextEdit::ExtraSelection line;
      line.format.setBackground(QColor(0xFF, 0xE8, 0xE8));
      line.format.setProperty(QTextFormat::FullWidthSelection, true);
      line.cursor = QTextCursor(block);
      marks << line;
      QTextEdit::ExtraSelection at;
      at.cursor = QTextCursor(block);
      // columns count characters; a character outside the BMP takes two QChars
      const QString text = block.text();
      int pos = 0;
      // Steps over column − 1 characters, taking two QChars for a surrogate pair: on a line that
      // starts with an emoji, column 3 lands at QChar 3. A column past the line's end stops at its
      // end.
      for (int c = 1; c < place->second && pos < text.size(); ++c)
        pos += text.at(pos).isHighSurrogate() ? 2 : 1;
      at.cursor.setPosition(block.position() + pos);
      at.cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
      at.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
      at.format.setUnderlineColor(Qt::red);
      at.format.setBackground(QColor(0xFF, 0xB0, 0xB0));
      marks << at;
    }
  }
  setExtraSelections(marks);
  margin_->update();
}

// Line and column are 1-based; the column is capped at the block's last position (a block's length
// counts its trailing separator, hence the −1), and a line past the end does nothing.
void TProgramEditor::GoTo(int line, int column) {
  const QTextBlock block = document()->findBlockByNumber(line - 1);
  if (!block.isValid()) return;
  QTextCursor cursor(block);
  cursor.setPosition(block.position() + std::min(column - 1, block.length() - 1));
  setTextCursor(cursor);
  setFocus();
}

// A top-level window owned by its parent. The order below matters: Connect needs every widget
// built, Recompile reads the start program and fills the fault label and the table, and
// ShowPosedState then sets the posed-question widgets for the starting state.
TExamWindow::TExamWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), judge_(exam::JudgeProgram) {
  setObjectName(QStringLiteral("ExamWindow"));
  setWindowTitle(QStringLiteral("Программа экзамена: таблица областей"));
  resize(620, 720);
  CloseOnEscape(this);

  auto* layout = new QVBoxLayout(this);
  AddEditor(layout);
  AddTables(layout);
  AddLegend(layout);
  AddPointRow(layout);
  AddJudgeRow(layout);
  Connect();
  Recompile();
  ShowPosedState();
}

void TExamWindow::AddEditor(QVBoxLayout* layout) {
  auto* editorCaption =
      new QLabel(QStringLiteral("Программа (x и y читаются из входных данных):"), this);
  layout->addWidget(editorCaption);
  Editor = new TProgramEditor(this);
  // The editor starts with the Pascal start program; SetLanguage swaps in another language's
  // version of it only while the text is left exactly as given.
  Editor->setPlainText(QString::fromUtf8(kStartProgram));
  layout->addWidget(Editor, 3);
  FaultLabel = AddKeptLines(layout, QStringLiteral("FaultLabel"), 2);
  FaultLabel->setCursor(Qt::PointingHandCursor);
  // The window's event filter watches this label: a click on it moves the editor's cursor to the
  // fault.
  FaultLabel->installEventFilter(this);
}

// The program's table; the student's table of a posed question and its buttons under it.
void TExamWindow::AddTables(QVBoxLayout* layout) {
  TableCaption = AddKeptLines(layout, QStringLiteral("TableCaption"), 1);
  TableView = AddTable(layout, QStringLiteral("ExamTable"), 6);
  RegionNotesLabel = new QLabel(this);
  RegionNotesLabel->setObjectName(QStringLiteral("RegionNotesLabel"));
  RegionNotesLabel->setWordWrap(true);
  layout->addWidget(RegionNotesLabel);

  // ShowPosedState rewrites this caption on each change of state, adding a note when the editor
  // holds an edit of the question.
  AnswerCaption = new QLabel(
      QStringLiteral("Заполните таблицу для программы задания и нажмите «Проверить таблицу»:"),
      this);
  AnswerCaption->setWordWrap(true);
  layout->addWidget(AnswerCaption);
  AnswerView = AddTable(layout, QStringLiteral("AnswerTable"), 10);
  auto* answerRow = new QHBoxLayout;
  CheckTableBtn = new QPushButton(QStringLiteral("Проверить таблицу"), this);
  CheckTableBtn->setToolTip(QStringLiteral("Каждая клетка: зелёная — верно, красная — неверно"));
  answerRow->addWidget(CheckTableBtn);
  ShowTableBtn = new QPushButton(QStringLiteral("Показать таблицу"), this);
  // Checkable: ShowPosedState reads its checked state to show the program's table while a question
  // is posed, and to set its text.
  ShowTableBtn->setCheckable(true);
  ShowTableBtn->setToolTip(QStringLiteral("Таблица, заполненная программой"));
  answerRow->addWidget(ShowTableBtn);
  TableScoreLabel = new QLabel(this);
  TableScoreLabel->setObjectName(QStringLiteral("TableScoreLabel"));
  answerRow->addWidget(TableScoreLabel, 1);
  layout->addLayout(answerRow);
}

// The copy of the table beside the map's legend, and which program the map shows.
void TExamWindow::AddLegend(QVBoxLayout* layout) {
  auto* copyRow = new QHBoxLayout;
  CopyBtn = new QPushButton(QStringLiteral("Копировать таблицу"), this);
  CopyBtn->setToolTip(
      QStringLiteral("Текстом (через табуляцию) и таблицей для текстового редактора"));
  copyRow->addWidget(CopyBtn);
  LegendLabel = new QLabel(this);
  QString legend;
  for (const core::LegendEntry& entry : core::ExamLegend()) {
    legend += ColourSquare(entry.colour) + QStringLiteral("&nbsp;") + Q(entry.name) +
              QStringLiteral("&nbsp;&nbsp; ");
  }
  LegendLabel->setText(legend);
  LegendLabel->setWordWrap(true);
  copyRow->addWidget(LegendLabel, 1);
  layout->addLayout(copyRow);
  MapLabel = AddKeptLines(layout, QStringLiteral("MapLabel"), 2);
}

void TExamWindow::AddPointRow(QVBoxLayout* layout) {
  auto* pointRow = new QHBoxLayout;
  pointRow->addWidget(new QLabel(QStringLiteral("Точка, где программа ошибается: x ="), this));
  PointX = new QLineEdit(this);
  PointX->setObjectName(QStringLiteral("PointX"));
  PointY = new QLineEdit(this);
  PointY->setObjectName(QStringLiteral("PointY"));
  PointX->setMaximumWidth(80);
  PointY->setMaximumWidth(80);
  pointRow->addWidget(PointX);
  pointRow->addWidget(new QLabel(QStringLiteral("y ="), this));
  pointRow->addWidget(PointY);
  PointBtn = new QPushButton(QStringLiteral("Проверить точку"), this);
  pointRow->addWidget(PointBtn);
  pointRow->addStretch(1);
  layout->addLayout(pointRow);
  PointLabel = AddKeptLines(layout, QStringLiteral("PointLabel"), 2);
}

// The whole program judged, the save into a task's file, and the verdict's room.
void TExamWindow::AddJudgeRow(QVBoxLayout* layout) {
  auto* judgeRow = new QHBoxLayout;
  JudgeBtn = new QPushButton(QStringLiteral("Проверить программу"), this);
  JudgeBtn->setToolTip(QStringLiteral("Верна ли программа во всём квадрате, границы тоже"));
  judgeRow->addWidget(JudgeBtn);
  SaveProgramBtn = new QPushButton(QStringLiteral("Сохранить в файл задачи"), this);
  SaveProgramBtn->setObjectName(QStringLiteral("SaveProgramBtn"));
  SaveProgramBtn->setToolTip(
      QStringLiteral("Записать программу из редактора в файл задачи: её получит каждый, кто "
                     "откроет этот файл"));
  // Stays hidden until SetSaveTarget gets a task with a file while the language is Pascal.
  SaveProgramBtn->hide();
  judgeRow->addWidget(SaveProgramBtn);
  SaveLabel = new QLabel(this);
  SaveLabel->setObjectName(QStringLiteral("SaveLabel"));
  judgeRow->addWidget(SaveLabel, 1);
  layout->addLayout(judgeRow);
  JudgeLabel = new QLabel(this);
  JudgeLabel->setObjectName(QStringLiteral("JudgeLabel"));
  JudgeLabel->setWordWrap(true);
  JudgeLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  JudgeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // A verdict of any length scrolls in a room of its own.
  auto* judgeRoom = new QScrollArea(this);
  judgeRoom->setObjectName(QStringLiteral("JudgeRoom"));
  judgeRoom->setWidgetResizable(true);
  judgeRoom->setFrameShape(QFrame::NoFrame);
  judgeRoom->setWidget(JudgeLabel);
  // Five lines high whatever the verdict's length; a longer verdict scrolls inside.
  judgeRoom->setFixedHeight(5 * fontMetrics().lineSpacing() + 6);
  layout->addWidget(judgeRoom);
}

void TExamWindow::Connect() {
  typingPause_.setSingleShot(true);
  typingPause_.setInterval(400);
  connect(&typingPause_, &QTimer::timeout, this, &TExamWindow::Recompile);
  // Each keystroke at once clears the verdict, the save message and the point's answer, and
  // restarts the timer, so Recompile runs only after typing pauses for 400 ms; ForgetJudgement
  // also makes any judgement still running on the old text stale.
  connect(Editor, &QPlainTextEdit::textChanged, this, [this] {
    ForgetJudgement();
    SaveLabel->clear();
    PointLabel->clear();
    typingPause_.start();
  });
  connect(CopyBtn, &QPushButton::clicked, this, &TExamWindow::CopyTable);
  connect(PointBtn, &QPushButton::clicked, this, &TExamWindow::CheckProposedPoint);
  connect(PointX, &QLineEdit::returnPressed, this, &TExamWindow::CheckProposedPoint);
  connect(PointY, &QLineEdit::returnPressed, this, &TExamWindow::CheckProposedPoint);
  connect(JudgeBtn, &QPushButton::clicked, this, &TExamWindow::JudgeWholeProgram);
  connect(SaveProgramBtn, &QPushButton::clicked, this, &TExamWindow::SaveProgram);
  connect(CheckTableBtn, &QPushButton::clicked, this, [this] { CheckAnswerTable(); });
  connect(ShowTableBtn, &QPushButton::toggled, this, [this] {
    ShowPosedState();
    emit Changed();  // the map shows the outputs now
  });
}

void TExamWindow::SetSaveTarget(std::optional<drill::Task> task) {
  // A task without a file has nowhere to save to, so it counts as no target at all.
  if (task && task->file.empty()) task.reset();
  saveTarget_ = std::move(task);
  // a task's file holds its program in Pascal: only a Pascal program goes there
  SaveProgramBtn->setVisible(saveTarget_.has_value() && language_ == core::Language::pascal);
  SaveLabel->clear();
}

// Returns whether the program was written. Nothing is written in a language other than Pascal or
// from a blank editor; an exception from core::SaveExamProgram becomes a modal warning with its
// text and leaves the save label empty.
bool TExamWindow::SaveProgram() {
  if (!saveTarget_ || language_ != core::Language::pascal) return false;
  const QString name = QString::fromStdString(saveTarget_->file.filename().string());
  if (Editor->toPlainText().trimmed().isEmpty()) {
    SaveLabel->setText(QStringLiteral("Программа пуста: сохранять нечего"));
    return false;
  }
  try {
    core::SaveExamProgram(*saveTarget_, Editor->toPlainText().toStdString());
  } catch (const std::exception& e) {
    SaveLabel->clear();
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Программа экзамена"),
                    QString::fromUtf8(e.what()), QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("ExamSaveError"));
    box.exec();
    return false;
  }
  SaveLabel->setText(QStringLiteral("Сохранено в «%1»").arg(name));
  return true;
}

// Withdraws any posed question first, then marks the task as having none and clears the editor, so
// Recompile shows an invitation to write a program instead of a compile error; calling Recompile
// directly also stops the timer that the clear just started.
void TExamWindow::PoseNoProgram() {
  PoseProgram({});
  noProgram_ = true;
  Editor->clear();
  Recompile();
}

// An empty text withdraws the question: its compiled forms, its Pascal text and its table are
// dropped and the student's table emptied, while the editor's text is left as it is.
void TExamWindow::PoseProgram(const QString& text) {
  noProgram_ = false;
  posedText_ = text;
  // A point typed for another question is no point of this one.
  PointX->clear();
  PointY->clear();
  PointLabel->clear();
  if (text.isEmpty()) {
    posedProgram_.reset();
    posedScript_.reset();
    posedPascal_.clear();
    posedTable_ = {};
    AnswerView->setRowCount(0);
    ShowPosedState();
    emit Changed();
    return;
  }
  // The task holds its program in Pascal: the editor shows it as the student's language writes it.
  posedPascal_ = text;
  // Put into the current language where core::ExamProgramIn manages it, else the Pascal text as it
  // is; posedText_ holds what the editor shows, so comparing the editor with it tells an edit from
  // the question.
  posedText_ = Q(core::ExamProgramIn(language_, text.toStdString()).value_or(text.toStdString()));
  Editor->setPlainText(posedText_);
  // Compiled at once so that program_ or script_ is the question's own reading; copying them now
  // keeps the question's table on the given program after the student starts editing.
  Recompile();
  posedProgram_ = program_;
  posedScript_ = script_;
  tableChecked_ = false;
  ShowTableBtn->setChecked(false);
  // Emptying the rows first means RefreshAnswerTable finds no old letters to match, so no choice
  // from an earlier question carries over.
  AnswerView->setRowCount(0);  // a new question starts with an empty table
  RefreshAnswerTable();
  ShowPosedState();
  emit Changed();  // the map of a posed question waits for the table
}

// edited compares the editor with the question's text; the captions and the map label use it to
// say which program they describe. FillTableView runs last, after the visibility and captions have
// changed.
void TExamWindow::ShowPosedState() {
  const bool posed = Posed();
  AnswerCaption->setVisible(posed);
  AnswerView->setVisible(posed);
  CheckTableBtn->setVisible(posed);
  ShowTableBtn->setVisible(posed);
  TableScoreLabel->setVisible(posed);
  TableView->setVisible(!posed || ShowTableBtn->isChecked());
  // the copy is of the program's table: while the question is posed it would give the answers
  CopyBtn->setVisible(TableView->isVisibleTo(this));
  ShowTableBtn->setText(ShowTableBtn->isChecked() ? QStringLiteral("Скрыть таблицу")
                                                  : QStringLiteral("Показать таблицу"));
  // Say which program the table and the map are about: the one the task gives stays the
  // question while the editor holds the student's fix.
  const bool edited = posed && Editor->toPlainText() != posedText_;
  if (!posed) {
    TableCaption->setText(QStringLiteral("Таблица программы в редакторе:"));
  } else if (ShowTableBtn->isChecked()) {
    TableCaption->setText(edited ? QStringLiteral("Таблица программы задания (не вашей "
                                                  "исправленной программы):")
                                 : QStringLiteral("Таблица программы задания:"));
  } else {
    TableCaption->clear();
  }
  AnswerCaption->setText(
      QStringLiteral("Заполните таблицу для программы задания%1 и нажмите "
                     "«Проверить таблицу»:")
          .arg(edited ? QStringLiteral(" (как она дана, до исправления)") : QString()));
  if (OutputsHidden()) {
    MapLabel->setText(
        QStringLiteral("Карта: области и буквы. Что выводит программа, карта "
                       "покажет после «Проверить таблицу» или «Показать таблицу»."));
  } else {
    MapLabel->setText(edited || !posed ? QStringLiteral("Карта: что выводит программа в редакторе.")
                                       : QStringLiteral("Карта: что выводит программа задания."));
  }
  FillTableView();
}

QComboBox* TExamWindow::AnswerCell(int row, int column) const {
  // Null for column 0, whose letter is a plain item, and for any cell without a combo box.
  return qobject_cast<QComboBox*>(AnswerView->cellWidget(row, column));
}

// The student's table has the posed table's shape: the letters given, every other cell a choice
// that starts empty. Choices already made survive a rebuild of the same shape (a new pass of the
// main window rebuilds it).
void TExamWindow::RefreshAnswerTable() {
  // Without a posed question or a region map there is nothing to fill: the student's table is
  // emptied, columns too.
  if (!Posed() || !regions_) {
    posedTable_ = {};
    AnswerView->setRowCount(0);
    AnswerView->setColumnCount(0);
    return;
  }
  std::vector<QStringList> kept;
  // The old rows' letters joined with trailing spaces, as "A B C ", and each row's choices; the
  // rebuild keeps the choices only when the new table has the same letters in the same order and
  // the same column count.
  const QString oldLetters = [this] {
    QString s;
    for (int r = 0; r < AnswerView->rowCount(); ++r)
      s += (AnswerView->item(r, 0) ? AnswerView->item(r, 0)->text() : QString()) + ' ';
    return s;
  }();
  const int oldColumns = AnswerView->columnCount();
  for (int r = 0; r < AnswerView->rowCount(); ++r) {
    QStringList row;
    for (int c = 1; c < oldColumns; ++c)
      row << (AnswerCell(r, c) ? AnswerCell(r, c)->currentText() : QString());
    kept.push_back(row);
  }

  // Built from the posed program, not the editor's, against the current regions and target;
  // target_ may be null when the main window's condition did not read.
  posedTable_ = posedProgram_ ? exam::MakeTable(*posedProgram_, *regions_, target_.get())
                              : exam::MakeTable(*posedScript_, *regions_, target_.get());
  // nc is the number of condition columns. With 2 conditions, choice index 0–1 gets the condition
  // marks, index 2 the outputs and index 3 the yes or no of correctness.
  const std::size_t nc =
      posedProgram_ ? posedProgram_->Conditions().size() : posedScript_->ConditionTexts().size();
  const QStringList headings = Headings(posedTable_);
  // The choices: the exam's four marks, the outputs a program of this form writes, and whatever
  // else this program writes somewhere (an error, other text), so every right answer is offered.
  QStringList conditionChoices{QString(), QStringLiteral("да"), QStringLiteral("нет"),
                               QStringLiteral("—"), QStringLiteral("не изв.")};
  QStringList outputChoices{QString(), QStringLiteral("принадлежит"),
                            QStringLiteral("не принадлежит"), OutputWords("—"),
                            QStringLiteral("не изв.")};
  // Every text the table itself holds joins the choices, so an unusual output such as an error
  // text can still be picked; contains() offers each text once.
  for (const exam::TableRow& row : posedTable_.rows) {
    for (const std::string& c : row.cells)
      if (!conditionChoices.contains(Q(c))) conditionChoices << Q(c);
    if (!outputChoices.contains(OutputWords(row.output))) outputChoices << OutputWords(row.output);
  }
  const QStringList correctChoices{QString(), QStringLiteral("да"), QStringLiteral("нет")};

  const int rows = static_cast<int>(posedTable_.rows.size());
  QString newLetters;
  for (const exam::TableRow& row : posedTable_.rows) newLetters += Q(row.letter) + ' ';
  const bool keep = newLetters == oldLetters && headings.size() == oldColumns;
  AnswerView->clear();
  AnswerView->setColumnCount(headings.size());
  AnswerView->setHorizontalHeaderLabels(headings);
  AnswerView->setRowCount(rows);
  for (int r = 0; r < rows; ++r) {
    auto* letter = new QTableWidgetItem(Q(posedTable_.rows[static_cast<std::size_t>(r)].letter));
    letter->setTextAlignment(Qt::AlignCenter);
    AnswerView->setItem(r, 0, letter);
    for (int c = 1; c < headings.size(); ++c) {
      const auto index = static_cast<std::size_t>(c - 1);
      auto* box = new QComboBox(AnswerView);
      box->addItems(index < nc ? conditionChoices : index == nc ? outputChoices : correctChoices);
      // kept has a row for every new row and a choice for every new column here, since keep needs
      // the same letters and the same column count.
      if (keep) box->setCurrentText(kept[static_cast<std::size_t>(r)][c - 1]);
      // An empty item under each combo box gives CheckAnswerTable a cell whose background it can
      // colour.
      AnswerView->setItem(r, c, new QTableWidgetItem);
      AnswerView->setCellWidget(r, c, box);
      // a changed choice loses its old mark
      connect(box, &QComboBox::currentIndexChanged, this, [box] { box->setStyleSheet({}); });
    }
  }
  TableScoreLabel->clear();
  FillTableView();
}

// Returns {right, all}. Each row's expected texts are its condition cells, its output in the
// window's words and, where the row has a correctness value, yes or no; only cells with a combo
// box count, so 3 rows of 2 conditions, an output and correctness give all = 12.
std::pair<int, int> TExamWindow::CheckAnswerTable() {
  int right = 0, all = 0, empty = 0;
  QTableWidgetItem* firstWrong = nullptr;
  for (int r = 0; r < AnswerView->rowCount() && r < static_cast<int>(posedTable_.rows.size());
       ++r) {
    const exam::TableRow& row = posedTable_.rows[static_cast<std::size_t>(r)];
    QStringList expected;
    for (const std::string& c : row.cells) expected << Q(c);
    expected << OutputWords(row.output);
    if (row.correct) expected << (*row.correct ? QStringLiteral("да") : QStringLiteral("нет"));
    for (int c = 1; c <= expected.size() && c < AnswerView->columnCount(); ++c) {
      QComboBox* box = AnswerCell(r, c);
      if (box == nullptr) continue;
      const bool ok = box->currentText() == expected[c - 1];
      ++all;
      right += ok ? 1 : 0;
      // An empty cell is counted in all as usual and also tallied in empty, for the score's note.
      empty += box->currentText().isEmpty() ? 1 : 0;
      const QColor colour = ok ? QColor(0xC8, 0xF0, 0xC8) : QColor(0xFF, 0xB8, 0xB8);
      AnswerView->item(r, c)->setBackground(colour);
      if (!ok && firstWrong == nullptr) firstWrong = AnswerView->item(r, c);
      // The combo box covers its cell, so it takes the same colour itself; the "right" property
      // keeps the result on the box.
      box->setStyleSheet(
          QStringLiteral(
              "QComboBox { background-color: %1; border: 1px solid #909090; padding: 1px 4px; }")
              .arg(colour.name()));
      box->setProperty("right", ok);
    }
  }
  // The first red cell in view, however far down it is.
  if (firstWrong != nullptr) AnswerView->scrollToItem(firstWrong);
  // Set before ShowPosedState so that its captions and map label see the table as checked.
  tableChecked_ = true;
  ShowPosedState();
  emit Changed();  // the map shows the outputs now
  // With 10 of 12 right and 1 empty the label reads "Верно 10 из 12, не заполнено 1."; all right
  // gives the bold green line with no count of empty cells.
  QString text = right == all
                     ? QStringLiteral("<b style=\"color:#006000\">Всё верно: %1 из %2.</b>")
                           .arg(right)
                           .arg(all)
                     : QStringLiteral("Верно %1 из %2").arg(right).arg(all);
  if (empty > 0 && right != all) text += QStringLiteral(", не заполнено %1").arg(empty);
  if (right != all) text += QLatin1Char('.');
  TableScoreLabel->setText(text);
  return {right, all};
}

// The region map is rebuilt only when there is none or the graph lines, the range or the letters'
// places change; otherwise the letters the student dragged stay where they are. The target is read
// anew on every call: an empty condition, or one that does not read in targetLanguage, leaves
// target_ null and targetProblem_ saying why.
void TExamWindow::SetTask(const std::vector<std::string>& funcLines, double range,
                          const std::string& target, const std::vector<exam::LetterPlace>& places,
                          core::Language targetLanguage) {
  const auto samePlaces = [&] {
    if (places.size() != places_.size()) return false;
    for (std::size_t i = 0; i < places.size(); ++i) {
      if (places[i].letter != places_[i].letter || places[i].x != places_[i].x ||
          places[i].y != places_[i].y)
        return false;
    }
    return true;
  };
  if (!regions_ || funcLines != funcLines_ || range != range_ || !samePlaces()) {
    funcLines_ = funcLines;
    range_ = range;
    places_ = places;
    dragged_.clear();
    regions_ = std::make_shared<exam::RegionMap>(funcLines_, range_, 1000, places_);
  }
  target_.reset();
  pascalTarget_.reset();
  targetProblem_.clear();
  if (QString::fromStdString(target).trimmed().isEmpty()) {
    targetProblem_ = QStringLiteral("условие в главном окне пусто: не с чем сравнивать");
  } else {
    core::StudentRegion region = core::StudentRegionOf(targetLanguage, target);
    if (region.region) {
      target_ = std::move(region.region);
      // Only a Pascal condition gets pascalTarget_; without it JudgeWholeProgram falls back to
      // judging by the table.
      if (targetLanguage == core::Language::pascal)
        pascalTarget_ = core::CompileCondition(target).expression;
    } else {
      targetProblem_ = QStringLiteral("условие в главном окне не читается как %1: ")
                           .arg(Q(std::string(core::LanguageTitle(targetLanguage)))) +
                       Q(region.error->message);
    }
  }
  // The old verdict and point answer spoke of the old target or regions, so they go, and both
  // tables are rebuilt before Changed.
  ForgetJudgement();
  PointLabel->clear();
  RefreshTable();
  RefreshAnswerTable();
  emit Changed();
}

// Returns false, changing nothing, when there is no map or no region near the point. Otherwise the
// target region takes the letter at the drop point, the region that held that letter takes the
// target's old letter, and the rest keep theirs: dropping A on C's region makes A's old region C.
bool TExamWindow::PlaceLetter(const std::string& letter, double x, double y) {
  if (!regions_) return false;
  const int target = regions_->RegionNear(x, y);
  if (target < 0) return false;
  const std::vector<exam::Region>& regions = regions_->Regions();
  std::vector<exam::LetterPlace> places;
  for (std::size_t i = 0; i < regions.size(); ++i) {
    exam::LetterPlace place{regions[i].letter, regions[i].labelX, regions[i].labelY};
    if (static_cast<int>(i) == target) {
      place = {letter, x, y};
    } else if (regions[i].letter == letter) {
      place.letter = regions[static_cast<std::size_t>(target)].letter;
    }
    places.push_back(place);
  }
  dragged_ = std::move(places);
  // Copy on write: when a running judgement or another owner still holds this map, a private copy
  // is made before PlaceLetters changes it, so the other holder keeps reading the map unchanged.
  if (regions_.use_count() > 1) regions_ = std::make_shared<exam::RegionMap>(*regions_);
  regions_->PlaceLetters(dragged_);
  RefreshTable();
  RefreshAnswerTable();
  emit Changed();
  return true;
}

// Clears program_, script_ and fault_, then reads the text by language: Pascal through
// exam::CompileProgram, others through core::ReadTableProgram, so at most one of program_ and
// script_ is set. A fault carries a 1-based line and column.
void TExamWindow::Recompile() {
  typingPause_.stop();
  ForgetJudgement();  // it spoke of the program as it was read before
  const std::string text = Editor->toPlainText().toStdString();
  program_.reset();
  script_.reset();
  fault_.reset();
  if (language_ == core::Language::pascal) {
    const exam::ProgramResult result = exam::CompileProgram(text);
    program_ = result.program;
    if (result.error) {
      fault_ = core::StudentError{result.error->line, result.error->column, result.error->message};
    }
  } else {
    core::TableReading reading = core::ReadTableProgram(language_, text);
    script_ = std::move(reading.program);
    fault_ = std::move(reading.error);
  }
  // A task without a program and a blank editor is no error: the invitation replaces the message
  // and fault_ is cleared, so a click on the label goes nowhere.
  if (noProgram_ && Editor->toPlainText().trimmed().isEmpty()) {
    FaultLabel->setText(QStringLiteral("У этой задачи нет программы: напишите свою"));
    Editor->MarkFault(std::nullopt);
    fault_.reset();
  } else if (fault_) {
    FaultLabel->setText(
        QStringLiteral("<span style=\"color:#c00000\">Строка %1, позиция %2: %3</span>")
            .arg(fault_->line)
            .arg(fault_->column)
            .arg(Q(fault_->message).toHtmlEscaped()));
    Editor->MarkFault(std::pair{fault_->line, fault_->column});
  } else {
    FaultLabel->setText(
        QStringLiteral("Программа компилируется: условий %1.")
            .arg(program_ ? program_->Conditions().size() : script_->ConditionTexts().size()));
    Editor->MarkFault(std::nullopt);
  }
  RefreshTable();
  ShowPosedState();
  emit Changed();
}

bool TExamWindow::eventFilter(QObject* watched, QEvent* event) {
  // A release on the fault label while there is a fault is consumed and moves the cursor there;
  // every other event goes on as usual.
  if (watched == FaultLabel && event->type() == QEvent::MouseButtonRelease && fault_) {
    Editor->GoTo(fault_->line, fault_->column);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// The table of the editor's program, from program_ or script_, whichever Recompile set; with no
// region map it stays empty. The table's notes follow the letters hint, HTML-escaped.
void TExamWindow::RefreshTable() {
  table_ = {};
  if (program_ && regions_) table_ = exam::MakeTable(*program_, *regions_, target_.get());
  if (script_ && regions_) table_ = exam::MakeTable(*script_, *regions_, target_.get());
  QString notes = kLettersHint;
  for (const std::string& note : table_.notes)
    notes += QStringLiteral("<br>Примечание: ") + Q(note).toHtmlEscaped();
  RegionNotesLabel->setText(notes);
  FillTableView();
}

// Rebuilt from scratch on each call; a table without columns empties the view. A row's cells are
// its letter, its condition cells, its output in the window's words and then yes or no where it
// has a correctness value; a row judged wrong is tinted pink across.
void TExamWindow::FillTableView() {
  TableView->clear();
  const exam::Table& table = ShownTable();
  if (table.columns.empty()) {
    TableView->setRowCount(0);
    TableView->setColumnCount(0);
    return;
  }
  const QStringList headings = Headings(table);
  TableView->setColumnCount(headings.size());
  TableView->setHorizontalHeaderLabels(headings);
  TableView->setRowCount(static_cast<int>(table.rows.size()));
  for (int r = 0; r < static_cast<int>(table.rows.size()); ++r) {
    const exam::TableRow& row = table.rows[static_cast<std::size_t>(r)];
    QStringList cells{Q(row.letter)};
    for (const std::string& c : row.cells) cells << Q(c);
    cells << OutputWords(row.output);
    if (row.correct) cells << (*row.correct ? QStringLiteral("да") : QStringLiteral("нет"));
    for (int c = 0; c < cells.size(); ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      item->setTextAlignment(Qt::AlignCenter);
      if (row.correct && !*row.correct) item->setBackground(QColor(0xFF, 0xE0, 0xE0));
      TableView->setItem(r, c, item);
    }
  }
}

// The clipboard takes ownership of the QMimeData, which carries both tab-separated text and an
// HTML table.
void TExamWindow::CopyTable() const {
  auto* data = new QMimeData;
  data->setText(Q(exam::TableText(ShownTable())));
  data->setHtml(QStringLiteral("<html><body>") + Q(exam::TableHtml(ShownTable())) +
                QStringLiteral("</body></html>"));
  QApplication::clipboard()->setMimeData(data);
}

// Refuses, in this order, an unreadable program, a missing target, and an x or y that does not
// read as a number. Then core::CheckPointIn decides whether the program fails at the point, and a
// separate run at the point's doubles looks for a printed text that is neither answer.
void TExamWindow::CheckProposedPoint() {
  if (!Readable()) {
    PointLabel->setText(QStringLiteral("Сначала исправьте ошибку в программе."));
    return;
  }
  if (!target_) {
    PointLabel->setText(targetProblem_);
    return;
  }
  const auto x = exam::ReadTypedNumber(PointX->text().toStdString());
  const auto y = exam::ReadTypedNumber(PointY->text().toStdString());
  if (!x || !y) {
    PointLabel->setText(QStringLiteral("Введите два числа: x и y."));
    (x ? PointY : PointX)->setFocus();
    return;
  }
  const exam::PointCheck check =
      core::CheckPointIn(language_, Editor->toPlainText().toStdString(), *target_, *x, *y);
  // Which program was run: the task's as given, or the student's edit of it.
  const bool edited = Posed() && Editor->toPlainText() != posedText_;
  QString message = (!Posed()  ? QStringLiteral("Программа в редакторе: ")
                     : edited ? QStringLiteral("Ваша исправленная программа: ")
                              : QStringLiteral("Программа задания: ")) +
                    Q(check.message);
  const core::ProgramRun run = core::RunExamProgram(language_, Editor->toPlainText().toStdString(),
                                                    exact::ToDouble(*x), exact::ToDouble(*y));
  const std::string written = exam::TrimmedText(run.output);
  // Only a run that did not stop and printed something other than the two answers, compared after
  // trimming, gets the misspelling added.
  if (!run.stops && !run.output.empty() && !ExpectedOutput(written)) {
    message += QStringLiteral("; ") + MisspeltOutput(written);
  }
  // Green when the program does fail at the point, as the row's caption asks for such a point; red
  // when it answers rightly there.
  PointLabel->setText(QStringLiteral("<span style=\"color:%1\">%2</span>")
                          .arg(check.fails ? QStringLiteral("#006000") : QStringLiteral("#c00000"),
                               message.toHtmlEscaped()));
}

void TExamWindow::JudgeWholeProgram() {
  if (typingPause_.isActive()) Recompile();   // the text as it stands, not as it was read
  const unsigned generation = ++generation_;  // whatever was judged before is stale
  judging_ = false;
  if (!Readable()) {
    JudgeLabel->setText(QStringLiteral("Программа не компилируется: ") + FaultLabel->text());
    return;
  }
  if (!target_ || !regions_) {
    JudgeLabel->setText(targetProblem_);
    return;
  }
  // A program in another language, or a target that is not Pascal, is judged at once by the table
  // instead of over the whole square.
  if (!program_ || !pascalTarget_) {
    JudgeByTable();
    return;
  }
  // A text printed that is neither answer is a slip of its own, named before any point.
  QStringList misspelt;
  // Outputs that are neither answer, nor the nothing mark, nor "не изв.", nor an error text, are
  // collected once each, to be named before the counterexamples.
  for (const exam::TableRow& row : table_.rows) {
    const bool known = ExpectedOutput(row.output) || row.output == "—" || row.output == "не изв." ||
                       row.output.starts_with("ошибка");
    if (!known && !misspelt.contains(Q(row.output))) misspelt << Q(row.output);
  }
  judging_ = true;
  // The worker fulfils the promise, and a watcher on this thread delivers its one result; the
  // watcher deletes itself once finished.
  auto promise = std::make_shared<QPromise<TJudgement>>();
  auto* watcher = new QFutureWatcher<TJudgement>(this);
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, misspelt] {
    watcher->deleteLater();
    // A result from an older generation, or no result at all, is dropped without a word, leaving
    // judging_ as the newer pass set it.
    if (generation != generation_ || watcher->future().resultCount() == 0) return;
    judging_ = false;
    const TJudgement judgement = watcher->future().result();
    if (judgement.failed) {
      JudgeLabel->setText(QStringLiteral("Не удалось проверить программу."));
    } else {
      ShowVerdict(judgement.verdict, judgement.lines, misspelt);
    }
    emit Judged();
  });
  watcher->setFuture(promise->future());
  // The worker keeps what it reads alive: the window may replace it, or close, while it judges.
  QThreadPool::globalInstance()->start(
      [promise, judge = judge_, program = program_, target = pascalTarget_,
       regions = std::shared_ptr<const exam::RegionMap>(regions_), funcLines = funcLines_] {
        // start() before the work and finish() after the single result, so the watcher's finished
        // signal comes with the result in place; an exception sets failed rather than leaving the
        // pool thread.
        promise->start();
        TJudgement judgement;
        try {
          judgement.verdict = judge(*program, *target, *regions, funcLines);
          judgement.lines = core::ExamCounterexampleLines(*program, *target, judgement.verdict);
        } catch (const std::exception&) {
          judgement.failed = true;
        }
        promise->addResult(std::move(judgement));
        promise->finish();
      });
  // After kPatience milliseconds, if the same pass is still judging, the label says so; a
  // judgement that ends sooner never shows the word.
  QTimer::singleShot(kPatience, this, [this, generation] {
    if (generation == generation_ && judging_) JudgeLabel->setText(QStringLiteral("Проверяю…"));
  });
}

// A correct verdict gets the green sentence alone. Otherwise come the red heading, each misspelt
// output named, and one bullet per counterexample line, all escaped for the rich-text label.
void TExamWindow::ShowVerdict(const exam::Verdict& verdict, const std::vector<std::string>& lines,
                              const QStringList& misspelt) {
  if (verdict.correct) {
    JudgeLabel->setText(
        QStringLiteral("<b style=\"color:#006000\">Программа верна</b>: во всём квадрате, "
                       "границы тоже, она выводит 'принадлежит' ровно в области."));
    return;
  }
  QString text = QStringLiteral("<b style=\"color:#c00000\">Программа неверна.</b>");
  for (const QString& output : misspelt) {
    text += QStringLiteral(" ") + MisspeltOutput(output.toStdString()).toHtmlEscaped() +
            QStringLiteral(".");
  }
  text += QStringLiteral(" Например:");
  for (const std::string& line : lines) text += QStringLiteral("<br>• ") + Q(line).toHtmlEscaped();
  JudgeLabel->setText(text);
}

// Bumping the generation makes a running judgement's result stale, so it is dropped when it
// arrives; the verdict label is cleared at once.
void TExamWindow::ForgetJudgement() {
  ++generation_;
  judging_ = false;
  JudgeLabel->clear();
}

}  // namespace oblast

namespace oblast {

// A program in another language is judged region by region, at the table's points: each region
// answered as the target answers it, or the regions where it is not.
void TExamWindow::JudgeByTable() {
  // Runs at once on this thread: only rows whose correctness value is false count, one bullet per
  // region, as "область B: программа ничего не выводит" for a row whose output is the nothing
  // mark. No such row gives the green sentence with the note that borders are checked over the
  // whole square only for Pascal.
  QStringList wrong;
  for (const exam::TableRow& row : table_.rows) {
    if (row.correct && !*row.correct) {
      const QString does = row.output == "—"
                               ? QStringLiteral("ничего не выводит")
                               : QStringLiteral("выводит '%1'").arg(Q(row.output).toHtmlEscaped());
      wrong << QStringLiteral("область %1: программа %2").arg(Q(row.letter), does);
    }
  }
  const QString language = Q(std::string(core::LanguageTitle(language_)));
  if (wrong.isEmpty()) {
    JudgeLabel->setText(
        QStringLiteral("<b style=\"color:#006000\">В каждой области таблицы программа отвечает "
                       "верно.</b> Границы областей проверяются во всём квадрате только для "
                       "программы на Паскале, не на %1.")
            .arg(language));
    return;
  }
  JudgeLabel->setText(QStringLiteral("<b style=\"color:#c00000\">Программа неверна.</b><br>• ") +
                      wrong.join(QStringLiteral("<br>• ")));
}

std::vector<exam::OutputClass> TExamWindow::MapClasses(int size, double range) const {
  // The compiled Pascal program first, then the script; with neither, or a size not above zero for
  // a script, the map gets no classes.
  if (program_) return exam::MapClasses(*program_, size, range);
  if (!script_ || size <= 0) return {};
  return exam::MapClasses(*script_, size, range);
}

std::optional<std::string> TExamWindow::OutcomeAt(double x, double y) const {
  // A Pascal program describes its own run; a script is run again from the editor's text through
  // core::RunExamProgram, and its result put into words: a stop with its code and message, nothing
  // printed, or the trimmed text.
  if (program_) return exam::DescribeOutcome(program_->Run(x, y));
  if (!script_) return std::nullopt;
  const core::ProgramRun run =
      core::RunExamProgram(language_, Editor->toPlainText().toStdString(), x, y);
  if (run.stops) return "остановится с ошибкой " + run.code + " (" + run.message + ")";
  if (run.output.empty()) return std::string("ничего не выведет");
  return "выведет '" + exam::TrimmedText(run.output) + "'";
}

// A posed question is posed again in the new language, which also starts the student's table anew.
// Otherwise the editor's text is replaced only when it is exactly the start program as the old
// language wrote it, so a program the student typed stays; either way the text is recompiled in
// the new language.
void TExamWindow::SetLanguage(core::Language language) {
  if (language == language_) return;
  const core::Language old = language_;
  language_ = language;
  SaveProgramBtn->setVisible(saveTarget_.has_value() && language_ == core::Language::pascal);
  if (!posedPascal_.isEmpty()) {
    // the task's question again, in the new language; the student's table starts anew
    PoseProgram(QString(posedPascal_));
    return;
  }
  const std::string start(kStartProgram);
  const QString text = Editor->toPlainText();
  if (!noProgram_ && text == Q(core::ExamProgramIn(old, start).value_or(start))) {
    Editor->setPlainText(Q(core::ExamProgramIn(language_, start).value_or(start)));
  }
  Recompile();
}

}  // namespace oblast
