#pragma once

#include <array>
#include <string_view>

namespace oblast::plot {

// The worked example that every run starts from.
inline constexpr std::array<std::string_view, 3> kDefaultFuncLines = {"y=2-x*x", "y=x", "x=0.5-y"};
inline constexpr std::string_view kDefaultCondition =
    "(x<0)and(y<=2-x*x)and(y>=x)or(x>=0)and(y>=0)and(y<=2-x*x)and(x<0.5-y)";
inline constexpr int kDefaultSizeItem = 1;       // "200x200"
inline constexpr int kDefaultScalePosition = 0;  // -5 .. 5

}  // namespace oblast::plot
