/*
 * Rebuilds a compiled Python condition in exact arithmetic under CPython's rules, and uses it to
 * answer for a student's condition. PythonTranslator reads the root through Truth, which yields
 * Boolean nodes, and reads arithmetic through Number. Both append to expr_ and return an index, or
 * -1 when there is no exact reading. A name or operation that CPython would reject at every point
 * becomes Stop, an expression undefined everywhere. PythonMembership builds the evaluator once and
 * uses it in Exact and Readings when it exists, otherwise asking the compiled condition. At and
 * Grid always run the compiled condition.
 */
#include "drill/python_reading.h"

#include <stdexcept>

#include "drill/exact_reading.h"
#include "python/compiled.h"
#include "python/operations.h"

namespace oblast::drill {

namespace {

class PythonTranslator {
  using NodeOp = python::NodeOp;  // not Pascal's, which drill/ reads beside it

 public:
  explicit PythonTranslator(const python::Tree& tree) : t_(tree) {}

  // A node as a truth (Boolean) or as a number; -1 where exact arithmetic cannot read it.
  int Truth(int index) {
    const python::Node& n = Node(index);
    switch (n.op) {
      // A chain such as 0 < x < 1 reads as (0 < x) And (x < 1). Each middle operand is translated
      // once per link, so it appears twice in expr_. kids holds one more entry than cmps.
      case NodeOp::Compare: {
        int result = -1;
        for (std::size_t k = 0; k < n.cmps.size(); ++k) {
          const int a = Number(n.kids[k]);
          const int b = Number(n.kids[k + 1]);
          if (a < 0 || b < 0) return -1;
          exact::Op op;
          switch (n.cmps[k]) {
            case python::CmpOp::Less: op = exact::Op::Less; break;
            case python::CmpOp::Greater: op = exact::Op::Greater; break;
            case python::CmpOp::Equal: op = exact::Op::Equal; break;
            case python::CmpOp::GreaterEqual: op = exact::Op::GreaterEqual; break;
            case python::CmpOp::LessEqual: op = exact::Op::LessEqual; break;
            case python::CmpOp::NotEqual: op = exact::Op::NotEqual; break;
            // Any other comparison kind gives -1.
            default: return -1;
          }
          const int link = Add(op, exact::Type::Boolean, a, b);
          // The first link stands alone, and each later link is joined to the running result with
          // And.
          result = result < 0 ? link : Add(exact::Op::And, exact::Type::Boolean, result, link);
        }
        return result;
      }
      case NodeOp::And:
      // Operands fold from the left, each read as a truth: a and b and c becomes (a And b) And c.
      // Any unreadable operand gives -1.
      case NodeOp::Or: {
        int result = -1;
        for (int kid : n.kids) {
          const int k = Truth(kid);
          if (k < 0) return -1;
          result = result < 0 ? k
                              : Add(n.op == NodeOp::And ? exact::Op::And : exact::Op::Or,
                                    exact::Type::Boolean, result, k);
        }
        return result;
      }
      case NodeOp::Not: {
        const int k = Truth(n.kids[0]);
        return k < 0 ? -1 : Add(exact::Op::Not, exact::Type::Boolean, k);
      }
      case NodeOp::Name:
        // Only True and False are Boolean constants; every other name takes the number path.
        if (n.name == "True" || n.name == "False") {
          exact::Node c;
          c.op = exact::Op::Const;
          c.type = exact::Type::Boolean;
          c.truth = n.name == "True";
          return Push(std::move(c));
        }
        [[fallthrough]];
      default: {
        // A number's truth: it is not zero.
        const int v = Number(index);
        if (v < 0) return -1;
        // For example, a bare x reads as x != 0.
        return Add(exact::Op::NotEqual, exact::Type::Boolean, v, Integer(0));
      }
    }
  }

