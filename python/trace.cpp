// The point explained: the condition's comparisons and logical parts as CPython evaluates them
// at one point, with their sides and truths, and the parts it never reaches.
#include <utility>

#include "python/compiled.h"
#include "python/evaluate.h"
#include "python/operations.h"

namespace oblast::python {

namespace {

std::string_view CmpName(CmpOp op) {
  switch (op) {
    case CmpOp::Less: return "<";
    case CmpOp::Greater: return ">";
    case CmpOp::Equal: return "==";
    case CmpOp::GreaterEqual: return ">=";
    case CmpOp::LessEqual: return "<=";
    case CmpOp::NotEqual: return "!=";
    case CmpOp::In: return "in";
    case CmpOp::NotIn: return "not in";
    case CmpOp::Is: return "is";
    case CmpOp::IsNot: return "is not";
  }
  return "";
}

std::optional<double> Number(const Value& v) {
  if (!v.IsNumber()) return std::nullopt;
  return v.AsDouble();
}

class Tracer {
 public:
  Tracer(const Tree& tree, double x, double y) : t_(tree), x_(x), y_(y) {}

  std::vector<TraceStep> steps;

  // The value of node i, its parts recorded from `depth` on; throws Raised.
  Value Run(int i, int depth) {
    const Node& n = Get(i);
    switch (n.op) {
      case NodeOp::Compare: return RunCompare(n, depth);
      case NodeOp::And:
      case NodeOp::Or: return RunLogical(n, depth);
      case NodeOp::Not: {
        TraceStep s = Step(i, i, "not", depth);
        const bool operand = Truth(Guarded(s, n.kids[0], depth + 1));
        s.right = operand ? 1.0 : 0.0;
        s.value = !operand;
        steps.push_back(std::move(s));
        return Value::Bool(!operand);
      }
      default: return EvaluateValue(t_, i, x_, y_);
    }
  }

  // The parts of node i that the evaluation never reaches, as it would list them.
  void Skip(int i, int depth) {
    const Node& n = Get(i);
    switch (n.op) {
      case NodeOp::Compare:
        Skip(n.kids[0], depth + 1);
        for (std::size_t k = 0; k < n.cmps.size(); ++k) {
          Skip(n.kids[k + 1], depth + 1);
          steps.push_back(Step(n.kids[k], n.kids[k + 1], CmpName(n.cmps[k]), depth));
        }
        return;
      case NodeOp::And:
      case NodeOp::Or: {
        const int joins = static_cast<int>(n.kids.size()) - 1;
        Skip(n.kids[0], depth + joins);
        for (int j = 0; j < joins; ++j) {
          const int at = depth + joins - 1 - j;
          Skip(n.kids[static_cast<std::size_t>(j) + 1], at + 1);
          steps.push_back(Step(n.kids[0], n.kids[static_cast<std::size_t>(j) + 1], LogicalName(n), at));
        }
        return;
      }
      case NodeOp::Not:
        Skip(n.kids[0], depth + 1);
        steps.push_back(Step(i, i, "not", depth));
        return;
      default:
        return;
    }
  }

 private:
  const Node& Get(int i) const { return t_.nodes[static_cast<std::size_t>(i)]; }
  static std::string_view LogicalName(const Node& n) { return n.op == NodeOp::And ? "and" : "or"; }

  // An unevaluated step over the text from node `first`'s beginning to node `last`'s end.
  TraceStep Step(int first, int last, std::string_view op, int depth) const {
    TraceStep s;
    s.begin = Get(first).begin;
    s.end = Get(last).end;
    s.op = std::string(op);
    s.depth = depth;
    return s;
  }

  // The operand's value for step s; where it raises, s is recorded as raising too.
  Value Guarded(TraceStep& s, int operand, int depth) {
    s.evaluated = true;
    try {
      return Run(operand, depth);
    } catch (const Raised&) {
      steps.push_back(std::move(s));
      throw;
    }
  }

  Value RunCompare(const Node& n, int depth) {
    TraceStep first = Step(n.kids[0], n.kids[1], CmpName(n.cmps[0]), depth);
    Value left = Guarded(first, n.kids[0], depth + 1);
    for (std::size_t k = 0; k < n.cmps.size(); ++k) {
      TraceStep s = Step(n.kids[k], n.kids[k + 1], CmpName(n.cmps[k]), depth);
      s.left = Number(left);
      Value right = Guarded(s, n.kids[k + 1], depth + 1);
      s.right = Number(right);
      bool holds = false;
      try {
        holds = Compare(n.cmps[k], left, right, t_.TextOf(n.kids[k]), t_.TextOf(n.kids[k + 1]));
      } catch (const Raised&) {
        steps.push_back(std::move(s));
        throw;
      }
      s.value = holds;
      steps.push_back(std::move(s));
      if (!holds) {
        // A false link ends the chain: the links after it are never computed.
        for (std::size_t rest = k + 1; rest < n.cmps.size(); ++rest) {
          Skip(n.kids[rest + 1], depth + 1);
          steps.push_back(Step(n.kids[rest], n.kids[rest + 1], CmpName(n.cmps[rest]), depth));
        }
        return Value::Bool(false);
      }
      left = std::move(right);
    }
    return Value::Bool(true);
  }

  // `a and b and c` read as `(a and b) and c`: one step per join, the outermost last. The value
  // is the operand that decided, as CPython's and/or give it.
  Value RunLogical(const Node& n, int depth) {
    const bool isOr = n.op == NodeOp::Or;
    const int joins = static_cast<int>(n.kids.size()) - 1;
    Value decided;
    try {
      decided = Run(n.kids[0], depth + joins);
    } catch (const Raised&) {
      // Every join encloses the first operand: none of them has a truth.
      for (int j = 0; j < joins; ++j) {
        TraceStep s = Step(n.kids[0], n.kids[static_cast<std::size_t>(j) + 1], LogicalName(n),
                           depth + joins - 1 - j);
        s.evaluated = true;
        steps.push_back(std::move(s));
      }
      throw;
    }
    bool truth = Truth(decided);
    bool settled = truth == isOr;
    for (int j = 0; j < joins; ++j) {
      const int operand = n.kids[static_cast<std::size_t>(j) + 1];
      const int at = depth + joins - 1 - j;
      TraceStep s = Step(n.kids[0], operand, LogicalName(n), at);
      s.evaluated = true;
      s.left = truth ? 1.0 : 0.0;
      if (settled) {
        Skip(operand, at + 1);
      } else {
        decided = Guarded(s, operand, at + 1);
        truth = Truth(decided);
        s.right = truth ? 1.0 : 0.0;
        settled = truth == isOr;
      }
      s.value = truth;
      steps.push_back(std::move(s));
    }
    return decided;
  }

  const Tree& t_;
  double x_, y_;
};

}  // namespace

std::vector<TraceStep> Trace(const CompiledCondition& condition, double x, double y) {
  Tracer tracer(condition.tree, x, y);
  try {
    tracer.Run(condition.tree.root, 0);
  } catch (const Raised&) {
    // The steps up to the exception are the trace; Evaluate gives the exception itself.
  }
  return std::move(tracer.steps);
}

}  // namespace oblast::python
