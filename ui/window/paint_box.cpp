#include "ui/window/paint_box.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace oblast {

TPaintBox::TPaintBox(const QString& name, QWidget* parent, const plot::Picture& picture)
    : QWidget(parent), picture_(picture) {
  setObjectName(name);
}

int TPaintBox::WholePixelScale(qreal devicePixelRatio) {
  return std::max(1, static_cast<int>(std::floor(devicePixelRatio + 1e-6)));
}

void TPaintBox::SetShownPicture(const plot::Picture* picture) {
  shown_ = picture;
  update();
}

void TPaintBox::SetOverlay(int key, TOverlay overlay) {
  if (overlay) {
    overlays_[key] = std::move(overlay);
  } else {
    overlays_.erase(key);
  }
  update();
}

void TPaintBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const plot::Picture& picture = ShownPicture();
  const int width = std::min(picture.Width(), this->width());
  const int height = std::min(picture.Height(), this->height());
  if (width <= 0 || height <= 0) return;
  // Pixel words are 0x00RRGGBB; RGB32 reads them as they are and ignores the top byte.
  QImage image(reinterpret_cast<const uchar*>(picture.Row(0)), width, height,
               static_cast<qsizetype>(picture.Width()) * 4, QImage::Format_RGB32);
  // Device pixels per layout pixel of wherever this paint lands: the screen, or an image of its
  // own resolution when the box is rendered elsewhere.
  const qreal ratio = painter.deviceTransform().m11();
  image.setDevicePixelRatio(ratio / WholePixelScale(ratio));
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(QPointF(0, 0), image);
  for (const auto& [key, overlay] : overlays_) {
    painter.save();
    overlay(painter);
    painter.restore();
  }
}

}  // namespace oblast
