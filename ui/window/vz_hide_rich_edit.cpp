#include "ui/window/vz_hide_rich_edit.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <vector>

namespace oblast {

TvzRichEdit::TvzRichEdit(QWidget* parent) : QTextEdit(parent) {}

void TvzRichEdit::showEvent(QShowEvent* event) {
  if (!created_) {
    created_ = true;
    createdSingleLine_ = singleLine_;
    if (createdSingleLine_) {
      setLineWrapMode(QTextEdit::NoWrap);
      setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
  }
  QTextEdit::showEvent(event);
}

void TvzRichEdit::keyPressEvent(QKeyEvent* event) {
  if (createdSingleLine_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    // A single-line edit has no second line to break into: the key goes on to the window.
    event->ignore();
    return;
  }
  QTextEdit::keyPressEvent(event);
}

void TvzRichEdit::insertFromMimeData(const QMimeData* source) {
  if (!createdSingleLine_ || !source->hasText()) {
    QTextEdit::insertFromMimeData(source);
    return;
  }
  QString text = source->text();
  text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  insertPlainText(text);
}

TvzHideRichEdit::TvzHideRichEdit(QWidget* parent) : TvzRichEdit(parent) {
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  HideCaret();
}

void TvzHideRichEdit::HideCaret() {
  // A caret of no width is never drawn, whatever the blinking, focus or key handling do.
  if (cursorWidth() != 0) setCursorWidth(0);
}

void TvzHideRichEdit::focusInEvent(QFocusEvent* event) {
  TvzRichEdit::focusInEvent(event);
  HideCaret();
}

void TvzHideRichEdit::ScrollLines(int lines) {
  // The tops of all laid-out lines, in document coordinates; the view moves to the line top
  // next above or below its current top, so each step is exactly one line of that height.
  std::vector<int> tops;
  QAbstractTextDocumentLayout* layout = document()->documentLayout();
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    const QRectF blockRect = layout->blockBoundingRect(block);
    const QTextLayout* textLayout = block.layout();
    for (int i = 0; i < textLayout->lineCount(); ++i) {
      tops.push_back(static_cast<int>(blockRect.top() + textLayout->lineAt(i).y()));
    }
  }
  if (tops.empty()) return;
  QScrollBar* bar = verticalScrollBar();
  // The line at the top of the view: the last one that starts at or above the view's top.
  auto top = std::upper_bound(tops.begin(), tops.end(), bar->value());
  std::ptrdiff_t current = std::max<std::ptrdiff_t>(0, (top - tops.begin()) - 1);
  current =
      std::clamp<std::ptrdiff_t>(current + lines, 0, static_cast<std::ptrdiff_t>(tops.size()) - 1);
  // Back at the first line the view shows the document's top margin as well.
  const int target = current == 0 ? 0 : tops[static_cast<std::size_t>(current)];
  bar->setValue(target);
}

void TvzHideRichEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Up) ScrollLines(-1);
  if (event->key() == Qt::Key_Down) ScrollLines(1);
  TvzRichEdit::keyPressEvent(event);
  HideCaret();
}

}  // namespace oblast
