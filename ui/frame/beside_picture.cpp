/*
 * Keeps a range label and an optional feature panel floating in the scroll box's viewport, right
 * of the picture. The constructor makes the label and watches both the viewport and the paint box.
 * Every paint, resize or move of either reruns Place, which rebuilds the range text from the plot
 * state, sets the label beside the picture's lower right corner and fits the panel above it.
 * SetPanel swaps panels and hides the one it replaces.
 */
#include "ui/frame/beside_picture.h"

#include <QEvent>
#include <QScrollArea>
#include <algorithm>

#include "ui/frame/feature_frame.h"
#include "ui/frame/picture_point.h"

namespace oblast {

namespace {
constexpr int kGap = 6;
}  // namespace

TBesidePicture::TBesidePicture(TFeatureFrame* extras) : QObject(extras), extras_(extras) {
  setObjectName(QStringLiteral("BesidePicture"));
  TMainForm* form = extras->Form();
  range_ = new QLabel(form->ScrollBox1->viewport());
  range_->setObjectName(QStringLiteral("RangeLabel"));
  range_->setTextFormat(Qt::PlainText);
  form->ScrollBox1->viewport()->installEventFilter(this);
  form->PaintBox->installEventFilter(this);
  Place();
}

QString TBesidePicture::RangeText(double range) {
  return NumberText(-range) + QChar(0x2026) + NumberText(range);
}

void TBesidePicture::SetPanel(QWidget* panel) {
  // Only a different panel is hidden; passing the current panel again just re-parents it and
  // places it anew.
  if (panel_ != nullptr && panel_ != panel) panel_->hide();
  panel_ = panel;
  if (panel_ != nullptr) {
    panel_->setParent(extras_->Form()->ScrollBox1->viewport());
    panel_->show();
  }
  Place();
}

bool TBesidePicture::eventFilter(QObject*, QEvent* event) {
  // The picture repaints after every pass, field size and scale: its range may have changed.
  if (event->type() == QEvent::Paint || event->type() == QEvent::Resize ||
      event->type() == QEvent::Move) {
    Place();
  }
  // Returning false lets every event go on to the watched widget.
  return false;
}

void TBesidePicture::Place() {
  TMainForm* form = extras_->Form();
  QWidget* room = form->ScrollBox1->viewport();
  // The shown range is the negated XMin, so a picture from −5 to 5 gives 5. The label is rewritten
  // and resized only when its text changes, which keeps repeated paints cheap.
  const double range = -form->State().XMin.Value();
  const QString text = RangeText(range);
  if (range_->text() != text) {
    range_->setText(text);
    range_->setToolTip(QStringLiteral("Масштаб рисунка: x и y от %1 до %2")
                           .arg(NumberText(-range), NumberText(range)));
    range_->adjustSize();
  }
  // Both widgets float in the viewport, so the paint box's corner is mapped into viewport
  // coordinates. The label's bottom meets the picture's bottom, and its top is clamped at 0.
  const QPoint corner = form->PaintBox->mapTo(room, QPoint(form->PaintBox->width(),
                                                           form->PaintBox->height()));
  const int left = corner.x() + kGap;
  const QPoint at(left, std::max(0, corner.y() - range_->height()));
  if (range_->pos() != at) range_->move(at);
  range_->show();
  if (panel_ != nullptr) {
    // The panel runs from the picture's top down to kGap above the label. It is at least 140 wide
    // even where the room is narrower, and its height never goes below 0. For example, a picture
    // top at 10 and a label at y 300 give a height of 300 − 6 − 10 = 284.
    const QRect wanted(left, form->PaintBox->mapTo(room, QPoint(0, 0)).y(),
                       std::max(140, room->width() - left - kGap),
                       std::max(0, at.y() - kGap - form->PaintBox->mapTo(room, QPoint()).y()));
    if (panel_->geometry() != wanted) panel_->setGeometry(wanted);
  }
}

}  // namespace oblast
