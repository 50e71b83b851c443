#pragma once

#include <string>
#include <vector>

#include "plot/build_host.h"
#include "plot/build_pass.h"
#include "plot/plot_state.h"

namespace oblast::testing {

// Records what the pass asks of its host, in order, and can ask the pass to stop at a given
// pumping point, as the window does when a newer Build request arrives.
class RecordingHost : public plot::BuildHost {
 public:
  bool ProcessEvents() override {
    ++pumps;
    events.push_back("pump");
    return stopAtPump == 0 || pumps < stopAtPump;
  }
  void PaintBoxPaint() override {
    ++paints;
    events.push_back("paint");
  }
  void SetProgressVisible(bool visible) override {
    progressVisible = visible;
    events.push_back(visible ? "progress shown" : "progress hidden");
  }
  void SetProgress(int position) override {
    progressPositions.push_back(position);
    events.push_back("progress " + std::to_string(position));
  }
  void ErrorBox(const std::string& text) override {
    boxes.push_back(text);
    events.push_back("box " + text);
  }

  int stopAtPump = 0;  // 0: never stop
  int pumps = 0;
  int paints = 0;
  bool progressVisible = false;
  std::vector<int> progressPositions;
  std::vector<std::string> boxes;
  std::vector<std::string> events;
};

// The plot state as the window has it after choosing a field size item (0..3) and a scale bar
// position (-4..4).
inline plot::PlotState MakeState(int sizeItem, int scalePosition) {
  plot::PlotState state;
  plot::ApplyFieldSize(state, sizeItem);
  state.XMin = plot::ScaleBoundForPosition(scalePosition);
  state.YMin = state.XMin;
  return state;
}

inline plot::PassEnd Build(plot::PlotState& state, std::vector<std::string> funcs, std::string condition,
                     RecordingHost& host) {
  plot::BuildInputs inputs{std::move(funcs), std::move(condition)};
  return plot::BuildPicture(state, inputs, host);
}

}  // namespace oblast::testing
