#include "ui/main_extras.h"

#include "ui/comforts/live_preview.h"
#include "ui/comforts/pointer_coords.h"
#include "ui/comforts/settings_keeper.h"
#include "ui/comforts/wheel_scale.h"
#include "ui/drill/drill_mode.h"
#include "ui/exam/exam_mode.h"
#include "ui/explain/point_explain_panel.h"
#include "ui/export/export_actions.h"
#include "ui/language/language_choice.h"
#include "ui/pascal_view/pascal_view.h"

namespace oblast {

TMainExtras::TMainExtras(TMainForm* form) : TFeatureFrame(form) {
  setObjectName(QStringLiteral("MainExtras"));
  // Each feature attaches itself here and offers its parts to the others (feature_parts.h); a
  // feature that asks for a part while it is being made finds the ones listed before it.
  new TLanguageChoice(this);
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

}  // namespace oblast
