#pragma once

#include <QAction>
#include <QImage>
#include <QObject>
#include <functional>
#include <optional>
#include <string>

#include "core/core.h"
#include "core/drill_judgement.h"
#include "ui/frame/feature_parts.h"

namespace oblast {

class TFeatureFrame;
class TTaskPanel;

// The drill in the window: a task chosen from the bank or a file puts its function lines into
// the function list, clears the condition and shows its region hatched over the picture. Every
// Build then also judges the condition: the verdict in the strip, the first counterexample
// marked, and the pixels where the condition's region and the task's differ tinted. The
// judgement runs off the window's thread: the window stays live, a judgement that takes longer
// than a moment says «Проверяю…» in the strip, and a newer pass makes an older result stale.
class TDrillMode : public QObject, public TTaskUnderWay {
  Q_OBJECT

 public:
  // Overlay keys of the drill: hatching below the tints, the mark on top.
  static constexpr int kHatchKey = 200;
  static constexpr int kTintKey = 210;
  static constexpr int kMarkKey = 220;

  // What a finished pass asks: the condition judged against the task over the picture as built.
  // Qt-free and run on a worker thread with copies of its arguments.
  using TJudge = std::function<core::DrillJudgement(
      const drill::Task& task, const std::string& condition, core::Language language,
      const plot::PlotState& picture)>;
  // The strip's word while a judgement takes longer than kPatience milliseconds.
  static constexpr int kPatience = 100;

  explicit TDrillMode(TFeatureFrame* extras);

  // Opens the chooser (the top strip's button, Ctrl+T, the picture's menu).
  void Choose();
  // Starts a task: its lines, its size and range, an empty condition, a Build.
  void StartTask(const drill::Task& task);
  // Back to the free mode: the picture without hatching, the strip without a verdict.
  void Leave() override;
  // Shows the task's answer in the strip; a click on it puts it into the condition field.
  void ShowAnswer();
  // The task after this one in the list it was chosen from (the bank, and the files opened).
  void Next();

  const std::optional<drill::Task>& Current() const override { return task_; }
  const std::optional<drill::Verdict>& LastVerdict() const { return verdict_; }
  // Whether a judgement is under way (its result not yet shown).
  bool Judging() const { return judging_; }
  // Replaces the judgement (the core's by default); tests put a slow one in.
  void SetJudge(TJudge judge) { judge_ = std::move(judge); }
  QAction* ChooseAction() const { return chooseAction_; }
  QAction* AnswerAction() const { return answerAction_; }
  QAction* LeaveAction() const { return leaveAction_; }
  QAction* NextAction() const { return nextAction_; }
  // The task under way beside the picture.
  TTaskPanel* Panel() const { return panel_; }

 signals:
  // A judgement's result is shown (stale ones are dropped without a word).
  void Judged();

 private:
  void PassFinished();
  void Judge();
  void ShowJudgement(core::DrillJudgement judgement);
  void Patience(unsigned generation);
  void UpdateOverlays();
  void UpdateActions();

  TFeatureFrame* extras_;
  QAction* chooseAction_;
  QAction* answerAction_;
  QAction* leaveAction_;
  QAction* nextAction_;
  TTaskPanel* panel_;
  std::vector<drill::Task> series_;  // the list the task was chosen from
  std::optional<drill::Task> task_;
  std::optional<drill::Verdict> verdict_;
  std::optional<core::DrillJudgement> judgement_;  // of the last finished pass
  bool wrongSeen_ = false;
  TJudge judge_;
  unsigned generation_ = 0;  // of the newest judgement asked for; older results are stale
  bool judging_ = false;
  // Made after each pass for the picture as built: its size and range.
  QImage hatch_;
  QImage tint_;
};

}  // namespace oblast
