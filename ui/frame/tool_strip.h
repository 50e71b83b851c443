#pragma once

#include <QAction>
#include <QHBoxLayout>
#include <QToolButton>
#include <QWidget>

namespace oblast {

// The row of small buttons in the top strip, right of the caption of the function list and left
// of the help button. Each button shows one action (its text or icon, and its tool tip).
class TToolStrip : public QWidget {
  Q_OBJECT

 public:
  explicit TToolStrip(QWidget* parent);

  QToolButton* AddAction(QAction* action);

 private:
  QHBoxLayout* layout_;
};

}  // namespace oblast
