#pragma once

#include <string>
#include <string_view>

namespace oblast::plot {

// The condition as typed (Pascal words and <=, >=) turned into the engine's one-character
// operators: lines joined, <= and >= made strict, and → &, xor → ^, or → |, not → !, and a
// decimal comma made a point.
std::string RewriteCondition(std::string_view text);

}  // namespace oblast::plot
