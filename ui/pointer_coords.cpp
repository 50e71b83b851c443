/*
 * Shows, in the strip's pointer slot, the coordinates of the picture pixel under the mouse and
 * whether the condition holds there. The constructor turns on mouse tracking and filters the paint
 * box's events: a move marks the pointer inside and calls Show, while leaving or hiding clears the
 * slot. The verdict is made from the condition text on first use before any pass, and made again
 * after each finished pass, when a queued call rewrites the slot for the last pixel.
 */
#include "ui/pointer_coords.h"

#include <QMouseEvent>
#include <cmath>

#include "ui/picture_point.h"

namespace oblast {

// Floor, not truncation, so that a position of -0.5 gives pixel -1, outside the picture, rather
// than 0.
QPoint PixelUnder(QPointF position) {
  return {static_cast<int>(std::floor(position.x())), static_cast<int>(std::floor(position.y()))};
}

TPointerCoords::TPointerCoords(TMainExtras* extras) : QObject(extras), extras_(extras) {
  setObjectName(QStringLiteral("PointerCoords"));
  TPaintBox* box = extras->Form()->PaintBox;
  box->setMouseTracking(true);
  box->installEventFilter(this);
  connect(extras->Form(), &TMainForm::PassFinished, this, &TPointerCoords::AfterPass);
}

QString TPointerCoords::TextAt(QPoint pixel) {
  TMainForm* form = extras_->Form();
  // The picture shows the condition of its last pass; before the first one, the typed one.
  if (!verdict_) conditionText_ = form->LogEdit->toPlainText();
  if (!verdict_) verdict_ = std::make_unique<OwnVerdict>(conditionText_.toStdString());
  const PicturePoint point = PointAtPixel(form->State(), pixel);
  QString text = CoordinatesText(point);
  switch (verdict_->At(point.x, point.y)) {
    case OwnVerdict::Answer::Belongs:
      text += QStringLiteral("   принадлежит области");
      break;
    case OwnVerdict::Answer::Outside:
      text += QStringLiteral("   не принадлежит области");
      break;
    case OwnVerdict::Answer::Error:
      text += QStringLiteral("   условие не вычисляется");
      break;
  }
  return text;
}

void TPointerCoords::Show(QPoint pixel) {
  TMainForm* form = extras_->Form();
  const int field = form->State().FieldSize;
  // Recorded before the range check, so AfterPass can show the pixel again even if it was refused
  // here.
  last_ = pixel;
  // While the window builds, and for pixels outside the square field of FieldSize pixels a side,
  // the slot is cleared instead.
  if (form->Building() || pixel.x() < 0 || pixel.y() < 0 || pixel.x() >= field ||
      pixel.y() >= field) {
    extras_->Strip()->Clear(TStatusStrip::TSlot::Pointer);
    return;
  }
  extras_->Strip()->SetMessage(TStatusStrip::TSlot::Pointer, TextAt(pixel));
}

void TPointerCoords::AfterPass() {
  conditionText_ = extras_->Form()->LogEdit->toPlainText();
  verdict_ = std::make_unique<OwnVerdict>(conditionText_.toStdString());
  // The signal comes from inside the window's pass loop; the strip speaks once it is done.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Only while the pointer is still over the paint box; otherwise the slot stays cleared.
        if (inside_) Show(last_);
      },
      Qt::QueuedConnection);
}

bool TPointerCoords::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseMove:
      inside_ = true;
      Show(PixelUnder(static_cast<QMouseEvent*>(event)->position()));
      break;
    case QEvent::Enter:
      inside_ = true;
      break;
    case QEvent::Leave:
    case QEvent::Hide:
      inside_ = false;
      extras_->Strip()->Clear(TStatusStrip::TSlot::Pointer);
      break;
    default:
      break;
  }
  // Never consumes the event, so the paint box still handles every one itself.
  return false;
}

}  // namespace oblast
