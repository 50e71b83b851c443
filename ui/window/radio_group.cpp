/*
 * Builds one radio button per item, registered in a QButtonGroup under its index, so the group's
 * checked id is the selected index (-1 when none). User clicks are forwarded as Click, every
 * toggle recomputes which button takes Tab focus, and each resize lays out the frame and buttons
 * again.
 */
#include "ui/window/radio_group.h"

#include <QFontMetrics>

namespace oblast {

TRadioGroup::TRadioGroup(const QString& name, QWidget* parent, const QStringList& items,
                         int columns)
    : QWidget(parent), columns_(columns), frame_(new QFrame(this)), group_(new QButtonGroup(this)) {
  setObjectName(name);
  frame_->setFrameStyle(QFrame::Box | QFrame::Sunken);
  frame_->setLineWidth(1);
  frame_->setMidLineWidth(0);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    button->setObjectName(QStringLiteral("%1Item%2").arg(name).arg(i));
    group_->addButton(button, i);
    buttons_.push_back(button);
  }
  connect(group_, &QButtonGroup::idClicked, this, [this] { emit Click(); });
  connect(group_, &QButtonGroup::idToggled, this, [this] { UpdateTabStop(); });
  setFocusPolicy(Qt::NoFocus);
  UpdateTabStop();
}

void TRadioGroup::UpdateTabStop() {
  // The group is one tab stop, the selected item; the arrow keys move between the items.
  for (QRadioButton* button : buttons_) {
    // While nothing is checked, every button keeps StrongFocus, so Tab can still reach the group.
    button->setFocusPolicy(button->isChecked() || ItemIndex() < 0 ? Qt::StrongFocus
                                                                  : Qt::ClickFocus);
  }
}

int TRadioGroup::ItemIndex() const {
  return group_->checkedId();
}

void TRadioGroup::SetItemIndex(int index) {
  // An index outside 0..Count()-1 is ignored. setChecked raises idToggled, which updates the tab
  // stop, but not idClicked, so Click does not fire.
  if (index >= 0 && index < Count()) Item(index)->setChecked(true);
}

void TRadioGroup::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ArrangeButtons();
}

void TRadioGroup::ArrangeButtons() {
  // The frame hangs from the middle of an (absent) caption line, and the buttons share the room
  // under that line in equal columns.
  const int textHeight = QFontMetrics(font()).height();
  frame_->setGeometry(0, textHeight / 2, width(), height() - textHeight / 2);
  // Rows are rounded up, and items fill each column top to bottom: with 5 items in 2 columns there
  // are 3 rows, and item 3 opens column 1.
  const int rows = (Count() + columns_ - 1) / columns_;
  const int buttonWidth = (width() - 10) / columns_;
  const int room = height() - textHeight - 5;
  const int buttonHeight = room / rows;
  // Pixels left over from the equal split are shared above and below. With height 100 and text
  // height 16, room is 79, each button gets 26, the remainder is 1, and topMargin is 17.
  const int topMargin = textHeight + 1 + (room % rows) / 2;
  for (int i = 0; i < Count(); ++i) {
    const int column = i / rows;
    const int row = i % rows;
    Item(i)->setGeometry(column * buttonWidth + 8, topMargin + row * buttonHeight, buttonWidth,
                         buttonHeight);
  }
}

}  // namespace oblast
