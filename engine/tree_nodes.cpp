// The tree record and the small routines the parser builds on.
#include "engine/calc_tree.h"
#include "engine/errors.h"

namespace oblast::engine {

// An index outside 1..kTreeSlots gives one shared empty string, the same as an unused slot.
// Recursive walks through children 2k and 2k + 1 therefore stop at the edge of the array.
const std::string& TStrArray::Node(std::int64_t k) const {
  static const std::string kEmpty;
  if (k < 1 || k > kTreeSlots) return kEmpty;
  return Nodes[static_cast<std::size_t>(k)];
}

// Every byte up to 32 counts as blank, control characters included; an all-blank text gives an
// empty view.
std::string_view TrimText(std::string_view text) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && blank(text[begin])) ++begin;
  while (end > begin && blank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// A lower number binds more loosely, and 100 marks a character that is not an operator.
int OpPriority(char c) {
  switch (c) {
    case '!':
      return 4;
    case '&':
    case '*':
    case '/':
      return 3;
    case '+':
    case '-':
    case '^':
    case '|':
      return 2;
    case '<':
    case '=':
    case '>':
      return 1;
    default:
      return 100;
  }
}

// Returns one past the depth-0 operator with the lowest priority, or 0 if there is none. Because
// `<=` lets a later tie win, "a-b-c" splits at its second '-', position 4.
int FindSplit(std::string_view text) {
  int best = 50;
  int result = 0;
  ForEachByDepth(text, [&](std::size_t i, std::int64_t depth) {
    if (depth == 0 && OpPriority(text[i]) <= best) {
      best = OpPriority(text[i]);
      result = static_cast<int>(i + 1);
    }
  });
  return result;
}

// Throws before writing anything when k is out of range. MaxIndex only grows.
void PutNode(std::string_view token, TStrArray& tree, std::int64_t k) {
  const std::string_view trimmed = TrimText(token);
  if (k < 1 || k > kTreeSlots) throw ERangeError(kTreeRangeText);
  tree.Nodes[static_cast<std::size_t>(k)].assign(trimmed);
  if (tree.MaxIndex < k) tree.MaxIndex = static_cast<std::int32_t>(k);
}

}  // namespace oblast::engine
