#pragma once

#include <QAction>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/core.h"
#include "ui/exam/exam_window.h"
#include "ui/frame/feature_parts.h"

namespace oblast {

class TFeatureFrame;

// The exam's program beside the built picture: one action (top strip, Ctrl+E) opens the program's
// window and shows, in place of the built picture, the map of what the program prints at each
// pixel with the regions' letters drawn over it. Closing the window (or the action again) shows
// the built picture. A letter dragged with the mouse to another region names that region (the
// two regions swap their letters), as the task's paper names it.
class TExamMode : public QObject, public TExamMapAnswers {
  Q_OBJECT

 public:
  static constexpr int kLettersOverlay = 400;

  explicit TExamMode(TFeatureFrame* extras);

  QAction* Action() const { return action_; }
  TExamWindow* Window() const { return window_; }
  bool Active() const { return active_; }
  const Picture& Map() const { return map_; }
  bool MapOnShow() const override;
  std::optional<std::string> OutcomeAt(double x, double y) const override;

  void SetActive(bool active);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void TaskFromMainWindow();
  void RedrawMap();
  void DrawLetters();
  bool DragLetter(QEvent* event);

  TFeatureFrame* extras_;
  QAction* action_;
  TExamWindow* window_;
  // The picture's box, as watched: compared in the event filter without asking the form, which
  // may be half destroyed when its last events arrive.
  QObject* paintBox_ = nullptr;
  Picture map_;
  std::vector<std::pair<QPointF, QString>> letters_;  // in picture pixels, as drawn
  int dragged_ = -1;                                  // the letter being dragged
  QPointF dragAt_;
  bool active_ = false;
  bool placed_ = false;
  std::string programTask_;  // the drill task whose program the editor got
};

}  // namespace oblast
