#include "engine/real6.h"

#include <cmath>

namespace oblast {

// Placeholder until the rounding rule is written.
Real6 Real6::FromExtended(long double v) { return Real6(static_cast<double>(v)); }

}  // namespace oblast
