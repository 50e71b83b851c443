#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>

namespace oblast {

class TFeatureFrame;

// The free room of the picture's area, right of the picture: the range the picture shows by its
// lower corner ("−5…5"), and above it a panel that a feature puts there (the task under way).
// Nothing of the window's own layout moves: both float in the scroll box's empty part.
class TBesidePicture : public QObject {
  Q_OBJECT

 public:
  explicit TBesidePicture(TFeatureFrame* extras);

  QLabel* RangeLabel() const { return range_; }
  // A panel in the room above the range (null: none); it is given the room's width and at most
  // its height.
  void SetPanel(QWidget* panel);
  // "−5…5" for the range 5.
  static QString RangeText(double range);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Place();

  TFeatureFrame* extras_;
  QLabel* range_;
  QPointer<QWidget> panel_;
};

}  // namespace oblast
