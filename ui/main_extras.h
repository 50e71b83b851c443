#pragma once

#include "ui/frame/feature_frame.h"
#include "ui/window/main_form.h"

namespace oblast {

// What the window offers beyond its own layout: the frame (strip, top strip buttons, the
// picture's context menu) with every feature attached to it. The constructor is the one list of
// the features.
class TMainExtras : public TFeatureFrame {
  Q_OBJECT

 public:
  explicit TMainExtras(TMainForm* form);
};

}  // namespace oblast
