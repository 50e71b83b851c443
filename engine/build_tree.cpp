// The parser. It follows the plain recursive rules (strip a pair of enclosing parentheses,
// otherwise split at the loosest operator outside parentheses, otherwise a call or a leaf), but
// strips any number of enclosing pairs in linear time: a pasted text of half a million nested
// pairs must neither take quadratic time nor recurse half a million deep. Real recursion only
// goes down the tree, and the 1000 slots bound it to a dozen levels.
#include <vector>

#include "engine/arithmetic.h"
#include "engine/calc_tree.h"
#include "engine/errors.h"

namespace oblast::engine {

namespace {

constexpr const char* kSyntaxText = "неверное выражение";
constexpr std::size_t kLongestFunctionName = 6;

// The text left after the enclosing pairs have been stripped, and the split position in it
// (1-based, 0 for none): what the plain rules reach when they stop stripping.
struct Stripped {
  std::string_view text;
  int split = 0;
};

bool Wrapped(std::string_view t) {
  return !t.empty() && t.front() == '(' && t.back() == ')';
}

Stripped StripEnclosingPairs(std::string_view text) {
  const int split = FindSplit(text);
  if (split != 0 || !Wrapped(text)) return {text, split};

  // Level m is the text after m strips, [begin[m], end[m]) of text; the last level is the first
  // one that is empty or not enclosed, where the plain rules would stop for want of a pair.
  std::vector<std::size_t> begin;
  std::vector<std::size_t> end;
  // Every level is two characters shorter than the one before.
  begin.reserve(text.size() / 2 + 1);
  end.reserve(text.size() / 2 + 1);
  begin.push_back(0);
  end.push_back(text.size());
  while (Wrapped(text.substr(begin.back(), end.back() - begin.back()))) {
    const std::string_view inner =
        TrimText(text.substr(begin.back() + 1, end.back() - begin.back() - 2));
    const auto innerBegin = static_cast<std::size_t>(inner.data() - text.data());
    begin.push_back(innerBegin);
    end.push_back(innerBegin + inner.size());
  }
  const std::int64_t last = static_cast<std::int64_t>(begin.size()) - 1;

  // Every strip removes one "(" at the front and only blanks besides, so level m starts at
  // prefix depth m, and a character of level m lies outside its parentheses exactly when its
  // prefix depth in the whole text is m. The plain rules stop at the first level that has an
  // operator so placed; FindSplit on that level then picks the operator as they would.
  std::int64_t stop = last;
  ForEachByDepth(text, [&](std::size_t i, std::int64_t depth) {
    if (depth >= 0 && depth < stop && OpPriority(text[i]) <= 50 &&
        i >= begin[static_cast<std::size_t>(depth)] && i < end[static_cast<std::size_t>(depth)]) {
      stop = depth;
    }
  });
  const auto level = static_cast<std::size_t>(stop);
  const std::string_view result = text.substr(begin[level], end[level] - begin[level]);
  return {result, FindSplit(result)};
}

std::string UpperLatin(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

}  // namespace

void BuildTree(std::string_view text, TStrArray& tree, std::int64_t k) {
  const Stripped s = StripEnclosingPairs(TrimText(text));
  const std::string_view t = s.text;
  if (s.split == 0) {
    if (t.empty()) throw ESyntError(kSyntaxText);
    const std::size_t open = t.find('(');
    if (open == std::string_view::npos) {
      PutNode(t, tree, k);
      return;
    }
    // A call of an unknown name is no error: its slot stays empty and the evaluators read 0.
    if (open > kLongestFunctionName) return;
    const std::string name = UpperLatin(t.substr(0, open));
    if (!IsFunctionName(name)) return;
    PutNode(name, tree, k);
    BuildTree(t.substr(open), tree, 2 * k);
    return;
  }

  const auto p = static_cast<std::size_t>(s.split);
  const char op = t[p - 1];
  PutNode(std::string_view(&op, 1), tree, k);
  if (p == 1 && (op == '-' || op == '!')) {
    PutNode("0", tree, 2 * k);
  } else {
    BuildTree(t.substr(0, p - 1), tree, 2 * k);
  }
  BuildTree(t.substr(p), tree, 2 * k + 1);
}

}  // namespace oblast::engine
