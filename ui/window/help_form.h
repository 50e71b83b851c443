#pragma once

#include <QDialog>

#include "ui/window/vz_hide_rich_edit.h"

namespace oblast {

// The help window: the user guide in a caret-less read-only view. Made once and then only
// shown and hidden, so the view keeps its scroll position between showings.
class THelpForm : public QDialog {
  Q_OBJECT

 public:
  explicit THelpForm(QWidget* parent = nullptr);

  TvzHideRichEdit* vzHideRichEdit1;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FormCreate();
  bool centred_ = false;
  // Where the view stood when it was hidden, until it stands there again: a view shown again may
  // lay its text out anew in steps, and its range grows back only step by step.
  int scrollToRestore_ = -1;
};

}  // namespace oblast
