/*
 * Press records the pointer's global y and the sized control's height. Each move sets that height
 * to the start height plus the pointer's travel, then realigns the docked controls and emits
 * Moved.
 */
#include "ui/window/splitter.h"

#include <QMouseEvent>
#include <algorithm>

#include "ui/window/dock.h"

namespace oblast {

TSplitter::TSplitter(const QString& name, QWidget* parent, QWidget* sized)
    : QWidget(parent), sized_(sized) {
  setObjectName(name);
  setCursor(Qt::SizeVerCursor);
}

void TSplitter::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  dragging_ = true;
  startY_ = event->globalPosition().toPoint().y();
  startHeight_ = sized_->height();
}

void TSplitter::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  // Room is the parent's height minus this bar and kMinSize for the filling control: a parent 300
  // high with a 5-pixel bar gives 265.
  const int room = parentWidget()->height() - height() - kMinSize;
  const int wanted = startHeight_ + event->globalPosition().toPoint().y() - startY_;
  // If room falls below the minimum, the minimum wins.
  const int newHeight = std::max(minSized_, std::min(wanted, room));
  if (newHeight == sized_->height()) return;
  sized_->resize(sized_->width(), newHeight);
  Realign(sized_);
  emit Moved();
}

void TSplitter::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragging_ = false;
}

}  // namespace oblast
