#pragma once

#include <QAction>
#include <QList>
#include <QObject>

#include "ui/main_form.h"
#include "ui/status_strip.h"
#include "ui/tool_strip.h"

namespace oblast {

// What the window offers beyond its own layout: the strip under the picture, the buttons in the
// top strip, the picture's context menu, and the features that use them. The main window stays
// as it is; this object attaches to it from outside, and each feature is a child of this object
// with files of its own.
class TMainExtras : public QObject {
  Q_OBJECT

 public:
  explicit TMainExtras(TMainForm* form);

  TMainForm* Form() const { return form_; }
  TStatusStrip* Strip() const { return strip_; }
  TToolStrip* Tools() const { return tools_; }

  // A button in the top strip; the action is also in the window (its shortcut works anywhere in
  // it) and, with onPicture, in the picture's context menu.
  void AddToolAction(QAction* action, bool onPicture = true);
  // An entry of the picture's context menu only (a null action adds a separator).
  void AddPictureAction(QAction* action);

 private:
  void ShowPictureMenu(const QPoint& position);

  TMainForm* form_;
  TStatusStrip* strip_;
  TToolStrip* tools_;
  QList<QAction*> pictureActions_;
};

}  // namespace oblast
