#pragma once

#include <QAction>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRect>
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

// Where the exam window goes when it first opens (screen coordinates): beside the main window
// where the screen has room; else over the main window's right part, never over the picture (the
// main window moves left as far as that needs, and the window narrows down to its minimum);
// never taller than the screen nor below it.
// `frameTop` is the height of the window's title bar (a guess before it was first shown).
struct TExamPlacement {
  int formShift = 0;  // how far the main window moves left
  QPoint frame;       // the exam window's top left corner, its frame included
  QSize size;         // the exam window's size, its frame left out
};
TExamPlacement PlaceExamWindow(const QRect& screen, const QRect& formFrame, const QRect& picture,
                               QSize window, QSize minimum, int frameTop);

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
  const plot::Picture& Map() const { return map_; }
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
  plot::Picture map_;
  std::vector<std::pair<QPointF, QString>> letters_;  // in picture pixels, as drawn
  int dragged_ = -1;                                  // the letter being dragged
  QPointF dragAt_;
  bool active_ = false;
  bool placed_ = false;
  std::string programTask_;  // the drill task whose program the editor got
};

}  // namespace oblast
