#pragma once

#include <QTextEdit>

namespace oblast {

// A rich-text edit that can be made single-line. Like a native style bit, SingleLine is read
// once, when the control first becomes visible; changing it later has no effect.
class TvzRichEdit : public QTextEdit {
  Q_OBJECT

 public:
  explicit TvzRichEdit(QWidget* parent = nullptr);

  bool SingleLine() const { return singleLine_; }
  void SetSingleLine(bool singleLine) { singleLine_ = singleLine; }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  bool singleLine_ = false;
  bool created_ = false;
  bool createdSingleLine_ = false;
};

// A read-only rich-text view that never shows a caret, yet keeps mouse and keyboard selection
// and copying; Up and Down scroll the text by one line per press.
class TvzHideRichEdit : public TvzRichEdit {
  Q_OBJECT

 public:
  explicit TvzHideRichEdit(QWidget* parent = nullptr);

  void ScrollLines(int lines);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  void HideCaret();
};

}  // namespace oblast
