#pragma once

#include <QObject>

#include "ui/frame/feature_frame.h"

namespace oblast {

// The mouse wheel over the picture moves the scale bar one step and applies it, as a release on
// the bar does: away from the user zooms in (a smaller range), towards the user zooms out.
class TWheelScale : public QObject {
  Q_OBJECT

 public:
  explicit TWheelScale(TFeatureFrame* extras);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TFeatureFrame* extras_;
  int pending_ = 0;  // eighths of a degree not yet turned into a step (fine-grained wheels)
};

}  // namespace oblast
