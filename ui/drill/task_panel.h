#pragma once

#include <QAction>
#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QToolButton>

namespace oblast {

// The task under way, kept in view beside the picture: its title, its text and the last verdict
// (scrolled when the room is short) and the buttons the student needs while solving it. Beside a wide room the
// buttons stand right of the text, in a narrow one under it.
class TTaskPanel : public QFrame {
  Q_OBJECT

 public:
  explicit TTaskPanel(QWidget* parent = nullptr);

  void SetTask(const QString& title, const QString& text);
  // The drill's verdict on the last condition, whole, under the text (empty: none).
  void SetVerdict(const QString& sentence);
  // A button for an action (it follows the action's text, tool tip and enabled state).
  QToolButton* AddAction(QAction* action);

  QLabel* Title() const { return title_; }
  QLabel* Text() const { return text_; }
  QLabel* Verdict() const { return verdict_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QBoxLayout* layout_;
  QBoxLayout* buttons_;
  QLabel* title_;
  QLabel* text_;
  QLabel* verdict_;
};

}  // namespace oblast
