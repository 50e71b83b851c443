// The point explained: the condition's comparisons and logical parts as the compiled program
// evaluates them at one point, with their sides and truths, and the parts it never reaches.
#include <algorithm>
#include <string>
#include <utility>

#include "cpp/tree.h"

namespace oblast::cpp {

namespace {

bool IsComparison(Op op) { return op >= Op::Lt && op <= Op::Ne; }

bool IsStep(Op op) { return IsComparison(op) || op == Op::And || op == Op::Or || op == Op::Not; }

class Tracer {
 public:
  Tracer(const Tree& tree, std::string_view text, double x, double y) : t_(tree), text_(text) {
    state_.xy[0] = x;
    state_.xy[1] = y;
  }

  std::vector<TraceStep> steps;

  // The value of node i, its parts recorded from `depth` on. A conversion of a part (the bool
  // of `(0<=y)<=x*x` made a double) is seen through.
  Value Run(std::int32_t i, int depth) {
    if (state_.trapped) return {};  // the program died: nothing after it happens
    const Node& n = Get(i);
    if (n.op == Op::Convert && Reaches(n.a)) return Converted(n.type, Get(n.a).type, Run(n.a, depth));
    if (!IsStep(n.op)) return EvaluateNode(t_, i, state_);
    TraceStep s = Step(n, depth);
    s.evaluated = true;
    Value r;
    if (n.op == Op::Not) {
      const bool operand = Run(n.a, depth + 1).i != 0;
      if (!state_.trapped) {
        s.right = operand ? 1.0 : 0.0;
        r.i = !operand;
      }
    } else if (n.op == Op::And || n.op == Op::Or) {
      const bool left = Run(n.a, depth + 1).i != 0;
      if (!state_.trapped) {
        s.left = left ? 1.0 : 0.0;
        r.i = left;
        if (left == (n.op == Op::Or)) {
          Skip(n.b, depth + 1);
        } else {
          const bool right = Run(n.b, depth + 1).i != 0;
          if (!state_.trapped) s.right = right ? 1.0 : 0.0;
          r.i = right;
        }
      }
    } else {
      const Value a = Run(n.a, depth + 1);
      const Value b = Run(n.b, depth + 1);
      if (!state_.trapped) {
        s.left = Side(n.a, a);
        s.right = Side(n.b, b);
        r.i = Holds(n.op, Get(n.a).type, a, b);
      }
    }
    if (!state_.trapped) s.value = r.i != 0;
    steps.push_back(std::move(s));
    return r;
  }

 private:
  const Node& Get(std::int32_t i) const { return t_.nodes[static_cast<std::size_t>(i)]; }

  // Whether node i is a part, or a conversion of one.
  bool Reaches(std::int32_t i) const {
    while (Get(i).op == Op::Convert) i = Get(i).a;
    return IsStep(Get(i).op);
  }

  // The parts of node i that short-circuit leaves out, as the evaluation would list them.
  void Skip(std::int32_t i, int depth) {
    const Node& n = Get(i);
    if (n.op == Op::Convert) return Skip(n.a, depth);
    if (!IsStep(n.op)) return;
    if (n.a >= 0) Skip(n.a, depth + 1);
    if (n.b >= 0 && n.op != Op::Not) Skip(n.b, depth + 1);
    steps.push_back(Step(n, depth));
  }

  TraceStep Step(const Node& n, int depth) const {
    TraceStep s;
    s.begin = n.begin;
    s.end = n.end;
    s.op = OpName(n);
    s.depth = depth;
    return s;
  }

  // The operator as the student wrote it: && or and, || or or, ! or not.
  std::string OpName(const Node& n) const {
    const std::string_view written = text_.substr(std::min(n.at, text_.size()));
    auto spelt = [&](std::string_view word, std::string_view symbol) {
      return std::string(written.substr(0, word.size()) == word ? word : symbol);
    };
    switch (n.op) {
      case Op::Lt: return "<";
      case Op::Gt: return ">";
      case Op::Le: return "<=";
      case Op::Ge: return ">=";
      case Op::Eq: return "==";
      case Op::Ne: return "!=";
      case Op::And: return spelt("and", "&&");
      case Op::Or: return spelt("or", "||");
      default: return spelt("not", "!");
    }
  }

  double Side(std::int32_t i, Value v) const {
    return Get(i).type == Type::Double ? v.d : static_cast<double>(v.i);
  }

  const Tree& t_;
  std::string_view text_;
  EvalState state_;
};

}  // namespace

std::vector<TraceStep> Trace(const CompiledCondition& condition, double x, double y) {
  Tracer tracer(*condition.tree, condition.text, x, y);
  tracer.Run(condition.tree->root, 0);
  return std::move(tracer.steps);
}

}  // namespace oblast::cpp
