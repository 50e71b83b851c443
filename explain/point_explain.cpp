/*
 * Explains how the program's own evaluator reads a condition at one point and compares that
 * reading with another one. ExplainOwn rewrites the condition and builds the engine tree and its
 * postfix list. OwnWalk then re-evaluates the tree bottom-up, recording each comparison and
 * logical step, while EvalPostfix gives the answer the way the fill does. TreeText and
 * ShortPartText turn a subtree back into bounded text for each step. FirstDifference and Aligned
 * match two Readings step by step, counting spellings such as <= and < as one family. OwnVerdict
 * runs the build once and then answers many points from the stored postfix list.
 */
#include "explain/point_explain.h"

#include <algorithm>
#include <memory>

#include "engine/arithmetic.h"
#include "engine/errors.h"
#include "plot/build_pass.h"
#include "plot/condition_rewrite.h"
#include "plot/postfix_eval.h"

namespace oblast {

namespace {

// Mirrors EvalTree's own test, so that the walk below reads the tree as the evaluator does.
bool IsInner(const engine::TStrArray& tree, std::int64_t k) {
  return k >= 1 && k <= engine::kTreeSlots / 2 && 2 * k <= tree.MaxIndex && !tree.Node(2 * k).empty();
}

bool IsComparison(char c) {
  return c == '<' || c == '>' || c == '=';
}
bool IsLogical(char c) {
  return c == '&' || c == '|' || c == '^' || c == '!';
}

// Only the four logical operators get words; comparison characters pass through as themselves.
std::string PascalWord(char c) {
  switch (c) {
    case '&':
      return "and";
    case '|':
      return "or";
    case '^':
      return "xor";
    case '!':
      return "not";
    default:
      return std::string(1, c);
  }
}

// An operator's binding as the parser splits: the loosest (lowest) is split first.
int Binding(const engine::TStrArray& tree, std::int64_t k) {
  // Leaves and function calls count as binding at 100, so TreeText treats them as tighter than an
  // ordinary operator.
  if (!IsInner(tree, k)) return 100;
  const std::string& text = tree.Node(k);
  if (text.size() == 1 && engine::IsOperatorChar(text.front())) return engine::OpPriority(text.front());
  return 100;  // a function call
}

bool IsUnary(const engine::TStrArray& tree, std::int64_t k) {
  const std::string& text = tree.Node(k);
  // A node is taken as unary when its left operand is the leaf "0", so a typed "0-x" also comes
  // back as "-x".
  return (text == "-" || text == "!") && !IsInner(tree, 2 * k) && tree.Node(2 * k) == "0";
}

std::string Russian(const engine::EError& e) {
  // Domain errors carry an empty message, so they get a fixed Russian text instead.
  if (e.Message().empty()) return "вне области определения";
  return e.Message();
}

// The outcome of one subtree: a value when ok, otherwise the error's kind and its shown message.
struct Value {
  bool ok = false;
  engine::Real6 value;
  std::string kind;
  std::string message;
};

class OwnWalk {
 public:
  OwnWalk(const engine::TStrArray& tree, engine::Real6 x, engine::Real6 y, std::vector<ExplainStep>& steps)
      : tree_(tree), x_(x), y_(y), steps_(steps) {}

  // The value of slot k as EvalTree computes it; every comparison and logical operator on the
  // way is recorded once its operands are known. Both operands are always evaluated, as the
  // program does; the first failure (left before right) is the node's.
  Value Walk(std::int64_t k, int depth) {
    const std::string& text = tree_.Node(k);
    if (!IsInner(tree_, k)) return Leaf(k);
    const bool op = text.size() == 1 && engine::IsOperatorChar(text.front());
    const bool step = op && (IsComparison(text.front()) || IsLogical(text.front()));
    // Only comparison and logical nodes deepen their children. For "x<1 and y>0" the "and" step
    // has depth 0 and both comparisons depth 1.
    const int inner = step ? depth + 1 : depth;
    const Value l = Walk(2 * k, inner);
    const Value r = Walk(2 * k + 1, inner);
    Value v;
    // If both operands fail, the left one's error wins even though the right was also evaluated.
    if (!l.ok || !r.ok) {
      v = !l.ok ? l : r;
    } else {
      try {
        if (op) {
          v.value = engine::ApplyOperator(text.front(), l.value, r.value);
        } else if (engine::IsFunctionName(text)) {
          v.value = engine::ApplyFunction(text, l.value);
        }
        v.ok = true;
      } catch (const engine::EError& e) {
        v.kind = e.Kind();
        v.message = Russian(e);
      }
    }
    // A step is recorded only after both children, so steps come out in post-order: for "x<1 and
    // y>0", x<1, then y>0, then and.
    if (step) Record(k, depth, text.front(), l, r, v);
    return v;
  }

