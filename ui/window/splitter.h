#pragma once

#include <QWidget>

namespace oblast {

// A thin horizontal bar docked under the control it sizes: dragging it changes that control's
// height, keeping it at least its minimum (kMinSize unless set) and the filling control below at
// least kMinSize high. Moved fires after each change of that height.
class TSplitter : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMinSize = 30;

  TSplitter(const QString& name, QWidget* parent, QWidget* sized);
  void SetMinSizedHeight(int height) { minSized_ = height; }

 signals:
  void Moved();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QWidget* sized_;
  int minSized_ = kMinSize;
  bool dragging_ = false;
  int startY_ = 0;
  int startHeight_ = 0;
};

}  // namespace oblast
