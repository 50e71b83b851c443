/*
 * Rebuilds a tree compiled by the Pascal reading as an exact::Expr. Translator walks the tree
 * recursively, one exact node per Pascal node, appending operands before their parent and
 * returning indices. A constant that the compiler folded is unfolded back into the operation as
 * written. A real literal is read from its source text rather than from its double. RuntimeErrorOf
 * and AnswerOf carry exact faults and results back into Pascal's answer form. Translation has no
 * failure path, so ExactReading always returns an evaluator.
 */
#include "drill/exact_reading.h"

#include <cctype>
#include <cmath>
#include <string>

#include "pascal/compiled.h"

namespace oblast::drill {

namespace {

using pascal::NodeOp;
using pascal::ValueType;

// Boolean and Integer map directly; every other ValueType is Real.
exact::Type TypeOf(ValueType t) {
  if (t == ValueType::Boolean) return exact::Type::Boolean;
  if (t == ValueType::Integer) return exact::Type::Integer;
  return exact::Type::Real;
}

// Each Pascal operation has an exact counterpart of the same meaning. Variable returns X here, but
// Node chooses x or y itself. Convert becomes Identity, because the exact node's type carries the
// conversion.
exact::Op OpOf(NodeOp op) {
  switch (op) {
    case NodeOp::Const: return exact::Op::Const;
    case NodeOp::Variable: return exact::Op::X;
    case NodeOp::Convert: return exact::Op::Identity;
    case NodeOp::Negate: return exact::Op::Negate;
    case NodeOp::Not: return exact::Op::Not;
    case NodeOp::Add: return exact::Op::Add;
    case NodeOp::Subtract: return exact::Op::Subtract;
    case NodeOp::Multiply: return exact::Op::Multiply;
    case NodeOp::Divide: return exact::Op::Divide;
    case NodeOp::IntDiv: return exact::Op::IntDiv;
    case NodeOp::Mod: return exact::Op::Mod;
    case NodeOp::And: return exact::Op::And;
    case NodeOp::Or: return exact::Op::Or;
    case NodeOp::Xor: return exact::Op::Xor;
    case NodeOp::Equal: return exact::Op::Equal;
    case NodeOp::NotEqual: return exact::Op::NotEqual;
    case NodeOp::Less: return exact::Op::Less;
    case NodeOp::Greater: return exact::Op::Greater;
    case NodeOp::LessEqual: return exact::Op::LessEqual;
    case NodeOp::GreaterEqual: return exact::Op::GreaterEqual;
    case NodeOp::Abs: return exact::Op::Abs;
    case NodeOp::Sqr: return exact::Op::Sqr;
    case NodeOp::Sqrt: return exact::Op::Sqrt;
    case NodeOp::Sin: return exact::Op::Sin;
    case NodeOp::Cos: return exact::Op::Cos;
    case NodeOp::Arctan: return exact::Op::Arctan;
    case NodeOp::Exp: return exact::Op::Exp;
    case NodeOp::Ln: return exact::Op::Ln;
    case NodeOp::Int: return exact::Op::Int;
    case NodeOp::Frac: return exact::Op::Frac;
    case NodeOp::Trunc: return exact::Op::Trunc;
    case NodeOp::Round: return exact::Op::Round;
    case NodeOp::Odd: return exact::Op::Odd;
    case NodeOp::Ord: return exact::Op::Ord;
  }
  // Reached only for a value outside the listed enumerators.
  return exact::Op::Identity;
}

class Translator {
 public:
  // variable is 0 for a two-variable condition, where each node's slot picks x or y. Otherwise it
  // is the one variable's letter: 'y' reads as Y and any other letter as X.
  Translator(const pascal::Tree& tree, char variable) : tree_(tree), variable_(variable) {}

