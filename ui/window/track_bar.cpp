#include "ui/window/track_bar.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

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

void TTrackBar::mousePressEvent(QMouseEvent* event) {
  // Qt's own answer depends on the style: only a narrow groove takes clicks, and a click just
  // beside the thumb reads as the thumb's own value (or the one before), so it moves nothing
  // or the wrong way. Here the whole bar beside the thumb takes a click, judged against the
  // thumb as drawn.
  if (event->button() != Qt::LeftButton || event->buttons() != Qt::LeftButton) {
    QSlider::mousePressEvent(event);
    return;
  }
  QStyleOptionSlider option;
  initStyleOption(&option);
  const QRect thumb =
      style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
  const QPoint at = event->position().toPoint();
  if (thumb.contains(at) || minimum() == maximum()) {
    QSlider::mousePressEvent(event);
    return;
  }
  event->accept();
  // The minimum is at the top: below the thumb lie the larger values.
  triggerAction(at.y() > thumb.center().y() ? SliderPageStepAdd : SliderPageStepSub);
}

void TTrackBar::mouseReleaseEvent(QMouseEvent* event) {
  QSlider::mouseReleaseEvent(event);
  const QPoint at = event->position().toPoint();
  emit MouseUp(event->button(), event->modifiers(), at.x(), at.y());
}

}  // namespace oblast