 private:
  // Below an inner node the engine's own EvalTree computes the value, so leaves read exactly as
  // the fill reads them.
  Value Leaf(std::int64_t k) {
    Value v;
    try {
      v.value = engine::EvalTree(tree_, k, x_, y_);
      v.ok = true;
    } catch (const engine::EError& e) {
      v.kind = e.Kind();
      v.message = Russian(e);
    }
    return v;
  }

  void Record(std::int64_t k, int depth, char op, const Value& l, const Value& r, const Value& v) {
    ExplainStep s;
    s.op = PascalWord(op);
    s.text = ShortPartText(TreeText(tree_, k));
    s.depth = depth;
    s.logical = IsLogical(op);
    // Logical operands are shown as their truth, with any nonzero value as 1. A failed side stays
    // empty.
    auto side = [&](const Value& side) -> std::optional<double> {
      if (!side.ok) return std::nullopt;
      if (s.logical) return side.value.Value() != 0.0 ? 1.0 : 0.0;
      return side.value.Value();
    };
    // A unary not has no left side to show, since its left child is only the placeholder "0".
    if (!(op == '!' && IsUnary(tree_, k))) s.left = side(l);
    s.right = side(r);
    if (v.ok) {
      s.result = v.value.Value() != 0.0 ? ExplainStep::Result::True : ExplainStep::Result::False;
    } else {
      s.result = ExplainStep::Result::Error;
      s.error = v.message;
    }
    steps_.push_back(std::move(s));
  }

