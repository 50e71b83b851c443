#include "ui/track_bar.h"

#include <QMouseEvent>

namespace oblast {

TTrackBar::TTrackBar(const QString& name, QWidget* parent) : QSlider(Qt::Vertical, parent) {
  setObjectName(name);
  // Minimum at the top, and Up moves the thumb up, as on the classic vertical track bar.
  setInvertedAppearance(true);
  setInvertedControls(true);
  setTickPosition(QSlider::TicksRight);
  setTickInterval(1);
  setSingleStep(1);
  setPageStep(1);
}

void TTrackBar::mouseReleaseEvent(QMouseEvent* event) {
  QSlider::mouseReleaseEvent(event);
  const QPoint at = event->position().toPoint();
  emit MouseUp(event->button(), event->modifiers(), at.x(), at.y());
}

}  // namespace oblast
