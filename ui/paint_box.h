#pragma once

#include <QWidget>

#include "plot/picture.h"

namespace oblast {

// Shows the picture's pixel words as they are, without a copy. On a screen with more than one
// device pixel per layout pixel every picture pixel becomes a whole square of device pixels,
// never a blurred one.
class TPaintBox : public QWidget {
  Q_OBJECT

 public:
  TPaintBox(const QString& name, QWidget* parent, const Picture& picture);

  // The whole number of device pixels per picture pixel for a device pixel ratio.
  static int WholePixelScale(qreal devicePixelRatio);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const Picture& picture_;
};

}  // namespace oblast
