#pragma once

#include <string>
#include <string_view>

namespace oblast::plot {

// The two independent switches of a replacement.
struct ReplaceFlags {
  bool ReplaceAll = false;  // every occurrence, not only the first
  bool IgnoreCase = false;  // match without regard to letter case
};

// Plain text replacement from left to right. Occurrences never overlap, replaced text is never
// searched again, and the text between matches keeps its own case.
std::string ReplaceText(std::string_view text, std::string_view pattern,
                        std::string_view replacement, ReplaceFlags flags);

}  // namespace oblast::plot
