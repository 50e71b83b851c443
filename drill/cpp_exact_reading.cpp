/*
 * Rebuilds a condition already compiled by the C++ reading as an exact::Expr, so that it can be
 * evaluated in exact arithmetic. CppTranslator walks the cpp::Tree recursively from the root. Each
 * node's operands are appended to the private expr_ before the node itself, and the methods return
 * the new node's index. A -1 from any operand travels up and makes the whole reading fail.
 * CppExactReading wraps the root in Truth, so the result is always Boolean, and only then calls
 * Take, which moves expr_ out and must come last.
 */
#include "drill/cpp_exact_reading.h"

#include <cmath>
#include <string>

#include "cpp/tree.h"

namespace oblast::drill {

namespace {

using cpp::Func;
using cpp::Op;
using cpp::Type;

// bool becomes Boolean and double becomes Real; every other C++ type falls into Integer.
exact::Type TypeOf(Type t) {
  if (t == Type::Bool) return exact::Type::Boolean;
  if (t == Type::Double) return exact::Type::Real;
  return exact::Type::Integer;
}

class CppTranslator {
 public:
  // Both the tree and the source text are held without copying, so they must outlive the
  // translator. The text is sliced by each node's begin and end to recover how a literal was
  // spelled.
  CppTranslator(const cpp::Tree& tree, std::string_view text) : tree_(tree), text_(text) {}

  // The node in exact form; -1 where exact/ has no such operation.
  int Node(int i) {
    const cpp::Node& n = tree_.nodes[static_cast<std::size_t>(i)];
    exact::Node out;
    out.type = TypeOf(n.type);
    switch (n.op) {
      case Op::Const:
        return Constant(n);
      case Op::Var:
        // Slot 0 is x; any other slot is y.
        out.op = n.var == 0 ? exact::Op::X : exact::Op::Y;
        return Add(out);
      case Op::Convert:
        return Convert(n);
      case Op::Neg: return Unary(exact::Op::Negate, n);
      case Op::Not:
      case Op::BitNot: return Unary(exact::Op::Not, n);
      case Op::Add: return Binary(exact::Op::Add, n);
      case Op::Sub: return Binary(exact::Op::Subtract, n);
      case Op::Mul: return Binary(exact::Op::Multiply, n);
      case Op::Div:
      case Op::Mod: return Division(n);
      case Op::BitAnd:
      case Op::And: return Binary(exact::Op::And, n);
      case Op::BitOr:
      case Op::Or: return Binary(exact::Op::Or, n);
      case Op::BitXor: return Binary(exact::Op::Xor, n);
      case Op::Lt: return Binary(exact::Op::Less, n);
      case Op::Gt: return Binary(exact::Op::Greater, n);
      case Op::Le: return Binary(exact::Op::LessEqual, n);
      case Op::Ge: return Binary(exact::Op::GreaterEqual, n);
      case Op::Eq: return Binary(exact::Op::Equal, n);
      case Op::Ne: return Binary(exact::Op::NotEqual, n);
      case Op::Call: return Call(n);
      case Op::Comma:
        // The left value is thrown away: only what it could do counts.
        return Quiet(n.a) ? Node(n.b) : -1;
      // Any operator without a case here has no exact form: assignment, increment, ?:, shifts and
      // the like.
      default: return -1;
    }
  }

  // A number as a truth, as C++ converts it: not equal to zero.
  int Truth(int node, exact::Type type) {
    // A -1 passes through unchanged, so a failed operand stays failed, and a Boolean needs no
    // test.
    if (node < 0 || type == exact::Type::Boolean) return node;
    exact::Node zero;
    zero.type = type;
    zero.value = 0;
    exact::Node ne;
    ne.op = exact::Op::NotEqual;
    ne.type = exact::Type::Boolean;
    ne.left = node;
    // The zero carries the operand's own type. For example, an Integer node becomes the node != 0
    // against an Integer 0.
    ne.right = Add(zero);
    return Add(ne);
  }

  // This moves expr_ out, so call it once, after the root has been built.
  exact::Expr Take(int root) {
    expr_.root = root;
    return std::move(expr_);
  }

 private:
  // Neither assigns nor divides integers: evaluating it changes nothing and cannot stop.
  bool Quiet(int i) const {
    // -1 is an absent operand slot, which can do nothing.
    if (i < 0) return true;
    const cpp::Node& n = tree_.nodes[static_cast<std::size_t>(i)];
    if (n.op == Op::Assign || n.op == Op::Step) return false;
    // A division of doubles yields an infinity or NaN rather than stopping; an integer division
    // can stop the program.
    if ((n.op == Op::Div || n.op == Op::Mod) && n.type != Type::Double) return false;
    // All three operand slots, a, b and c, are checked recursively.
    return Quiet(n.a) && Quiet(n.b) && Quiet(n.c);
  }

  int Constant(const cpp::Node& n) {
    exact::Node out;
    out.type = TypeOf(n.type);
    if (n.type == Type::Bool) {
      out.truth = n.i != 0;
    } else if (n.type != Type::Double) {
      out.value = exact::Rational(exact::Integer(n.i));
    } else {
      // A literal: its digits as written; M_PI is pi; a folded constant is the double g++
      // folded it to.
      const std::string text(text_.substr(n.begin, n.end - n.begin));
      if (text == "M_PI") {
        out.op = exact::Op::Pi;
        return Add(out);
      }
      const std::optional<exact::Rational> written = exact::ParseDecimal(text);
      // A constant whose double is not finite is refused, even if its text parses.
      if (!std::isfinite(n.d)) return -1;
      // When the text is not a plain decimal (a folded expression), the value of the double n.d is
      // used.
      out.value = written ? *written : exact::FromDouble(n.d);
    }
    return Add(out);
  }

