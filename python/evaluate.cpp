// The condition run at one point as CPython runs it: operands left to right, `and`/`or`
// short-circuit and give an operand, a chain of comparisons stops at its first false link and
// reads each middle operand once, a name is looked up only when it is reached.

#include "python/evaluate.h"

#include "python/advice.h"
#include "python/operations.h"

namespace oblast::python {

namespace {

class Run {
 public:
  Run(const Tree& tree, double x, double y) : t_(tree), x_(x), y_(y) {}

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
        throw Raised{Exception::NameError, UnknownNameMessage(n.name)};
      case NodeOp::Attribute: {
        const Value base = Eval(n.kids[0]);
        if (base.kind == Value::Kind::Module) {
          if (auto v = MathName(n.name)) return *v;
          throw Raised{Exception::AttributeError, UnknownAttributeMessage(n.name)};
        }
        throw Raised{Exception::AttributeError, "у значения типа " + std::string(TypeName(base)) +
                                                    " нет атрибута «" + n.name + "» (AttributeError)"};
      }
      case NodeOp::Call: {
        const Value function = Eval(n.kids[0]);
        std::vector<Value> args;
        args.reserve(n.kids.size() - 1);
        for (std::size_t k = 1; k < n.kids.size(); ++k) args.push_back(Eval(n.kids[k]));
        return CallFunction(function, args, t_.TextOf(index));
      }
      case NodeOp::Tuple: {
        Value v;
        v.kind = Value::Kind::Tuple;
        for (int kid : n.kids) v.items.push_back(Eval(kid));
        return v;
      }
      case NodeOp::IfElse:
        return Truth(Eval(n.kids[0])) ? Eval(n.kids[1]) : Eval(n.kids[2]);
      case NodeOp::Or:
      case NodeOp::And: {
        Value v;
        for (int kid : n.kids) {
          v = Eval(kid);
          if (Truth(v) == (n.op == NodeOp::Or)) break;
        }
        return v;
      }
      case NodeOp::Not:
        return Value::Bool(!Truth(Eval(n.kids[0])));
      case NodeOp::Negate:
      case NodeOp::Plus:
      case NodeOp::Invert:
        return UnaryOp(n.op, Eval(n.kids[0]), t_.TextOf(index));
      case NodeOp::Compare: {
        Value left = Eval(n.kids[0]);
        for (std::size_t k = 0; k < n.cmps.size(); ++k) {
          Value right = Eval(n.kids[k + 1]);
          if (!Compare(n.cmps[k], left, right, t_.TextOf(n.kids[k]), t_.TextOf(n.kids[k + 1]))) {
            return Value::Bool(false);
          }
          left = std::move(right);
        }
        return Value::Bool(true);
      }
      default: {
        const Value a = Eval(n.kids[0]);
        const Value b = Eval(n.kids[1]);
        return Arithmetic(n.op, a, b, t_.TextOf(index));
      }
    }
  }

 private:
  const Tree& t_;
  double x_, y_;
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
  return Run(tree, x, y).Eval(index);
}

Answer EvaluateTree(const Tree& tree, int root, double x, double y) {
  Answer a;
  try {
    a.kind = Truth(Run(tree, x, y).Eval(root)) ? Answer::Kind::Yes : Answer::Kind::No;
  } catch (const Raised& r) {
    a.kind = Answer::Kind::Raises;
    a.exception = r.exception;
    a.message = r.message;
  }
  return a;
}

}  // namespace oblast::python