  int Node(int i) {
    const pascal::Node& n = tree_.nodes[static_cast<std::size_t>(i)];
    exact::Node out;
    out.type = TypeOf(n.type);
    // foldedOp records the operation a folded constant came from. For example, 1/3 folded to a
    // double is rebuilt as Divide on the exact 1 and 3, not on the rounded quotient.
    if (n.op == NodeOp::Const && n.foldedOp != NodeOp::Const) {
      // A folded constant: the operation as written, on its operands as written.
      out.op = OpOf(n.foldedOp);
      // -1 marks an absent operand; a unary operation has only a left operand.
      if (n.foldedLeft >= 0) out.left = Node(n.foldedLeft);
      if (n.foldedRight >= 0) out.right = Node(n.foldedRight);
      return Add(std::move(out));
    }
    switch (n.op) {
      case NodeOp::Const:
        Constant(n, out);
        return Add(std::move(out));
      case NodeOp::Variable:
        out.op = variable_ == 0 ? (n.slot == 0 ? exact::Op::X : exact::Op::Y)
                                : (variable_ == 'y' ? exact::Op::Y : exact::Op::X);
        return Add(std::move(out));
      default:
        out.op = OpOf(n.op);
        // An absent left or right operand stays at the exact::Node default.
        if (n.left >= 0) out.left = Node(n.left);
        if (n.right >= 0) out.right = Node(n.right);
        return Add(std::move(out));
    }
  }

  exact::Expr Take(int root) {
    expr_.root = root;
    // This moves expr_ out, so call it once, after the root has been built.
    return std::move(expr_);
  }

 private:
  void Constant(const pascal::Node& n, exact::Node& out) {
    out.op = exact::Op::Const;
    // Boolean and integer constants are exact as stored.
    if (n.type == ValueType::Boolean) {
      out.truth = n.constant.boolean;
      return;
    }
    if (n.type == ValueType::Integer) {
      out.value = exact::Rational(exact::Integer(n.constant.integer));
      return;
    }
    // A real literal: its digits as written; pi is pi.
    std::string text = n.end <= tree_.text.size() && n.begin < n.end
                           ? tree_.text.substr(n.begin, n.end - n.begin)
                           : std::string();
    // Lowercased, so that PI, Pi and pi all match.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // rfind at position 0 is a prefix test, so any literal text starting with pi reads as pi.
    if (text.rfind("pi", 0) == 0) {
      out.op = exact::Op::Pi;
      return;
    }
    // For example, 0.1 reads as exactly 1/10, not as the nearest double.
    if (auto value = exact::ParseDecimal(text)) {
      out.value = *value;
      return;
    }
    // When the span is out of range or empty, or the text is not a decimal, the exact value of the
    // stored real is used.
    out.value = exact::FromDouble(static_cast<double>(n.constant.real));
  }

  int Add(exact::Node n) {
    expr_.nodes.push_back(std::move(n));
    return static_cast<int>(expr_.nodes.size() - 1);
  }

  const pascal::Tree& tree_;
  char variable_;
  exact::Expr expr_;
};

}  // namespace

// Integer division by zero, real division by zero and an invalid operation each map to Pascal's
// error of the same kind; None maps to None.
pascal::RuntimeError RuntimeErrorOf(exact::Fault fault) {
  switch (fault) {
    case exact::Fault::IntDivByZero:
      return pascal::RuntimeError::IntDivByZero;
    case exact::Fault::DivByZero:
      return pascal::RuntimeError::FloatDivByZero;
    case exact::Fault::InvalidOp:
      return pascal::RuntimeError::InvalidOp;
    case exact::Fault::None:
      break;
  }
  return pascal::RuntimeError::None;
}

// This dereferences compiled.tree, which must be set.
exact::Evaluator ExactReading(const pascal::CompiledExpression& compiled) {
  Translator t(*compiled.tree, compiled.variable);
  const int root = t.Node(compiled.tree->root);
  return exact::Evaluator(t.Take(root));
}

// Yes and No carry over unchanged; a Fault becomes Runtime, with its error taken from
// RuntimeErrorOf.
pascal::Answer AnswerOf(const exact::Result& result) {
  pascal::Answer a;
  switch (result.kind) {
    case exact::Result::Kind::Yes:
      a.kind = pascal::Answer::Kind::Yes;
      break;
    case exact::Result::Kind::No:
      a.kind = pascal::Answer::Kind::No;
      break;
    case exact::Result::Kind::Fault:
      a.kind = pascal::Answer::Kind::Runtime;
      a.error = RuntimeErrorOf(result.fault);
      break;
  }
  return a;
}

}  // namespace oblast::drill
