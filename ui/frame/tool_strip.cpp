#include "ui/frame/tool_strip.h"

namespace oblast {

TToolStrip::TToolStrip(QWidget* parent) : QWidget(parent), layout_(new QHBoxLayout(this)) {
  setObjectName(QStringLiteral("ToolStrip"));
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(2);
  layout_->addStretch(1);
}

QToolButton* TToolStrip::AddAction(QAction* action) {
  auto* button = new QToolButton(this);
  button->setDefaultAction(action);
  button->setAutoRaise(true);
  // The buttons never take the focus from the condition the student is typing.
  button->setFocusPolicy(Qt::NoFocus);
  button->setToolButtonStyle(action->icon().isNull() ? Qt::ToolButtonTextOnly
                                                     : Qt::ToolButtonIconOnly);
  button->setFixedHeight(22);
  layout_->addWidget(button);
  return button;
}

}  // namespace oblast
