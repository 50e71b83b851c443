#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/real6.h"

namespace oblast::engine {

constexpr int kTreeSlots = 1000;

// An expression tree in heap order: the root is slot 1, the children of slot k are 2k and 2k+1.
// The empty string marks an empty node. A fresh tree has every slot empty and MaxIndex 0.
struct TStrArray {
  std::array<std::string, kTreeSlots + 1> Nodes;  // index 0 is never used
  std::int32_t MaxIndex = 0;

  // Slots outside 1..1000 read as empty.
  const std::string& Node(std::int64_t k) const;
};

using PostfixList = std::vector<std::string>;

int OpPriority(char c);
// 1-based position of the split operator, or 0 when there is no operator outside parentheses.
int FindSplit(std::string_view text);
// Calls visit(i, depth) for every character of text but the parentheses, depth being the number
// of "(" before it less the number of ")": the one count of nesting that the splits use.
template <typename Visit>
void ForEachByDepth(std::string_view text, Visit visit) {
  std::int64_t depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '(') {
      ++depth;
    } else if (text[i] == ')') {
      --depth;
    } else {
      visit(i, depth);
    }
  }
}
// Stores the trimmed token in slot k; ERangeError outside 1..1000.
void PutNode(std::string_view token, TStrArray& tree, std::int64_t k);
void BuildTree(std::string_view text, TStrArray& tree, std::int64_t k);
Real6 EvalTree(const TStrArray& tree, std::int64_t k, Real6 x, Real6 y);
void TreeToPostfix(const TStrArray& tree, std::int64_t k, PostfixList& list);

// Removes every character with a code of 32 or less from both ends.
std::string_view TrimText(std::string_view text);

}  // namespace oblast::engine
