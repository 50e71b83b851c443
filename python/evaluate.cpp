// The condition run at one point as CPython runs it: operands left to right, `and`/`or`
// short-circuit and give an operand, a chain of comparisons stops at its first false link and
// reads each middle operand once, a name is looked up only when it is reached.

#include "python/evaluate.h"

#include <optional>

#include "python/advice.h"
#include "python/operations.h"

namespace oblast::python {

namespace {

// A raise travels back up as a state, not as a C++ exception: a condition that raises over half
// the plane is answered as fast as one that does not. What the names and the operands' kinds
// decide, and a math function's domain error, are answered here without a throw; the rarer
// raises the operations decide from the values (a division by zero, an overflow) still throw.
class Run {
 public:
  // `messages`: false where only yes, no or raises is asked; the raise's advice is then not written.
  Run(const Tree& tree, double x, double y, bool messages = true)
      : t_(tree), x_(x), y_(y), messages_(messages) {}

  std::optional<Raised> raised;

  Value Eval(int index) {
    const Node& n = t_.nodes[static_cast<std::size_t>(index)];
    switch (n.op) {
      case NodeOp::Int:
        return n.bigInt ? Value::Float(n.number) : Value::Int(n.integer);
      case NodeOp::Float:
        return Value::Float(n.number);
      case NodeOp::Imaginary:
        return Value::Complex(0, n.number);
      case NodeOp::String: {
        Value v;
        v.kind = Value::Kind::String;
        v.text = n.name;
        return v;
      }
      case NodeOp::Name:
        if (n.name == "x") return Value::Float(x_);
        if (n.name == "y") return Value::Float(y_);
        if (auto v = BareName(n.name)) return *v;
        return Raise(Exception::NameError, [&] { return UnknownNameMessage(n.name); });
      case NodeOp::Attribute:
        return Attribute(n);
      case NodeOp::Call:
        return Call(n, index);
      case NodeOp::Tuple: {
        Value v;
        v.kind = Value::Kind::Tuple;
        for (int kid : n.kids) {
          v.items.push_back(Eval(kid));
          if (raised) return {};
        }
        return v;
      }
      case NodeOp::IfElse: {
        const Value test = Eval(n.kids[0]);
        if (raised) return {};
        return Truth(test) ? Eval(n.kids[1]) : Eval(n.kids[2]);
      }
      case NodeOp::Or:
      case NodeOp::And: {
        Value v;
        for (int kid : n.kids) {
          v = Eval(kid);
          if (raised) return {};
          if (Truth(v) == (n.op == NodeOp::Or)) break;
        }
        return v;
      }
      case NodeOp::Not: {
        const Value v = Eval(n.kids[0]);
        if (raised) return {};
        return Value::Bool(!Truth(v));
      }
      case NodeOp::Negate:
      case NodeOp::Plus:
      case NodeOp::Invert: {
        const Value v = Eval(n.kids[0]);
        if (raised) return {};
        if (UnaryKindRefused(n.op, v)) {
          return Raise(Exception::TypeError, [&] { return UnaryKindError(n.op, v, t_.TextOf(index))->message; });
        }
        return UnaryOp(n.op, v, t_.TextOf(index));
      }
      case NodeOp::Compare:
        return ComparisonChain(n);
      default: {
        const Value a = Eval(n.kids[0]);
        if (raised) return {};
        const Value b = Eval(n.kids[1]);
        if (raised) return {};
        if (OperandKindRefused(n.op, a, b)) {
          return Raise(Exception::TypeError, [&] { return OperandKindError(n.op, a, b, t_.TextOf(index))->message; });
        }
        return Arithmetic(n.op, a, b, t_.TextOf(index));
      }
    }
  }

 private:
  // `math.name` (or a name looked up on a value that has no attributes).
  Value Attribute(const Node& n) {
    const Value base = Eval(n.kids[0]);
    if (raised) return {};
    if (base.kind == Value::Kind::Module) {
      if (auto v = MathName(n.name)) return *v;
      return Raise(Exception::AttributeError, [&] { return UnknownAttributeMessage(n.name); });
    }
    return Raise(Exception::AttributeError, [&] {
      return "у значения типа " + std::string(TypeName(base)) + " нет атрибута «" + n.name + "» (AttributeError)";
    });
  }

  // The function first, then its arguments left to right, then the call.
  Value Call(const Node& n, int index) {
    const Value function = Eval(n.kids[0]);
    if (raised) return {};
    std::vector<Value> args;
    args.reserve(n.kids.size() - 1);
    for (std::size_t k = 1; k < n.kids.size(); ++k) {
      args.push_back(Eval(n.kids[k]));
      if (raised) return {};
    }
    if (auto v = CallMathOne(function, args, t_.TextOf(index), raised)) return *v;
    return CallFunction(function, args, t_.TextOf(index));
  }

  // `a < b <= c`: each middle operand is read once, and the chain stops at its first false link
  // without reading the operands after it.
  Value ComparisonChain(const Node& n) {
    Value left = Eval(n.kids[0]);
    if (raised) return {};
    for (std::size_t k = 0; k < n.cmps.size(); ++k) {
      Value right = Eval(n.kids[k + 1]);
      if (raised) return {};
      const std::string_view leftText = t_.TextOf(n.kids[k]), rightText = t_.TextOf(n.kids[k + 1]);
      if (CompareKindRefused(n.cmps[k], left, right)) {
        return Raise(Exception::TypeError, [&] {
          return CompareKindError(n.cmps[k], left, right, leftText, rightText)->message;
        });
      }
      if (!Compare(n.cmps[k], left, right, leftText, rightText)) {
        return Value::Bool(false);
      }
      left = std::move(right);
    }
    return Value::Bool(true);
  }

  template <class Message>
  Value Raise(Exception e, Message message) {
    raised = Raised{e, messages_ ? message() : std::string()};
    return {};
  }

  const Tree& t_;
  double x_, y_;
  bool messages_;
};

}  // namespace

std::string_view ExceptionName(Exception e) {
  switch (e) {
    case Exception::None: return "";
    case Exception::ZeroDivisionError: return "ZeroDivisionError";
    case Exception::ValueError: return "ValueError";
    case Exception::OverflowError: return "OverflowError";
    case Exception::TypeError: return "TypeError";
    case Exception::NameError: return "NameError";
    case Exception::AttributeError: return "AttributeError";
  }
  return "";
}

Value EvaluateValue(const Tree& tree, int index, double x, double y) {
  Run run(tree, x, y);
  Value v = run.Eval(index);
  if (run.raised) throw std::move(*run.raised);
  return v;
}

Answer EvaluateTree(const Tree& tree, int root, double x, double y) {
  Answer a;
  Run run(tree, x, y);
  try {
    const Value v = run.Eval(root);
    if (!run.raised) {
      a.kind = Truth(v) ? Answer::Kind::Yes : Answer::Kind::No;
      return a;
    }
  } catch (Raised& r) {
    run.raised = std::move(r);
  }
  a.kind = Answer::Kind::Raises;
  a.exception = run.raised->exception;
  a.message = std::move(run.raised->message);
  return a;
}

Answer::Kind EvaluateTreeKind(const Tree& tree, int root, double x, double y) {
  Run run(tree, x, y, false);
  try {
    const Value v = run.Eval(root);
    if (run.raised) return Answer::Kind::Raises;
    return Truth(v) ? Answer::Kind::Yes : Answer::Kind::No;
  } catch (const Raised&) {
    return Answer::Kind::Raises;
  }
}

}  // namespace oblast::python
