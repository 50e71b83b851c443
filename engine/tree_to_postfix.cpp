#include "engine/calc_tree.h"

namespace oblast::engine {

void TreeToPostfix(const TStrArray& tree, std::int64_t k, PostfixList& list) {
  const std::string& text = tree.Node(k);
  // An empty node hides its whole subtree: an unknown call leaves its argument out.
  if (text.empty()) return;
  TreeToPostfix(tree, 2 * k, list);
  TreeToPostfix(tree, 2 * k + 1, list);
  list.push_back(text);
}

}  // namespace oblast::engine
