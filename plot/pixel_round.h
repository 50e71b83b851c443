#pragma once

#include <cmath>
#include <cstdint>

#include "engine/real6.h"

namespace oblast::plot {

// Round for the pixel positions of the graphs' samples: nearest, an exact half to the even
// neighbour. The common case goes through the FPU's own rounding (the program never leaves the
// default round-to-nearest-even mode); anything far from the picture goes to the engine's Round,
// which raises the overflow error where the value does not fit.
inline std::int32_t RoundPixel(engine::Extended v) {
  if (v > -1073741824.0 && v < 1073741824.0) return engine::ext::RoundToInt32(v);
  return engine::Round(v);
}

}  // namespace oblast::plot
