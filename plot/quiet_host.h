#pragma once

#include <string>

#include "plot/build_host.h"

namespace oblast::plot {

// The host of a pass that nobody watches: no events to pump, nothing on screen, no progress bar,
// and boxes that nobody reads (a host that keeps them overrides ErrorBox).
class QuietHost : public BuildHost {
 public:
  bool ProcessEvents() override { return true; }
  void PaintBoxPaint() override {}
  void SetProgressVisible(bool) override {}
  void SetProgress(int) override {}
  void ErrorBox(const std::string&) override {}
};

}  // namespace oblast::plot