  int Number(int index) {
    const python::Node& n = Node(index);
    switch (n.op) {
      case NodeOp::Int:
        // An integer too large for int64 has no reading.
        if (n.bigInt) return -1;
        return Integer(n.integer);
      case NodeOp::Float: {
        // Underscores are digit separators and are dropped before parsing, so 1_000.5 parses as
        // 1000.5.
        std::string digits;
        for (char c : n.name) {
          if (c != '_') digits += c;
        }
        const auto value = exact::ParseDecimal(digits);
        if (!value) return -1;
        exact::Node c;
        c.op = exact::Op::Const;
        c.type = exact::Type::Real;
        c.value = *value;
        return Push(std::move(c));
      }
      case NodeOp::Name:
        if (n.name == "x") return Leaf(exact::Op::X);
        if (n.name == "y") return Leaf(exact::Op::Y);
        if (n.name == "pi") return Leaf(exact::Op::Pi);
        if (n.name == "e") return Add(exact::Op::Exp, exact::Type::Real, Integer(1));
        // An unknown name is a NameError at every point, so it becomes Stop. A known name with no
        // case here gives -1.
        return Unknown(n.name) ? Stop() : -1;
      case NodeOp::Attribute:
        // Attributes are read only on the name math; on anything else the result is -1.
        if (!IsMath(n.kids[0])) return -1;
        if (n.name == "pi") return Leaf(exact::Op::Pi);
        if (n.name == "e") return Add(exact::Op::Exp, exact::Type::Real, Integer(1));
        // A name math lacks is an AttributeError at every point and becomes Stop; a known one not
        // listed here gives -1.
        return python::MathName(n.name) ? -1 : Stop();
      case NodeOp::BitAnd:
      case NodeOp::BitOr:
      case NodeOp::BitXor:
      case NodeOp::ShiftLeft:
      case NodeOp::ShiftRight: {
        // On a float CPython stops with a TypeError wherever it is reached.
        const int a = Number(n.kids[0]), b = Number(n.kids[1]);
        if (a < 0 || b < 0) return -1;
        // With two integers there is no exact bitwise operation, so the result is -1. Any float
        // operand becomes Stop.
        if (TypeOf(a) == exact::Type::Integer && TypeOf(b) == exact::Type::Integer) return -1;
        return Stop();
      }
      case NodeOp::Negate:
      case NodeOp::Plus: {
        const int a = Number(n.kids[0]);
        // Unary plus returns its operand unchanged.
        if (a < 0 || n.op == NodeOp::Plus) return a;
        return Add(exact::Op::Negate, TypeOf(a), a);
      }
      case NodeOp::Add:
      case NodeOp::Subtract:
      case NodeOp::Multiply: {
        const int a = Number(n.kids[0]), b = Number(n.kids[1]);
        if (a < 0 || b < 0) return -1;
        const exact::Op op = n.op == NodeOp::Add        ? exact::Op::Add
                             : n.op == NodeOp::Subtract ? exact::Op::Subtract
                                                        : exact::Op::Multiply;
        // Integer with Integer stays Integer; anything with a float is Real, following Python's
        // result types.
        return Add(op, Wider(a, b), a, b);
      }
      case NodeOp::Divide: {
        const int a = Number(n.kids[0]), b = Number(n.kids[1]);
        if (a < 0 || b < 0) return -1;
        // True division is always Real, even for two integers: 7 / 2 is 3.5.
        return Add(exact::Op::Divide, exact::Type::Real, a, b);
      }
      case NodeOp::FloorDiv:
      case NodeOp::Mod: {
        const int a = Number(n.kids[0]), b = Number(n.kids[1]);
        if (a < 0 || b < 0) return -1;
        // The floor of the exact quotient serves both operators. For example, -7 % 2 is -7 - 2 *
        // floor(-3.5) = -7 - 2 * (-4) = 1, taking the divisor's sign. A zero divisor faults in the
        // Divide.
        const int floor = Floor(Add(exact::Op::Divide, exact::Type::Real, a, b));
        if (n.op == NodeOp::FloorDiv) return floor;
        // a % b = a - b * floor(a / b)
        return Add(exact::Op::Subtract, exact::Type::Real, a,
                   Add(exact::Op::Multiply, exact::Type::Real, b, floor));
      }
      case NodeOp::Power:
        return Power(n.kids[0], n.kids[1]);
      case NodeOp::Call:
        return Call(n);
      default:
        return -1;
    }
  }

  exact::Expr Take(int root) {
    expr_.root = root;
    return std::move(expr_);
  }

