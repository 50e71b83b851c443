/*
 * Builds the side panel for the task under way and keeps its layout fitted to its own width. The
 * constructor puts the title and a scrolled sheet (the text over the verdict) in one column, and a
 * button column beside it, both inside an outer box whose direction can change. SetTask resets the
 * verdict, AddAction appends buttons to the column, and resizeEvent switches the outer box between
 * side by side and stacked at a width of 330 pixels.
 */
#include "ui/drill/task_panel.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace oblast {

namespace {
// Room for the text and a column of buttons side by side.
constexpr int kWideEnough = 330;
}  // namespace

TTaskPanel::TTaskPanel(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("TaskPanel"));
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);

  title_ = new QLabel(this);
  title_->setObjectName(QStringLiteral("TaskTitle"));
  title_->setTextFormat(Qt::PlainText);
  title_->setWordWrap(true);
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  // These labels get no parent here; the sheet's layout reparents them to the sheet when it takes
  // them, and setWidget puts the sheet under the scroll area.
  text_ = new QLabel;
  text_->setObjectName(QStringLiteral("TaskText"));
  text_->setTextFormat(Qt::PlainText);
  text_->setWordWrap(true);
  text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The drill's whole verdict under the text: the strip may only have room for its start.
  verdict_ = new QLabel;
  verdict_->setObjectName(QStringLiteral("TaskVerdict"));
  verdict_->setTextFormat(Qt::PlainText);
  verdict_->setWordWrap(true);
  verdict_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  verdict_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  verdict_->hide();
  auto* sheet = new QWidget;
  auto* sheetLayout = new QVBoxLayout(sheet);
  sheetLayout->setContentsMargins(0, 0, 0, 0);
  sheetLayout->setSpacing(4);
  sheetLayout->addWidget(text_);
  sheetLayout->addWidget(verdict_);
  sheetLayout->addStretch(1);
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("TaskTextScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  // Widget-resizable with no horizontal bar: the sheet takes the viewport's width, so the
  // word-wrapped labels wrap rather than run sideways, and only vertical scrolling is left when
  // the room is short.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setFocusPolicy(Qt::NoFocus);
  scroll->setWidget(sheet);
  // Neither the viewport nor the sheet paints a background, so the panel's own auto-filled colour
  // shows behind the text.
  scroll->viewport()->setAutoFillBackground(false);
  sheet->setAutoFillBackground(false);

  auto* words = new QVBoxLayout;
  words->setContentsMargins(0, 0, 0, 0);
  words->setSpacing(2);
  words->addWidget(title_);
  words->addWidget(scroll, 1);
  buttons_ = new QBoxLayout(QBoxLayout::TopToBottom);
  buttons_->setContentsMargins(0, 0, 0, 0);
  buttons_->setSpacing(2);
  layout_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
  layout_->setContentsMargins(4, 3, 4, 3);
  layout_->setSpacing(6);
  layout_->addLayout(words, 1);
  layout_->addLayout(buttons_);
}

void TTaskPanel::SetTask(const QString& title, const QString& text) {
  title_->setText(title);
  text_->setText(text);
  // An empty sentence hides the verdict label, so a verdict on the previous task never shows under
  // a new one.
  SetVerdict(QString());
}

void TTaskPanel::SetVerdict(const QString& sentence) {
  verdict_->setText(sentence);
  // Visible only with some text: an empty string hides the label, so it takes no room in the
  // sheet.
  verdict_->setVisible(!sentence.isEmpty());
}

QToolButton* TTaskPanel::AddAction(QAction* action) {
  auto* button = new QToolButton(this);
  button->setDefaultAction(action);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Out of the window's tab chain, as the buttons of the top strip.
  button->setFocusPolicy(Qt::NoFocus);
  buttons_->addWidget(button);
  return button;
}

void TTaskPanel::resizeEvent(QResizeEvent* event) {
  const bool wide = width() >= kWideEnough;
  const auto direction = wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
  // Acts only when the width crosses the threshold: 400 then 500 changes nothing, while 400 then
  // 300 stacks the buttons under the text.
  if (layout_->direction() != direction) {
    layout_->setDirection(direction);
    // Beside a wide room the buttons close up at the top; under the text they fill its width.
    buttons_->setAlignment(wide ? Qt::AlignTop : Qt::Alignment());
  }
  QFrame::resizeEvent(event);
}

}  // namespace oblast
