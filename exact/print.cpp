/*
 * Writes a number node of an Expr back as Pascal source text, with x and y replaced by given
 * rationals. Write recurses over the node tree and returns a Written for each subtree: its text,
 * its exact value where it folds to a rational, and whether it can stand as an operand without
 * parentheses. Rational subtrees fold into one literal through RationalText, so 1/2+1/4 prints as
 * 0.75. Pi and the functions other than abs and sqr stay symbolic and stop the folding above them.
 * PascalText is the entry point and keeps only the text.
 */
#include "exact/print.h"

namespace oblast::exact {

namespace {

// One written subtree; value is set only where Folded produced the result, and then text is that
// value's literal.
struct Written {
  std::string text;
  std::optional<Rational> value;  // where the expression is rational, folded to it
  bool atom = true;               // needs no parentheses as an operand
};

// Each one-argument function Write prints as name(argument); nullptr tells Write the op is not
// such a function, so it goes on to the binary operators.
const char* FunctionName(Op op) {
  switch (op) {
    case Op::Abs:
      return "abs";
    case Op::Sqr:
      return "sqr";
    case Op::Sqrt:
      return "sqrt";
    case Op::Sin:
      return "sin";
    case Op::Cos:
      return "cos";
    case Op::Arctan:
      return "arctan";
    case Op::Exp:
      return "exp";
    case Op::Ln:
      return "ln";
    default:
      return nullptr;
  }
}

// A negative or non-decimal rational is not an atom, so next to a symbolic operand it is
// parenthesised: pi-(-2) and pi*(1/3) keep their meaning.
Written Folded(const Rational& v) {
  Written w{RationalText(v), v, v >= 0 && IsFiniteDecimal(v)};
  return w;
}

std::string Operand(const Written& w) { return w.atom ? w.text : "(" + w.text + ")"; }

std::optional<Written> Write(const Expr& e, int i, const Rational* x, const Rational* y,
                             int depth) {
  // A negative index ends a branch that has no operand; a depth above 64 gives up on the tree.
  // Either way nullopt propagates up to PascalText.
  if (i < 0 || depth > 64) return std::nullopt;
  const Node& n = e.nodes[static_cast<std::size_t>(i)];
  if (n.type == Type::Boolean) return std::nullopt;
  switch (n.op) {
    case Op::Const:
      return Folded(n.value);
    case Op::X:
      if (!x) return std::nullopt;
      return Folded(*x);
    case Op::Y:
      if (!y) return std::nullopt;
      return Folded(*y);
    case Op::Pi:
      return Written{"pi", std::nullopt, true};
    case Op::Identity:
      // Identity passes its operand through unchanged, atom flag included.
      return Write(e, n.left, x, y, depth + 1);
    default:
      break;
  }
  const auto a = Write(e, n.left, x, y, depth + 1);
  if (!a) return std::nullopt;
  if (n.op == Op::Negate) {
    // A rational operand folds: -(1/2) becomes the literal -0.5.
    if (a->value) return Folded(-*a->value);
    // Otherwise the minus goes before the operand, parenthesised unless atomic, as in -(pi+1); the
    // result is not an atom, so 2*(-pi) keeps its parentheses.
    return Written{"-" + Operand(*a), std::nullopt, false};
  }
  if (const char* name = FunctionName(n.op)) {
    // Only abs and sqr fold, because of a rational they give a rational; sqrt(2) or sin(1) stay as
    // text.
    if (a->value && n.op == Op::Abs) return Folded(abs(*a->value));
    if (a->value && n.op == Op::Sqr) return Folded(*a->value * *a->value);
    // The argument sits inside the call's own parentheses, so it never needs Operand's, and the
    // call counts as an atom.
    return Written{std::string(name) + "(" + a->text + ")", std::nullopt, true};
  }
  // Every other operation makes the whole expression unwritable.
  if (n.op != Op::Add && n.op != Op::Subtract && n.op != Op::Multiply && n.op != Op::Divide)
    return std::nullopt;
  const auto b = Write(e, n.right, x, y, depth + 1);
  if (!b) return std::nullopt;
  if (a->value && b->value) {
    switch (n.op) {
      case Op::Add:
        return Folded(*a->value + *b->value);
      case Op::Subtract:
        return Folded(*a->value - *b->value);
      case Op::Multiply:
        return Folded(*a->value * *b->value);
      default:
        // Division by an exact zero has no value, so nothing is written.
        if (*b->value == 0) return std::nullopt;
        return Folded(*a->value / *b->value);
    }
  }
  // 0 and 1 leave the other side as it stands.
  const bool aZero = a->value && *a->value == 0, bZero = b->value && *b->value == 0;
  const bool bOne = b->value && *b->value == 1, aOne = a->value && *a->value == 1;
  // An identity is dropped only on the side it holds for: 0-pi and 1/pi stay as written.
  if ((n.op == Op::Add || n.op == Op::Subtract) && bZero) return a;
  if (n.op == Op::Add && aZero) return b;
  if ((n.op == Op::Multiply || n.op == Op::Divide) && bOne) return a;
  if (n.op == Op::Multiply && aOne) return b;
  const char* sign = n.op == Op::Add ? "+" : n.op == Op::Subtract ? "-" : n.op == Op::Multiply ? "*" : "/";
  // Left to right: the left operand of + or - needs no parentheses.
  const std::string left = n.op == Op::Add || n.op == Op::Subtract ? a->text : Operand(*a);
  // The right operand always goes through Operand, so pi-(pi+1) keeps its parentheses; the result
  // is never an atom, so it is parenthesised in turn as an operand of * or /.
  return Written{left + sign + Operand(*b), std::nullopt, false};
}

}  // namespace

// Finite decimals print as decimals, every other rational as numerator/denominator in lowest terms
// with the sign on the numerator: 1/3 gives "1/3", -2/3 gives "-2/3".
std::string RationalText(const Rational& value) {
  if (IsFiniteDecimal(value)) return DecimalText(value);
  return boost::multiprecision::numerator(value).str() + "/" +
         boost::multiprecision::denominator(value).str();
}

std::optional<std::string> PascalText(const Expr& expr, int node, const Rational* x,
                                      const Rational* y) {
  // Write starts at depth 0; a nullopt anywhere below makes the whole text nullopt.
  const auto w = Write(expr, node, x, y, 0);
  if (!w) return std::nullopt;
  return w->text;
}

}  // namespace oblast::exact
