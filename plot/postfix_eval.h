#pragma once

#include <array>
#include <cstdint>

#include "engine/calc_tree.h"
#include "engine/real6.h"

namespace oblast::plot {

constexpr int kValueStackSize = 1000;

// The evaluation stack of the region condition, reserved once for the whole run: entries
// 1..1000 (index 0 unused) and the count of entries held.
extern std::array<engine::Real6, kValueStackSize + 1> ValueStack;
extern std::int32_t ValueCount;

// Pushes v; ERangeError when 1000 values are held already.
void PushValue(engine::Real6 v);
// Pops the top value; ESyntError "неверное выражение" on an empty stack.
engine::Real6 PopValue();

// The value of a postfix list at (x, y). Raises ESyntError for a malformed list, EOOError for the
// square root of a negative number, and the floating-point and range errors.
engine::Real6 EvalPostfix(const engine::PostfixList& list, engine::Real6 x, engine::Real6 y);

}  // namespace oblast::plot
