/*
 * A one-line label that keeps a message and an optional click action for each slot and shows the
 * first slot, in slot order, whose text is not empty. SetMessage and every resize go through
 * Refresh, which sets the elided text, the full tool tip and the cursor; a click runs the shown
 * slot's action.
 */
#include "ui/status_strip.h"

#include <QMouseEvent>

namespace oblast {

TStatusStrip::TStatusStrip(QWidget* parent) : QLabel(parent) {
  setObjectName(QStringLiteral("StatusStrip"));
  setTextFormat(Qt::PlainText);
  setContentsMargins(4, 0, 4, 0);
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TStatusStrip::SetMessage(TSlot slot, const QString& text, std::function<void()> onClick) {
  auto& entry = entries_[static_cast<int>(slot)];
  entry.text = text;
  entry.onClick = std::move(onClick);
  Refresh();
}

QString TStatusStrip::Message(TSlot slot) const {
  return entries_[static_cast<int>(slot)].text;
}

TStatusStrip::TSlot TStatusStrip::Shown() const {
  for (int i = 0; i < static_cast<int>(TSlot::Count); ++i) {
    if (!entries_[i].text.isEmpty()) return static_cast<TSlot>(i);
  }
  // Count stands for "every slot empty".
  return TSlot::Count;
}

void TStatusStrip::Refresh() {
  const TSlot shown = Shown();
  // With no slot shown the label is blank and the tool tip empty.
  const QString full = shown == TSlot::Count ? QString() : entries_[static_cast<int>(shown)].text;
  // One line: what does not fit is elided, and the whole text is in the tool tip.
  const int room = std::max(0, contentsRect().width());
  setText(fontMetrics().elidedText(full, Qt::ElideRight, room));
  setToolTip(full);
  // The hand cursor appears only when the shown slot has an action.
  const bool clickable = shown != TSlot::Count && entries_[static_cast<int>(shown)].onClick;
  setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TStatusStrip::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  const TSlot shown = Shown();
  if (event->button() != Qt::LeftButton || shown == TSlot::Count) return;
  const auto onClick = entries_[static_cast<int>(shown)].onClick;  // it may replace the entry
  if (onClick) onClick();
}

void TStatusStrip::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  // The elided text depends on the width, so it is computed again on each resize.
  Refresh();
}

}  // namespace oblast
