/*
 * Replaces the first occurrence of a pattern, or every one, matching exactly or on upper-cased
 * copies, with all output copied from the original text or the replacement.
 */
#include "plot/replace_text.h"

#include "plot/text_case.h"

namespace oblast::plot {

std::string ReplaceText(std::string_view text, std::string_view pattern,
                        std::string_view replacement, ReplaceFlags flags) {
  std::string searchText;
  std::string searchPattern;
  if (flags.IgnoreCase) {
    searchText = UpperCaseText(text);
    searchPattern = UpperCaseText(pattern);
  } else {
    searchText = text;
    searchPattern = pattern;
  }
  std::string result;
  // The upper-cased copy keeps every byte position, so one offset walks both texts.
  std::size_t from = 0;
  while (from < text.size()) {
    // An empty pattern never matches, so the text comes back whole rather than the loop stalling
    // at one offset.
    const std::size_t p =
        searchPattern.empty() ? std::string::npos : searchText.find(searchPattern, from);
    if (p == std::string::npos) break;
    result.append(text.substr(from, p - from));
    result.append(replacement);
    from = p + searchPattern.size();
    if (!flags.ReplaceAll) break;
  }
  result.append(text.substr(from));
  return result;
}

}  // namespace oblast::plot
