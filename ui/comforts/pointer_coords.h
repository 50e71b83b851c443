#pragma once

#include <QObject>
#include <QPoint>
#include <memory>

#include "core/core.h"
#include "ui/frame/feature_frame.h"

namespace oblast {

// The point under the pointer, in the strip under the picture: its coordinates and whether it
// belongs to the region the picture shows, in the program's own reading. Silent while a pass
// runs; gone when the pointer leaves the picture.
class TPointerCoords : public QObject {
  Q_OBJECT

 public:
  explicit TPointerCoords(TFeatureFrame* extras);

  // What the strip says for a pixel of the picture.
  QString TextAt(QPoint pixel);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Show(QPoint pixel);
  void AfterPass();

  TFeatureFrame* extras_;
  // The condition of the picture on show, built once per text.
  QString conditionText_;
  std::unique_ptr<OwnVerdict> verdict_;
  bool inside_ = false;
  QPoint last_;
};

}  // namespace oblast
