// Fuzz target: the whole build pass at field size 100, as the Build command runs it.
//
// Input: byte 0 picks the scale bar position (-4..4); byte 1 of 240 or more makes the host stop
// the pass at that pumping point (1..16), as a newer request would, and byte 1 a multiple of 4
// asks for the comparison with the plain fill below; the rest is the function
// list, one line per "\n", then a NUL byte and the condition field's text (no NUL: no condition).
//
// Whatever the input: the picture keeps its size and holds only the words the pass draws
// (background, grid, axes, graphs, fill and the grey levels of the arrow glyphs), the pass shows
// at most one message and it names its place, the progress bar ends hidden within its range, and
// when the pass runs to the end it gives the same pixels and messages as the graphs through
// EvalTree at every sample and the fill through EvalPostfix at every white pixel.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/errors.h"
#include "fuzz/fuzz_checks.h"
#include "fuzz/reference_graph.h"
#include "plot/build_pass.h"
#include "plot/picture.h"
#include "plot/plot_state.h"
#include "plot/region_fill.h"

using namespace oblast;
using oblast::fuzz::Check;

namespace {

constexpr int kFieldItem = 0;  // 100 x 100
constexpr int kField = 100;

class RecordingHost : public plot::BuildHost {
 public:
  explicit RecordingHost(int stopAt = 0) : stopAt_(stopAt) {}
  bool ProcessEvents() override { return ++pumps != stopAt_; }
  void PaintBoxPaint() override { ++paints; }
  void SetProgressVisible(bool visible) override { progressVisible = visible; }
  void SetProgress(int position) override {
    Check(position >= 0 && position < kField, "progress position out of 0..FieldSize-1",
          std::to_string(position));
  }
  void ErrorBox(const std::string& text) override { messages.push_back(text); }

  int pumps = 0;
  int paints = 0;
  bool progressVisible = false;
  std::vector<std::string> messages;

 private:
  int stopAt_;
};

bool AllowedWord(std::uint32_t word) {
  // The grey levels of the two arrow glyphs, which the pass copies pixel for pixel.
  static constexpr std::uint8_t kGlyphLevels[] = {0x84, 0xd2, 0xff, 0x1b, 0x69, 0xb4,
                                                  0xf9, 0x09, 0x4e, 0x99, 0xe4, 0x00};
  if (word == plot::kWhite || word == plot::kGridGrey || word == plot::kBlack || word == plot::kFillGrey) return true;
  const std::uint32_t g = word & 0xFF;
  if (word != ((g << 16) | (g << 8) | g)) return false;
  return std::find(std::begin(kGlyphLevels), std::end(kGlyphLevels), g) != std::end(kGlyphLevels);
}

plot::PlotState FreshState(int scalePosition) {
  plot::PlotState state;
  plot::ApplyFieldSize(state, kFieldItem);
  state.XMin = plot::ScaleBoundForPosition(scalePosition);
  state.YMin = state.XMin;
  return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int scalePosition = data[0] % 9 - 4;
  const int stopAt = data[1] >= 240 ? data[1] - 239 : 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::size_t nul = rest.find('\0');
  plot::BuildInputs inputs;
  const std::string_view funcs = rest.substr(0, nul);
  for (std::size_t start = 0; start <= funcs.size();) {
    const std::size_t end = std::min(funcs.find('\n', start), funcs.size());
    inputs.funcLines.emplace_back(funcs.substr(start, end - start));
    start = end + 1;
  }
  if (nul != std::string_view::npos) inputs.condition = rest.substr(nul + 1);

  plot::PlotState state = FreshState(scalePosition);
  RecordingHost host(stopAt);
  const plot::PassEnd end = plot::BuildPicture(state, inputs, host);

  const plot::Picture& pic = state.PicBmp;
  Check(pic.Width() == kField && pic.Height() == kField, "the picture changed its size");
  for (int y = 0; y < kField; ++y) {
    for (int x = 0; x < kField; ++x) {
      Check(AllowedWord(pic.Pixel(x, y)), "a pixel word the pass never draws",
            std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(pic.Pixel(x, y)));
    }
  }
  if (host.messages.size() > 1)
    oblast::fuzz::Fail("more than one message in one pass", host.messages[1]);
  for (const std::string& m : host.messages) {
    Check(m.starts_with("Функция '") || m.starts_with("Заливка области: "),
          "a message that does not name its place", m);
  }
  Check(!host.progressVisible, "the progress bar stays visible after the pass");
  Check((end == plot::PassEnd::Stopped) == (stopAt != 0 && host.pumps >= stopAt),
        "the pass stopped without being asked, or went on after being asked");
  if (end == plot::PassEnd::Stopped) return 0;
  Check(host.paints >= 1, "a finished pass never copied the picture to the screen");
  // The plain fill costs a full evaluation per pixel; a quarter of the inputs is enough for it,
  // and fuzz_cond compares the two evaluators point by point on every input.
  if (data[1] % 4 != 0) return 0;

  // The same pass once more the plain way: the background of an empty pass, the graphs through
  // EvalTree at every sample (reference_graph.h), and the fill with EvalPostfix at every pixel.
  plot::PlotState plain = FreshState(scalePosition);
  RecordingHost plainHost;
  plot::BuildPicture(plain, {{}, std::string()}, plainHost);
  try {
    oblast::fuzz::RefPlotFunctions(plain, inputs.funcLines, plainHost);
    plot::FillCondition(plain, inputs.condition, plainHost, plot::FillEvaluator::Plain);
  } catch (const engine::EError&) {
  }
  Check(plainHost.messages == host.messages, "the plain graphs and fill show other messages",
        plainHost.messages.empty() ? "" : plainHost.messages[0]);
  for (int y = 0; y < kField; ++y) {
    for (int x = 0; x < kField; ++x) {
      Check(plain.PicBmp.Pixel(x, y) == pic.Pixel(x, y),
            "the plain graphs and fill give another pixel",
            std::to_string(x) + "," + std::to_string(y));
    }
  }
  return 0;
}
