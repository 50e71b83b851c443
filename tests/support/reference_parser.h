#pragma once

// The parser's rules written out as plainly as they read, with real recursion for every pair of
// enclosing parentheses: quadratic and deep on nested texts, so only for short ones. The parser's
// tests and its fuzz target hold the fast parser to it node for node.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/calc_tree.h"
#include "engine/errors.h"

namespace oblast::reference {

inline std::string_view RefTrim(std::string_view t) {
  while (!t.empty() && static_cast<unsigned char>(t.front()) <= 32) t.remove_prefix(1);
  while (!t.empty() && static_cast<unsigned char>(t.back()) <= 32) t.remove_suffix(1);
  return t;
}

inline int RefPriority(char c) {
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

// 1-based position of the rightmost operator of the loosest priority outside parentheses.
inline std::size_t RefFindSplit(std::string_view t) {
  int best = 50;
  std::size_t result = 0;
  long depth = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '(') {
      ++depth;
    } else if (t[i] == ')') {
      --depth;
    } else if (depth == 0 && RefPriority(t[i]) <= best) {
      best = RefPriority(t[i]);
      result = i + 1;
    }
  }
  return result;
}

inline void RefPutNode(std::string_view token, engine::TStrArray& tree, std::int64_t k) {
  if (k < 1 || k > engine::kTreeSlots) throw engine::ERangeError(engine::kTreeRangeText);
  tree.Nodes[static_cast<std::size_t>(k)] = std::string(RefTrim(token));
  if (tree.MaxIndex < k) tree.MaxIndex = static_cast<std::int32_t>(k);
}

inline void RefBuildTree(std::string_view text, engine::TStrArray& tree, std::int64_t k) {
  const std::string_view t = RefTrim(text);
  const std::size_t p = RefFindSplit(t);
  if (p == 0) {
    if (t.empty()) throw engine::ESyntError("неверное выражение");
    if (t.size() >= 2 && t.front() == '(' && t.back() == ')') {
      RefBuildTree(t.substr(1, t.size() - 2), tree, k);
      return;
    }
    const std::size_t q = t.find('(');
    if (q == std::string_view::npos) {
      RefPutNode(t, tree, k);
      return;
    }
    std::string name(t.substr(0, q));
    for (char& c : name) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    static constexpr std::array<std::string_view, 7> kNames = {"SIN", "COS", "SQRT",  "SQR",
                                                               "ABS", "TAN", "ARCTAN"};
    for (std::string_view known : kNames) {
      if (name == known) {
        RefPutNode(name, tree, k);
        RefBuildTree(t.substr(q), tree, 2 * k);
        return;
      }
    }
    return;
  }
  const char c = t[p - 1];
  RefPutNode(std::string_view(&c, 1), tree, k);
  if (p == 1 && (c == '-' || c == '!')) {
    RefPutNode("0", tree, 2 * k);
  } else {
    RefBuildTree(t.substr(0, p - 1), tree, 2 * k);
  }
  RefBuildTree(t.substr(p), tree, 2 * k + 1);
}

}  // namespace oblast::reference
