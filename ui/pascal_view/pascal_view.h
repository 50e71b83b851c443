#pragma once

#include <QAction>
#include <QObject>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/pascal_picture.h"
#include "ui/frame/feature_parts.h"

namespace oblast {

class TFeatureFrame;
class TMainForm;
class TPaintBox;

// A place in one of the two text fields: 1-based line and column, the column in characters.
struct TTextPlace {
  int line = 1;
  int column = 1;
};

// Puts the caret at a place of a text field (clamped to its text) and gives the field the focus.
void PutCaret(QPlainTextEdit* edit, TTextPlace place);

// A function line that Pascal would refuse as a real expression.
struct TFunctionFault {
  int line = 1;      // in the function list
  QString text;      // the line as typed, trimmed
  TTextPlace place;  // of the fault, in the function list
  QString message;
};

// Every function line read as Pascal reads a real expression: of x after "y=" or bare, of y
// after "x=". Empty lines are skipped, a decimal comma is a point as in the graphs.
std::vector<TFunctionFault> CheckFunctionLines(const QString& functionList);

// What a real program makes of the condition, in the student's language (Pascal, Python or C++,
// the language choice), beside the built picture: after every pass the strip under the picture
// says whether the condition compiles and whether the picture and the program agree (or where
// the fault is, a click puts the caret there), function lines that Pascal would refuse are named
// with their fix (in Pascal), and a checkable action shows the picture of the program's answer
// in place of the built one, with the pixels where the two differ marked.
class TPascalView : public QObject, public TPascalAnswers {
  Q_OBJECT

 public:
  explicit TPascalView(TFeatureFrame* extras);

  QAction* ShowAction() const override { return showAction_; }
  QAction* FaultAction() const { return faultAction_; }
  // Pascal's picture of the last finished pass, once its answers are all in.
  bool Ready() const { return ready_; }
  const plot::Picture& PascalPicture() const { return picture_; }
  const core::PascalComparison& Comparison() const { return comparison_; }
  // Pascal's answer at a pixel of the picture on show, once it is known for this pass.
  std::optional<pascal::Answer::Kind> AnswerAt(QPoint pixel) const override;
  // Whether the paint box shows Pascal's picture now.
  bool Showing() const override { return ShowingOwnPicture(); }
  // The notice drawn over the picture while Pascal refuses the condition (empty when none).
  QString Notice() const { return notice_; }
  // The marked pixels that are ringed on Pascal's picture (when there are few of them).
  const std::vector<core::Ring>& Rings() const { return rings_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PassFinished();
  // Evaluates the next pixels for at most about `budgetMs`; true when every pixel has its answer.
  bool EvaluateSome(int budgetMs);
  void ContinueLater();
  void Complete();
  void ShowToggled(bool on);
  void ShowOwnPicture(bool on);
  bool ShowingOwnPicture() const;
  void DrawRings(QPainter& painter) const;
  void UpdateNotice();
  void DrawNotice(QPainter& painter) const;
  void UpdateStrip();
  void NameLanguage();
  core::PascalKeys Keys() const;
  QString Verdict() const;
  QString Legend() const;
  void GoToFault();

  TFeatureFrame* extras_;
  TMainForm* form_;
  TPaintBox* paintBox_;
  QAction* showAction_;
  QAction* faultAction_;

  // The last finished pass and what Pascal makes of it.
  int pass_ = -1;
  core::Language language_ = core::Language::pascal;
  core::StudentReading reading_;  // the condition in the student's language
  std::vector<TFunctionFault> functionFaults_;
  std::string functionSentence_;  // the strip's words on them, the core's
  // The built picture as the program's own reading of the condition fills it (a copy: the
  // window's picture changes as soon as the next pass starts).
  plot::Picture built_;
  // The program's own reading at every pixel, lines included (empty when not read).
  plot::Picture everywhere_;
  std::vector<double> xs_, ys_;
  std::vector<std::uint8_t> answers_;
  int nextRow_ = 0;
  int nextColumn_ = 0;
  int block_ = 1;  // pixels per evaluation call, adapted to the condition's cost
  bool continuing_ = false;
  bool ready_ = false;
  plot::Picture picture_;
  core::PascalComparison comparison_;
  std::vector<core::Ring> rings_;
  std::string firstRuntime_;  // the message the program stops with first
  QString notice_;
};

}  // namespace oblast
