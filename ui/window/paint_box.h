#pragma once

#include <QPainter>
#include <QWidget>
#include <functional>
#include <map>

#include "plot/picture.h"

namespace oblast {

// Shows the picture's pixel words as they are, without a copy. On a screen with more than one
// device pixel per layout pixel every picture pixel becomes a whole square of device pixels,
// never a blurred one.
class TPaintBox : public QWidget {
  Q_OBJECT

 public:
  TPaintBox(const QString& name, QWidget* parent, const plot::Picture& picture);

  // Another picture to show in place of the built one (nullptr: the built one again). It must
  // stay alive while it is shown and have the built picture's size.
  void SetShownPicture(const plot::Picture* picture);
  const plot::Picture& ShownPicture() const { return shown_ ? *shown_ : picture_; }

  // Drawing on top of the picture, in picture pixels, in ascending order of key. An empty
  // function removes the layer.
  using TOverlay = std::function<void(QPainter& painter)>;
  void SetOverlay(int key, TOverlay overlay);

  // The whole number of device pixels per picture pixel for a device pixel ratio.
  static int WholePixelScale(qreal devicePixelRatio);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const plot::Picture& picture_;
  const plot::Picture* shown_ = nullptr;
  std::map<int, TOverlay> overlays_;
};

}  // namespace oblast