 private:
  const python::Node& Node(int index) const { return t_.nodes[static_cast<std::size_t>(index)]; }

  bool IsMath(int index) const {
    const python::Node& n = Node(index);
    return n.op == NodeOp::Name && n.name == "math";
  }

  // A name CPython does not know after `from math import *`.
  static bool Unknown(const std::string& name) {
    // A name is unknown when it is neither x nor y and python::BareName does not accept it.
    return name != "x" && name != "y" && !python::BareName(name);
  }

  // Where CPython raises whatever the point (NameError, a TypeError of the operand types): an
  // operation undefined everywhere, the square root of -1.
  int Stop() {
    // Built as sqrt(-(1)), so the exact evaluator meets it at every point.
    return Add(exact::Op::Sqrt, exact::Type::Real, Add(exact::Op::Negate, exact::Type::Integer, Integer(1)));
  }

  // The type of a node already in expr_.
  exact::Type TypeOf(int k) const { return expr_.nodes[static_cast<std::size_t>(k)].type; }
  exact::Type Wider(int a, int b) const {
    return TypeOf(a) == exact::Type::Integer && TypeOf(b) == exact::Type::Integer
               ? exact::Type::Integer
               : exact::Type::Real;
  }

  int Push(exact::Node n) {
    expr_.nodes.push_back(std::move(n));
    return static_cast<int>(expr_.nodes.size() - 1);
  }
  // Leaves are Real: x, y and pi are floats.
  int Leaf(exact::Op op) {
    exact::Node n;
    n.op = op;
    n.type = exact::Type::Real;
    return Push(std::move(n));
  }
  int Integer(std::int64_t v) {
    exact::Node n;
    n.op = exact::Op::Const;
    n.type = exact::Type::Integer;
    n.value = exact::Rational(exact::Integer(v));
    return Push(std::move(n));
  }
  // right defaults to -1 for one-operand nodes.
  int Add(exact::Op op, exact::Type type, int left, int right = -1) {
    exact::Node n;
    n.op = op;
    n.type = type;
    n.left = left;
    n.right = right;
    return Push(std::move(n));
  }

  // floor(q) = trunc(q) - (frac(q) < 0)
  int Floor(int q) {
    // For example, floor(2.5) is 2 - 0 = 2, and floor(-2.5) is -2 - 1 = -3.
    const int t = Add(exact::Op::Trunc, exact::Type::Integer, q);
    const int below = Add(exact::Op::Less, exact::Type::Boolean,
                          Add(exact::Op::Frac, exact::Type::Real, q), Integer(0));
    return Add(exact::Op::Subtract, exact::Type::Integer, t,
               Add(exact::Op::Ord, exact::Type::Integer, below));
  }

  // base ** n for a whole n as products (1/… below zero); ** 0.5 as the square root.
  int Power(int baseNode, int exponentNode) {
    // A negative exponent arrives as Negate over a literal, and its magnitude is that literal.
    const python::Node& e = Node(exponentNode);
    const bool negative = e.op == NodeOp::Negate;
    const python::Node& magnitude = negative ? Node(e.kids[0]) : e;
    const int base = Number(baseNode);
    if (base < 0) return -1;
    // Only a positive 0.5 literal becomes a square root. x ** -0.5 is refused below, because its
    // magnitude is not an Int.
    if (magnitude.op == NodeOp::Float && !negative && magnitude.number == 0.5) {
      return Add(exact::Op::Sqrt, exact::Type::Real, base);
    }
    // Exponents above 64 are refused, which bounds the chain of products.
    if (magnitude.op != NodeOp::Int || magnitude.bigInt || magnitude.integer > 64) return -1;
    const std::int64_t k = magnitude.integer;
    // x ** 0 is 1 for any base. The base node has already been appended but goes unused.
    if (k == 0) return Integer(1);
    int product = base;
    // k - 1 products that reuse the base node: x ** 3 is (x * x) * x, in the base's type.
    for (std::int64_t i = 1; i < k; ++i) product = Add(exact::Op::Multiply, TypeOf(base), product, base);
    if (!negative) return product;
    // A negative exponent gives the reciprocal as Real: 2 ** -2 is 1 / 4.
    return Add(exact::Op::Divide, exact::Type::Real, Integer(1), product);
  }

