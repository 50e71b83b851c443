#include <string>

#include "engine/arithmetic.h"
#include "engine/calc_tree.h"
#include "engine/errors.h"

namespace oblast::engine {

namespace {

bool EqualsUpper(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper[i]) return false;
  }
  return true;
}

Real6 EvalLeaf(const std::string& text, Real6 x, Real6 y) {
  if (EqualsUpper(text, "X")) return x;
  if (EqualsUpper(text, "Y")) return y;
  if (EqualsUpper(text, "PI")) return Pi6();
  if (text.empty()) return Real6();
  if (const auto number = ParseLeafNumber(text)) return *number;
  throw ESyntError("неверное выражение '" + text + "'");
}

}  // namespace

Real6 EvalTree(const TStrArray& tree, std::int64_t k, Real6 x, Real6 y) {
  const std::string& text = tree.Node(k);
  // A node counts as inner by its left child alone: a call of an unknown name left that child
  // empty, so its operator is then read as a leaf and fails as a number.
  const bool inner =
      k >= 1 && k <= kTreeSlots / 2 && 2 * k <= tree.MaxIndex && !tree.Node(2 * k).empty();
  if (!inner) return EvalLeaf(text, x, y);

  // Both children are always evaluated, left first, so their failures come in that order.
  const Real6 l = EvalTree(tree, 2 * k, x, y);
  const Real6 r = EvalTree(tree, 2 * k + 1, x, y);
  if (!text.empty() && IsOperatorChar(text.front())) return ApplyOperator(text.front(), l, r);
  if (IsFunctionName(text)) return ApplyFunction(text, l);
  // The parser stores nothing else in an inner node; a tree filled by other hands gets 0.
  return Real6();
}

}  // namespace oblast::engine