  const engine::TStrArray& tree_;
  engine::Real6 x_, y_;
  std::vector<ExplainStep>& steps_;
};

}  // namespace

std::string ShortPartText(std::string_view text) {
  if (text.size() <= kMaxPartText) return std::string(text);
  auto boundary = [&](std::size_t i) {
    // Never inside a UTF-8 sequence: back up over continuation bytes.
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    return i;
  };
  // Keeps room for the three-byte "…". With the limit of 400, half is 198, so a 1000-byte text
  // keeps its first 198 and last 198 bytes.
  const std::size_t half = (kMaxPartText - 3) / 2;
  const std::size_t head = boundary(half);
  // Backing up here moves the tail's start earlier, so a split character is kept whole at the end
  // rather than dropped.
  const std::size_t tail = boundary(text.size() - half);
  return std::string(text.substr(0, head)) + "…" + std::string(text.substr(tail));
}

std::string TreeText(const engine::TStrArray& tree, std::int64_t k) {
  const std::string& text = tree.Node(k);
  if (!IsInner(tree, k)) return text;
  // A function call prints its name in lower case with its single argument, taken from the left
  // child, in parentheses.
  if (!(text.size() == 1 && engine::IsOperatorChar(text.front()))) {
    std::string name = text;
    for (char& c : name) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return name + "(" + TreeText(tree, 2 * k) + ")";
  }
  const char op = text.front();
  const int own = engine::OpPriority(op);
  const bool spaced = IsComparison(op) || IsLogical(op);
  auto operand = [&](std::int64_t child, bool right) {
    const int binding = Binding(tree, child);
    const std::string inner = TreeText(tree, child);
    // The parser splits at the last loosest operator, so an equally loose right operand was
    // enclosed in parentheses.
    const bool enclose = right ? binding <= own : binding < own;
    // Example: in a-(b-c) the right "-" has equal priority and is enclosed. In (a-b)-c the left
    // one is not, since the parser rebuilds that tree from a-b-c.
    return enclose ? "(" + inner + ")" : inner;
  };
  const std::string right = operand(2 * k + 1, true);
  // The operand is written before the unary check because both forms use it.
  if (IsUnary(tree, k)) return op == '!' ? "not " + right : "-" + right;
  const std::string word = PascalWord(op);
  return operand(2 * k, false) + (spaced ? " " + word + " " : word) + right;
}

Reading ExplainOwn(std::string_view condition, engine::Real6 x, engine::Real6 y) {
  Reading reading;
  try {
    // The condition goes through the same rewrite as the fill. A blank result is reported as a
    // syntax fault rather than parsed.
    const std::string rewritten = plot::RewriteCondition(plot::ConditionFromField(condition));
    if (engine::TrimText(rewritten).empty()) throw engine::ESyntError("неверное выражение");
    const auto tree = std::make_unique<engine::TStrArray>();
    engine::BuildTree(rewritten, *tree, 1);
    engine::PostfixList list;
    engine::TreeToPostfix(*tree, 1, list);
    OwnWalk(*tree, x, y, reading.steps).Walk(1, 0);
    try {
      // Only an exact 1.0 counts as belonging.
      reading.belongs = plot::EvalPostfix(list, x, y).Value() == 1.0;
    } catch (const engine::EOOError&) {
      // outside the domain: the fill leaves such a pixel white
    } catch (const engine::EError& e) {
      reading.answerErrorKind = e.Kind();
      reading.answerError = Russian(e);
    }
  } catch (const engine::EError& e) {
    // Any build fault discards whatever was gathered, leaving a faulty reading with no steps.
    reading = Reading{};
    reading.faulty = true;
    reading.faultKind = e.Kind();
    reading.fault = Russian(e);
  }
  return reading;
}

namespace {

// The program reads <= as < and >= as >: these are the same part, drawn differently. Python
// and C++ write = as ==, <> as !=, and C++ and, or, not as &&, ||, !.
std::string Family(const std::string& op) {
  if (op == "<=") return "<";
  if (op == ">=") return ">";
  if (op == "==") return "=";
  if (op == "!=") return "<>";
  if (op == "&&") return "and";
  if (op == "||") return "or";
  if (op == "!") return "not";
  return op;
}

// Results that part the readings: Pascal skipping an operand that the program computed is no
// difference, unless the program failed there (the program evaluates every operand).
bool Differ(ExplainStep::Result own, ExplainStep::Result pascal) {
  using R = ExplainStep::Result;
  if (pascal == R::Skipped) return own == R::Error;
  return own != pascal;
}

}  // namespace

bool Aligned(const Reading& own, const Reading& pascal) {
  // Both readings must be readable and have equal step counts before their operators are compared
  // by family.
  if (own.faulty || pascal.faulty || own.steps.size() != pascal.steps.size()) return false;
  for (std::size_t i = 0; i < own.steps.size(); ++i) {
    if (Family(own.steps[i].op) != Family(pascal.steps[i].op)) return false;
  }
  return true;
}

std::optional<Difference> FirstDifference(const Reading& own, const Reading& pascal) {
  // When exactly one reading is faulty the difference lies in the answers alone, shown as steps 0
  // and 0. When both are faulty, nothing differs.
  if (own.faulty != pascal.faulty) return Difference{};
  if (own.faulty) return std::nullopt;
  const std::size_t common = std::min(own.steps.size(), pascal.steps.size());
  for (std::size_t i = 0; i < common; ++i) {
    const ExplainStep& a = own.steps[i];
    const ExplainStep& b = pascal.steps[i];
    if (Family(a.op) != Family(b.op) || Differ(a.result, b.result)) {
      const int n = static_cast<int>(i) + 1;
      return Difference{n, n};
    }
  }
  // When one reading runs out of steps, the first unmatched step is named and the shorter side
  // gets 0. With 3 own and 2 Pascal steps that all match, the result is {3, 0}.
  if (own.steps.size() != pascal.steps.size()) {
    const int n = static_cast<int>(common) + 1;
    return Difference{n <= static_cast<int>(own.steps.size()) ? n : 0,
                      n <= static_cast<int>(pascal.steps.size()) ? n : 0};
  }
  // Two readings that both stop with an error agree here, whatever their errors say.
  const bool ownStops = !own.answerError.empty();
  const bool pascalStops = !pascal.answerError.empty();
  if (ownStops != pascalStops || (!ownStops && own.belongs != pascal.belongs)) {
    return Difference{};
  }
  return std::nullopt;
}

OwnVerdict::OwnVerdict(std::string_view condition) {
  try {
    const std::string rewritten = plot::RewriteCondition(plot::ConditionFromField(condition));
    if (engine::TrimText(rewritten).empty()) throw engine::ESyntError("неверное выражение");
    const auto tree = std::make_unique<engine::TStrArray>();
    engine::BuildTree(rewritten, *tree, 1);
    // The tree lives only inside this constructor; the stored postfix list alone is kept for At.
    engine::TreeToPostfix(*tree, 1, list_);
    valid_ = true;
  } catch (const engine::EError& e) {
    fault_ = Russian(e);
    list_.clear();
  }
}

OwnVerdict::Answer OwnVerdict::At(engine::Real6 x, engine::Real6 y) const {
  if (!valid_) return Answer::Error;
  try {
    // As in ExplainOwn, a domain error means Outside, while any other engine error means Error.
    return plot::EvalPostfix(list_, x, y).Value() == 1.0 ? Answer::Belongs : Answer::Outside;
  } catch (const engine::EOOError&) {
    return Answer::Outside;
  } catch (const engine::EError&) {
    return Answer::Error;
  }
}

}  // namespace oblast