  int Call(const python::Node& n) {
    const python::Node& callee = Node(n.kids[0]);
    std::string name;
    // An unknown function: CPython stops with NameError (AttributeError) before its arguments.
    if (callee.op == NodeOp::Name && Unknown(callee.name)) return Stop();
    if (callee.op == NodeOp::Attribute && IsMath(callee.kids[0]) && !python::MathName(callee.name)) {
      return Stop();
    }
    if (callee.op == NodeOp::Name) {
      name = callee.name;
    } else if (callee.op == NodeOp::Attribute && IsMath(callee.kids[0]) && callee.name != "abs") {
      name = callee.name;
    } else {
      return -1;
    }
    std::vector<int> args;
    // kids[0] is the callee and the rest are arguments; any unreadable argument gives -1.
    for (std::size_t k = 1; k < n.kids.size(); ++k) {
      const int a = Number(n.kids[k]);
      if (a < 0) return -1;
      args.push_back(a);
    }
    // one requires exactly one argument and gives a Real result; any other count gives -1.
    const auto one = [&](exact::Op op) { return args.size() == 1 ? Add(op, exact::Type::Real, args[0]) : -1; };
    if (name == "sqrt") return one(exact::Op::Sqrt);
    if (name == "sin") return one(exact::Op::Sin);
    if (name == "cos") return one(exact::Op::Cos);
    if (name == "atan") return one(exact::Op::Arctan);
    if (name == "exp") return one(exact::Op::Exp);
    if (name == "fabs") return one(exact::Op::Abs);
    // abs keeps its argument's type, so abs of an integer stays Integer, unlike fabs.
    if (name == "abs" && args.size() == 1) return Add(exact::Op::Abs, TypeOf(args[0]), args[0]);
    if (name == "tan" && args.size() == 1) {
      // tan is sin / cos, so the exact division faults where cos is zero.
      return Add(exact::Op::Divide, exact::Type::Real, Add(exact::Op::Sin, exact::Type::Real, args[0]),
                 Add(exact::Op::Cos, exact::Type::Real, args[0]));
    }
    if (name == "log" && (args.size() == 1 || args.size() == 2)) {
      const int ln = Add(exact::Op::Ln, exact::Type::Real, args[0]);
      if (args.size() == 1) return ln;
      // log(a, b) reads as ln a / ln b.
      return Add(exact::Op::Divide, exact::Type::Real, ln, Add(exact::Op::Ln, exact::Type::Real, args[1]));
    }
    if ((name == "log2" || name == "log10") && args.size() == 1) {
      // For example, log2(8) reads as ln 8 / ln 2.
      return Add(exact::Op::Divide, exact::Type::Real, Add(exact::Op::Ln, exact::Type::Real, args[0]),
                 Add(exact::Op::Ln, exact::Type::Real, Integer(name == "log2" ? 2 : 10)));
    }
    if ((name == "floor") && args.size() == 1) return Floor(args[0]);
    // int and trunc both cut toward zero.
    if ((name == "trunc" || name == "int") && args.size() == 1) return Add(exact::Op::Trunc, exact::Type::Integer, args[0]);
    if (name == "round" && args.size() == 1) return Add(exact::Op::Round, exact::Type::Integer, args[0]);
    // Any other name, or a wrong argument count, gives -1.
    return -1;
  }

