/*
 * Rewrites the typed condition into the engine's operator form by a fixed series of
 * case-insensitive replacements on the trimmed text.
 */
#include "plot/condition_rewrite.h"

#include "engine/calc_tree.h"
#include "plot/replace_text.h"

namespace oblast::plot {

std::string RewriteCondition(std::string_view text) {
  constexpr ReplaceFlags kAll{.ReplaceAll = true, .IgnoreCase = true};
  std::string s(engine::TrimText(text));
  // Joining the lines first lets an operator split over two lines, such as "<" and "=", still
  // match later.
  s = ReplaceText(s, "\r\n", "", kAll);
  s = ReplaceText(s, "<=", "<", kAll);
  s = ReplaceText(s, ">=", ">", kAll);
  s = ReplaceText(s, "and", "&", kAll);
  // xor before or, so that only the bare "or" become "|".
  s = ReplaceText(s, "xor", "^", kAll);
  s = ReplaceText(s, "or", "|", kAll);
  s = ReplaceText(s, "not", "!", kAll);
  s = ReplaceText(s, ",", ".", kAll);
  return s;
}

}  // namespace oblast::plot