  int Convert(const cpp::Node& n) {
    // The source type is read before translating, because it decides which conversion is built.
    const Type from = tree_.nodes[static_cast<std::size_t>(n.a)].type;
    const int a = Node(n.a);
    if (a < 0) return -1;
    // Conversion to bool is the comparison with zero, not a cast.
    if (n.type == Type::Bool) return Truth(a, TypeOf(from));
    exact::Node out;
    out.type = TypeOf(n.type);
    out.left = a;
    // A bool first becomes 0 or 1 through Ord. For example, true converted to double reads as 1.
    if (from == Type::Bool) {
      exact::Node ord;
      ord.op = exact::Op::Ord;
      ord.type = exact::Type::Integer;
      ord.left = a;
      out.left = Add(ord);
      out.op = exact::Op::Identity;
    } else if (from == Type::Double) {
      out.op = exact::Op::Trunc;  // toward zero, as cvttsd2si
    } else {
      // Between integer types, or from an integer to double, the value is unchanged and only the
      // node type differs.
      out.op = exact::Op::Identity;
    }
    return Add(out);
  }

  int Unary(exact::Op op, const cpp::Node& n) {
    exact::Node out;
    out.op = op;
    out.type = TypeOf(n.type);
    out.left = Node(n.a);
    return out.left < 0 ? -1 : Add(out);
  }

  int Binary(exact::Op op, const cpp::Node& n) {
    exact::Node out;
    out.op = op;
    out.type = TypeOf(n.type);
    out.left = Node(n.a);
    out.right = Node(n.b);
    // Both operands are translated even when the first fails, and either failure gives -1.
    return out.left < 0 || out.right < 0 ? -1 : Add(out);
  }

  // Integers divide as integers (toward zero, the remainder with the dividend's sign, as div
  // and mod); g++'s folds divide by nothing.
  int Division(const cpp::Node& n) {
    if (n.type == Type::Double) return Binary(exact::Op::Divide, n);
    exact::Node out;
    out.type = exact::Type::Integer;
    // n.fold records how g++ folded an integer division. x / x becomes the constant 1 and x % x
    // the constant 0; neither node divides, so neither can fault.
    switch (n.fold) {
      case cpp::DivFold::Zero:
        out.value = 0;
        return Add(out);
      case cpp::DivFold::SameOperands:
        out.value = n.op == Op::Div ? 1 : 0;
        return Add(out);
      case cpp::DivFold::Negate:
        // Only the left operand n.a is negated; the divisor is dropped.
        return Unary(exact::Op::Negate, n);
      case cpp::DivFold::OneNumerator:
        return -1;
      case cpp::DivFold::None:
        break;
    }
    // An unfolded integer division becomes IntDiv, and a remainder becomes Mod.
    return Binary(n.op == Op::Div ? exact::Op::IntDiv : exact::Op::Mod, n);
  }

  int Call(const cpp::Node& n) {
    exact::Op op = exact::Op::Identity;
    switch (n.func) {
      case Func::Sqrt: op = exact::Op::Sqrt; break;
      case Func::Sin: op = exact::Op::Sin; break;
      case Func::Cos: op = exact::Op::Cos; break;
      case Func::Atan: op = exact::Op::Arctan; break;
      case Func::Exp: op = exact::Op::Exp; break;
      case Func::Log: op = exact::Op::Ln; break;
      case Func::Fabs:
      case Func::Abs: op = exact::Op::Abs; break;
      case Func::Pow: {
        // pow(a, 2) is the square of a.
        const cpp::Node& e = tree_.nodes[static_cast<std::size_t>(n.b)];
        // The exponent must be a constant whose double d equals 2. pow(x, 2.0) becomes Sqr, while
        // pow(x, 3.0) gives -1.
        if (e.op != Op::Const || e.d != 2) return -1;
        op = exact::Op::Sqr;
        break;
      }
      default:
        return -1;
    }
    // Unary translates only the first argument n.a, so pow's exponent is not carried over.
    return Unary(op, n);
  }

  int Add(exact::Node n) {
    expr_.nodes.push_back(std::move(n));
    // The index of a node is its position in expr_.nodes. Children are always added before their
    // parent, so a parent's indices point backwards.
    return static_cast<int>(expr_.nodes.size() - 1);
  }

  const cpp::Tree& tree_;
  std::string_view text_;
  exact::Expr expr_;
};

}  // namespace

std::optional<exact::Evaluator> CppExactReading(const cpp::CompiledCondition& compiled) {
  const cpp::Tree& tree = *compiled.tree;
  CppTranslator t(tree, compiled.text);
  const cpp::Node& root = tree.nodes[static_cast<std::size_t>(tree.root)];
  // The root is read as a truth in its own type, so a numeric condition reads as value != 0. If
  // any node fails, the function returns nullopt.
  const int r = t.Truth(t.Node(tree.root), TypeOf(root.type));
  if (r < 0) return std::nullopt;
  return exact::Evaluator(t.Take(r));
}

}  // namespace oblast::drill
