#include "ui/frame/status_strip.h"

#include <QMouseEvent>
#include <QScreen>
#include <algorithm>

#include "ui/frame/close_keys.h"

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
  return TSlot::Count;
}

void TStatusStrip::Refresh() {
  const TSlot shown = Shown();
  const QString full = shown == TSlot::Count ? QString() : entries_[static_cast<int>(shown)].text;
  // One line: what does not fit is elided; the whole text is in the tool tip and a click away.
  const int room = std::max(0, contentsRect().width());
  const QString line = fontMetrics().elidedText(full, Qt::ElideRight, room);
  elided_ = line != full;
  setText(line);
  setToolTip(full);
  if (whole_ != nullptr && whole_->isVisible()) {
    if (elided_) {
      ShowWhole();
    } else {
      whole_->hide();
    }
  }
  const bool clickable =
      elided_ || (shown != TSlot::Count && entries_[static_cast<int>(shown)].onClick);
  setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TStatusStrip::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  const TSlot shown = Shown();
  if (event->button() != Qt::LeftButton || shown == TSlot::Count) return;
  const auto onClick = entries_[static_cast<int>(shown)].onClick;  // it may replace the entry
  const bool elided = elided_;
  if (onClick) onClick();
  if (elided) ShowWhole();
}

void TStatusStrip::ShowWhole() {
  const TSlot shown = Shown();
  if (shown == TSlot::Count) return;
  if (whole_ == nullptr) {
    // A small window of its own beside the strip: it follows the strip's text while it is open,
    // takes the keyboard when it opens (the caret keeps its place in the field), and closes with
    // Esc or Ctrl+W.
    whole_ = NewSideWindow<QLabel>(this, QStringLiteral("StripWhole"),
                                   QStringLiteral("Строка под рисунком"));
    whole_->setTextFormat(Qt::PlainText);
    whole_->setWordWrap(true);
    whole_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    whole_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    whole_->setMargin(6);
    whole_->setFocusPolicy(Qt::StrongFocus);
    whole_->setAutoFillBackground(true);
    whole_->setBackgroundRole(QPalette::ToolTipBase);
    whole_->setForegroundRole(QPalette::ToolTipText);
  }
  whole_->setText(entries_[static_cast<int>(shown)].text);
  const int wide = std::max(width(), 320);
  whole_->setFixedWidth(wide);
  whole_->setFixedHeight(whole_->heightForWidth(wide));
  // Just above the strip, on the strip's screen.
  QPoint at = mapToGlobal(QPoint(0, -whole_->height() - 2));
  if (const QScreen* screen = this->screen()) {
    const QRect room = screen->availableGeometry();
    at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - wide)));
    if (at.y() < room.top()) at.setY(mapToGlobal(QPoint(0, height() + 2)).y());
  }
  whole_->move(at);
  whole_->show();
  whole_->raise();
  whole_->activateWindow();
  whole_->setFocus(Qt::OtherFocusReason);
}

void TStatusStrip::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Refresh();
}

}  // namespace oblast
