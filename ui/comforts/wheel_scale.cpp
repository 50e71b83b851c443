#include "ui/comforts/wheel_scale.h"

#include <QWheelEvent>
#include <algorithm>

namespace oblast {

TWheelScale::TWheelScale(TFeatureFrame* extras) : QObject(extras), extras_(extras) {
  setObjectName(QStringLiteral("WheelScale"));
  // Taken before the scroll area would scroll with it: over the picture the wheel is the scale.
  extras->Form()->PaintBox->installEventFilter(this);
}

bool TWheelScale::eventFilter(QObject*, QEvent* event) {
  if (event->type() != QEvent::Wheel) return false;
  auto* wheel = static_cast<QWheelEvent*>(event);
  TMainForm* form = extras_->Form();
  pending_ += wheel->angleDelta().y();
  const int steps = pending_ / QWheelEvent::DefaultDeltasPerStep;
  pending_ %= QWheelEvent::DefaultDeltasPerStep;
  if (steps != 0) {
    TTrackBar* bar = form->ScaleBar;
    const int value = std::clamp(bar->value() - steps, bar->minimum(), bar->maximum());
    if (value != bar->value()) {
      bar->setValue(value);
      form->ScaleBarChange();
    }
  }
  wheel->accept();
  return true;
}

}  // namespace oblast
