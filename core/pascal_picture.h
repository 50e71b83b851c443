#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "pascal/pascal.h"
#include "plot/picture.h"
#include "plot/plot_state.h"

namespace oblast {

// The colours of the picture of Pascal's answer. Grey where the program says "принадлежит" is the
// fill's own grey; the marks of disagreement are colours the built picture never has.
constexpr std::uint32_t kPascalRuntimeRed = 0x00E04040;
constexpr std::uint32_t kPascalOnlyBlue = 0x002050E0;    // Pascal: yes; the built picture: no
constexpr std::uint32_t kPictureOnlyGreen = 0x0030B040;  // the built picture: yes; Pascal: no

// The points of the picture's pixels as a compiled program sees them: column j is
// x = (j - O) / k, row i is y = (O - i) / k, in double, with O the origin and k pixels a unit.
std::vector<double> PascalColumns(const PlotState& state);
std::vector<double> PascalRows(const PlotState& state);

// How the two readings compare over the pixels the fill may touch.
struct PascalComparison {
  int pascalOnly = 0;   // Pascal says "принадлежит", the built picture is white there
  int pictureOnly = 0;  // the built picture is grey there, Pascal says "не принадлежит"
  int runtime = 0;      // the program stops with a run-time error there
  int firstRuntimeColumn = -1;  // the first such pixel in reading order
  int firstRuntimeRow = -1;
  bool Agree() const { return pascalOnly == 0 && pictureOnly == 0 && runtime == 0; }
};

// Pascal's picture from the built one: grid, axes, arrows and graphs stay as built, the fill is
// taken away, and every pixel the fill may touch (white or grey in the built picture) becomes
// grey where Pascal's answer is "принадлежит", red where the program stops, and white otherwise;
// where the answer differs from the built picture's fill the pixel is marked blue or green.
// `answers` holds one Answer::Kind a pixel, row after row, as EvaluateGrid writes them; null
// answers (a condition that does not compile) leave the picture without a fill or marks.
PascalComparison ComposePascalPicture(const Picture& built, const std::uint8_t* answers,
                                      Picture& out);

}  // namespace oblast
