/*
 * Builds the frame the features attach to: the status strip filling Panel8, the tool strip aligned
 * right in Panel6, the paint box's custom context menu and the room beside the picture. MakeAction
 * places each action by its TPlace, adding it to the window's actions, to the tool strip and to
 * pictureActions_. ShowPictureMenu builds a fresh menu from that list on each request, and a null
 * entry becomes a separator.
 */
#include "ui/frame/feature_frame.h"

#include <QMenu>

#include "ui/frame/beside_picture.h"
#include "ui/window/dock.h"

namespace oblast {

TFeatureFrame::TFeatureFrame(TMainForm* form) : QObject(form), form_(form) {
  strip_ = new TStatusStrip(form->Panel8);
  SetAlign(strip_, TAlign::alClient);
  Realign(strip_);
  // The progress bar runs over the strip while a pass fills the picture.
  form->ProgrBar->raise();

  tools_ = new TToolStrip(form->Panel6);
  SetAlign(tools_, TAlign::alRight);
  // The strip starts 0 wide; MakeAction widens it to its size hint as buttons arrive.
  tools_->resize(0, form->Panel6->height());
  Realign(tools_);

  form->PaintBox->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(form->PaintBox, &QWidget::customContextMenuRequested, this,
          &TFeatureFrame::ShowPictureMenu);

  beside_ = new TBesidePicture(this);
}

QAction* TFeatureFrame::MakeAction(QObject* owner, const TFeatureAction& description) {
  auto* action = new QAction(description.icon, description.text, owner);
  action->setObjectName(description.name);
  if (!description.iconText.isEmpty()) action->setIconText(description.iconText);
  action->setToolTip(description.toolTip);
  action->setShortcut(description.shortcut);
  action->setCheckable(description.checkable);
  // In the window, its shortcut works wherever the caret is.
  if (description.place != TFeatureAction::TPlace::Picture || !description.shortcut.isEmpty()) {
    action->setShortcutContext(Qt::WindowShortcut);
    form_->addAction(action);
  }
  if (description.place == TFeatureAction::TPlace::Tools) {
    tools_->AddAction(action);
    tools_->resize(tools_->sizeHint().width(), form_->Panel6->height());
    Realign(tools_);
  }
  if (description.place != TFeatureAction::TPlace::Window) pictureActions_.append(action);
  return action;
}

void TFeatureFrame::ShowPictureMenu(const QPoint& position) {
  // With no picture actions, no menu appears at all.
  if (pictureActions_.isEmpty()) return;
  // The menu is local and is destroyed once exec returns; the actions stay children of their
  // owners.
  QMenu menu(form_);
  menu.setObjectName(QStringLiteral("PictureMenu"));
  for (QAction* action : pictureActions_) {
    if (action == nullptr) {
      menu.addSeparator();
    } else {
      menu.addAction(action);
    }
  }
  menu.exec(form_->PaintBox->mapToGlobal(position));
}

}  // namespace oblast
