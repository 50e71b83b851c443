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
  tools_->resize(0, form->Panel6->height());
  Realign(tools_);

  form->PaintBox->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(form->PaintBox, &QWidget::customContextMenuRequested, this,
          &TFeatureFrame::ShowPictureMenu);

  beside_ = new TBesidePicture(this);
}

void TFeatureFrame::AddToolAction(QAction* action, bool onPicture) {
  action->setShortcutContext(Qt::WindowShortcut);
  form_->addAction(action);
  tools_->AddAction(action);
  tools_->resize(tools_->sizeHint().width(), form_->Panel6->height());
  Realign(tools_);
  if (onPicture) AddPictureAction(action);
}

void TFeatureFrame::AddPictureAction(QAction* action) {
  pictureActions_.append(action);
}

QAction* TFeatureFrame::MakeAction(QObject* owner, const TFeatureAction& spec) {
  auto* action = new QAction(spec.icon, spec.text, owner);
  action->setObjectName(spec.name);
  if (!spec.iconText.isEmpty()) action->setIconText(spec.iconText);
  action->setToolTip(spec.toolTip);
  action->setShortcut(spec.shortcut);
  action->setCheckable(spec.checkable);
  switch (spec.place) {
    case TFeatureAction::TPlace::Tools:
      AddToolAction(action);
      break;
    case TFeatureAction::TPlace::Picture:
      if (!spec.shortcut.isEmpty()) {
        action->setShortcutContext(Qt::WindowShortcut);
        form_->addAction(action);
      }
      AddPictureAction(action);
      break;
    case TFeatureAction::TPlace::Window:
      action->setShortcutContext(Qt::WindowShortcut);
      form_->addAction(action);
      break;
  }
  return action;
}

void TFeatureFrame::ShowPictureMenu(const QPoint& position) {
  if (pictureActions_.isEmpty()) return;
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