  const python::Tree& t_;
  exact::Expr expr_;
};

Reply ReplyOfAnswer(python::Answer::Kind kind) {
  Reply r;
  r.kind = static_cast<Reply::Kind>(kind);
  // Every raised exception is recorded as InvalidOp.
  if (kind == python::Answer::Kind::Raises) r.error = pascal::RuntimeError::InvalidOp;
  return r;
}

Reply ReplyOfExact(const exact::Result& result) {
  // This passes through AnswerOf, so a fault carries its Pascal error.
  const pascal::Answer a = AnswerOf(result);
  Reply r;
  r.kind = static_cast<Reply::Kind>(a.kind);
  r.error = a.error;
  return r;
}

}  // namespace

std::optional<exact::Expr> PythonExact(const python::CompiledCondition& condition) {
  PythonTranslator translator(condition.tree);
  const int root = translator.Truth(condition.tree.root);
  // nullopt means some part of the condition has no exact reading.
  if (root < 0) return std::nullopt;
  return translator.Take(root);
}

PythonMembership::PythonMembership(std::shared_ptr<const python::CompiledCondition> condition)
    : condition_(std::move(condition)) {
  // exact_ stays null otherwise; Exact and Readings check for it.
  if (auto expr = PythonExact(*condition_)) exact_ = std::make_unique<exact::Evaluator>(std::move(*expr));
}

PythonMembership::~PythonMembership() = default;

// This is the compiled condition's own answer at these doubles, with a raised exception recorded
// as InvalidOp.
pascal::Answer PythonMembership::At(double x, double y) const {
  const python::Answer::Kind kind = python::EvaluateKind(*condition_, x, y);
  pascal::Answer out;
  out.kind = static_cast<pascal::Answer::Kind>(kind);
  if (kind == python::Answer::Kind::Raises) out.error = pascal::RuntimeError::InvalidOp;
  return out;
}

void PythonMembership::Grid(std::span<const double> xs, std::span<const double> ys,
                             std::span<std::uint8_t> out) const {
  python::EvaluateGrid(*condition_, xs, ys, out);
}

Reply PythonMembership::Exact(const exact::Point& p) const {
  if (exact_) return ReplyOfExact(exact_->At(p));
  return ReplyOfAnswer(python::EvaluateKind(*condition_, p.dx, p.dy));
}

// The same as the Point overload, but at plain doubles.
Reply PythonMembership::Exact(double x, double y) const {
  if (exact_) return ReplyOfExact(exact_->At(x, y));
  return ReplyOfAnswer(python::EvaluateKind(*condition_, x, y));
}

// Empty when no exact reading was built.
std::vector<const exact::Evaluator*> PythonMembership::Readings() const {
  if (exact_) return {exact_.get()};
  return {};
}

Verdict ComparePythonCondition(const std::string& target, const std::string& student,
                               const ProbeShape& shape) {
  pascal::CompileResult t = pascal::CompileCondition(target);
  // The target must compile; a student condition that does not compile becomes a refused verdict
  // with its line, column and message.
  if (!t.expression) throw std::invalid_argument("the target does not compile");
  python::CompileResult s = python::CompileCondition(student);
  if (!s.condition) {
    return RefusedVerdict(s.error->line, s.error->column, s.error->message);
  }
  return CompareRegions(PascalMembership(t.expression), PythonMembership(s.condition),
                        ShapeForTexts(shape, target, student));
}

namespace {

// The exception an undefined operation of exact arithmetic stands for.
python::Answer StopStandingFor(pascal::RuntimeError error) {
  python::Answer a;
  a.kind = python::Answer::Kind::Raises;
  // InvalidOp stands for ValueError; every other error stands for ZeroDivisionError. The messages
  // are Russian text for the student.
  if (error == pascal::RuntimeError::InvalidOp) {
    a.exception = python::Exception::ValueError;
    a.message = "здесь условие выходит из области определения функции: math domain error (ValueError)";
  } else {
    a.exception = python::Exception::ZeroDivisionError;
    a.message = "здесь в условии деление на ноль (ZeroDivisionError)";
  }
  return a;
}

}  // namespace

python::Answer PythonRuntimeAt(const std::string& student, const Counterexample& example) {
  const python::CompileResult s = python::CompileCondition(student);
  // When the student text compiles, the condition is evaluated at the counterexample; otherwise
  // the error alone picks the exception.
  if (s.condition) return PythonStopAt(*s.condition, example.x, example.y, example.error);
  return StopStandingFor(example.error);
}

python::Answer PythonStopAt(const python::CompiledCondition& condition, double x, double y,
                            pascal::RuntimeError error) {
  // The compiled condition's own exception at these doubles is preferred. When it raises nothing
  // there, the exception standing for the exact fault is given instead.
  python::Answer a = python::Evaluate(condition, x, y);
  if (a.kind == python::Answer::Kind::Raises) return a;
  return StopStandingFor(error);
}

}  // namespace oblast::drill
