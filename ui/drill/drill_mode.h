#pragma once

#include <QAction>
#include <QImage>
#include <QObject>
#include <optional>

#include "core/core.h"
#include "core/drill_judgement.h"
#include "ui/frame/feature_parts.h"

namespace oblast {

class TFeatureFrame;
class TTaskPanel;

// The drill in the window: a task chosen from the bank or a file puts its function lines into
// the function list, clears the condition and shows its region hatched over the picture. Every
// Build then also judges the condition: the verdict in the strip, the first counterexample
// marked, and the pixels where the condition's region and the task's differ tinted.
class TDrillMode : public QObject, public TTaskUnderWay {
  Q_OBJECT

 public:
  // Overlay keys of the drill: hatching below the tints, the mark on top.
  static constexpr int kHatchKey = 200;
  static constexpr int kTintKey = 210;
  static constexpr int kMarkKey = 220;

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
  QAction* ChooseAction() const { return chooseAction_; }
  QAction* AnswerAction() const { return answerAction_; }
  QAction* LeaveAction() const { return leaveAction_; }
  QAction* NextAction() const { return nextAction_; }
  // The task under way beside the picture.
  TTaskPanel* Panel() const { return panel_; }

 private:
  void PassFinished();
  void Judge();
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
  // Made after each pass for the picture as built: its size and range.
  QImage hatch_;
  QImage tint_;
};

}  // namespace oblast
