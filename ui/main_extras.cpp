#include "ui/main_extras.h"

#include <QMenu>

#include "ui/beside_picture.h"
#include "ui/dock.h"
#include "ui/live_preview.h"
#include "ui/point_explain_panel.h"
#include "ui/pointer_coords.h"
#include "ui/settings_keeper.h"
#include "ui/wheel_scale.h"
#include "ui/export_actions.h"
#include "ui/pascal_view.h"
#include "ui/drill_mode.h"
#include "ui/exam_mode.h"

namespace oblast {

TMainExtras::TMainExtras(TMainForm* form) : QObject(form), form_(form) {
  setObjectName(QStringLiteral("MainExtras"));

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
          &TMainExtras::ShowPictureMenu);

  // Each feature attaches itself here.
  new TBesidePicture(this);
  new TPascalView(this);
  new TDrillMode(this);
  new TExamMode(this);
  new TExportActions(this);
  new TPointerCoords(this);
  new TPointExplain(this);
  new TWheelScale(this);
  new TLivePreview(this);
  new TSettingsKeeper(this);  // after the options it remembers
}

void TMainExtras::AddToolAction(QAction* action, bool onPicture) {
  action->setShortcutContext(Qt::WindowShortcut);
  form_->addAction(action);
  tools_->AddAction(action);
  tools_->resize(tools_->sizeHint().width(), form_->Panel6->height());
  Realign(tools_);
  if (onPicture) AddPictureAction(action);
}

void TMainExtras::AddPictureAction(QAction* action) {
  pictureActions_.append(action);
}

void TMainExtras::ShowPictureMenu(const QPoint& position) {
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
