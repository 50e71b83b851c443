#pragma once

#include <QAction>
#include <QObject>
#include <QTimer>
#include <optional>

#include "core/core.h"
#include "ui/frame/feature_frame.h"
#include "ui/frame/feature_parts.h"

namespace oblast {

// Live preview, off by default: a pause of typing in the function list or the condition
// rebuilds the picture, and faults go to the strip under the picture instead of message boxes.
// The rebuild is an ordinary Build request, so the window's rules hold: a pass that runs when
// the pause ends is stopped and followed by one new pass, never nested.
class TLivePreview : public QObject, public TLiveSwitch {
  Q_OBJECT

 public:
  static constexpr int kPauseMs = 300;

  explicit TLivePreview(TFeatureFrame* extras);

  QAction* Action() const { return action_; }
  bool LiveOn() const override { return action_->isChecked(); }
  void SetLiveOn(bool on) override { action_->setChecked(on); }

 private:
  void SetOn(bool on);
  void Typed();
  void Rebuild();
  void AfterPass();

  TFeatureFrame* extras_;
  QAction* action_;
  QTimer timer_;
  std::optional<plot::FieldTexts> builtInputs_;  // the texts of the last finished pass
  bool faultShown_ = false;
  bool faultThisPass_ = false;
};

}  // namespace oblast
