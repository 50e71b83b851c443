#pragma once

#include <QSlider>

namespace oblast {

// A vertical track bar with its minimum at the top; MouseUp fires after any mouse button is
// released on it, once the bar has taken its new position. A left click anywhere on the bar
// beside the thumb moves it one step towards the click; a press on the thumb drags it.
class TTrackBar : public QSlider {
  Q_OBJECT

 public:
  TTrackBar(const QString& name, QWidget* parent);

 signals:
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace oblast
