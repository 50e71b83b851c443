// A typed tree evaluated as the compiled program runs it: and/or on truth values skip the right
// side when the left decides, integers wrap as the unchecked program's do, every real operation
// goes through RealOp (real_ops.h), and the first run-time error stops the walk.

#include <cmath>
#include <cstdint>

#include "pascal/expr_parser.h"
#include "pascal/real_ops.h"

namespace oblast::pascal {

RuntimeError RealOp(NodeOp op, ValueType type, engine::Extended a, engine::Extended b, engine::Extended& out) {
  return RealOpImpl(op, type, a, b, out);
}

// Turns a three-way result (negative, zero or positive) into the truth of the comparison op. For
// example, Less with cmp = -1 holds. Any op that is not a comparison gives false.
bool CompareHolds(NodeOp op, int cmp) {
  switch (op) {
    case NodeOp::Equal:
      return cmp == 0;
    case NodeOp::NotEqual:
      return cmp != 0;
    case NodeOp::Less:
      return cmp < 0;
    case NodeOp::Greater:
      return cmp > 0;
    case NodeOp::LessEqual:
      return cmp <= 0;
    case NodeOp::GreaterEqual:
      return cmp >= 0;
    default:
      return false;
  }
}

namespace {

// The first run-time error is kept in error, and every Eval returns early once it is set. The tree
// and vars are held by reference, so they must outlive the evaluator.
struct Evaluator {
  const Tree& tree;
  std::span<const Value> vars;
  RuntimeError error = RuntimeError::None;

  // The returned Value is all zeros and means nothing; callers go by error, not by the value.
  Value Fault(RuntimeError e) {
    error = e;
    return {};
  }

  Value Eval(int i) {
    const Node& n = tree.nodes[static_cast<std::size_t>(i)];
    if (n.op == NodeOp::Const) return n.constant;
    // The slot indexes vars unchecked, so vars needs an entry for every slot the tree uses.
    if (n.op == NodeOp::Variable) return vars[static_cast<std::size_t>(n.slot)];
    const Value a = Eval(n.left);
    // The left operand runs first, so a fault there stops the walk before the right side is
    // touched.
    if (error != RuntimeError::None) return {};
    // Only boolean and/or short-circuit. For example, `false and (1/0 > 0)` gives false without
    // dividing. Integer and/or go on to the bitwise cases in Apply.
    if ((n.op == NodeOp::And || n.op == NodeOp::Or) && n.type == ValueType::Boolean) {
      if (n.op == NodeOp::And && !a.boolean) return Value::Bool(false);
      if (n.op == NodeOp::Or && a.boolean) return Value::Bool(true);
      return Eval(n.right);
    }
    // Unary nodes have right = -1, so b stays an all-zero Value.
    Value b;
    if (n.right >= 0) {
      b = Eval(n.right);
      if (error != RuntimeError::None) return {};
    }
    return Apply(n, a, b);
  }

  // One operation on its operands' values.
  Value Apply(const Node& n, const Value& a, const Value& b) {
    // t is the type the operation is computed in, which can differ from the result type n.type.
    const ValueType t = n.operandType;
    if (IsComparison(n.op)) return Compare(n, a, b);
    switch (n.op) {
      case NodeOp::Convert:
        if (t == ValueType::Integer)
          return Value::Real(RoundTo(engine::Extended(a.integer), n.type, a.integer));
        return Value::Real(RoundTo(a.real, n.type, 0));
      case NodeOp::Negate:
        if (t == ValueType::Integer) {
          // Negating through uint64 wraps instead of overflowing: -(-9223372036854775808) stays
          // -9223372036854775808.
          return Value::Int(static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(a.integer)));
        }
        return Value::Real(-a.real);
      case NodeOp::Not:
        if (t == ValueType::Boolean) return Value::Bool(!a.boolean);
        // On integers, not is the bitwise complement: not 5 = -6.
        return Value::Int(~a.integer);
      case NodeOp::And:
        return Value::Int(a.integer & b.integer);
      case NodeOp::Or:
        return Value::Int(a.integer | b.integer);
      case NodeOp::Xor:
        if (t == ValueType::Boolean) return Value::Bool(a.boolean != b.boolean);
        return Value::Int(a.integer ^ b.integer);
      case NodeOp::IntDiv:
      case NodeOp::Mod:
        // INT64_MIN div -1 overflows in C++, so it is refused with the same error as a zero
        // divisor. C++ % keeps the dividend's sign: -7 mod 2 = -1.
        if (b.integer == 0 || (b.integer == -1 && a.integer == INT64_MIN)) {
          return Fault(RuntimeError::IntDivByZero);
        }
        return Value::Int(n.op == NodeOp::IntDiv ? a.integer / b.integer : a.integer % b.integer);
      case NodeOp::Trunc:
      case NodeOp::Round: {
        std::int64_t out = 0;
        // A fault from RealToInt stops the walk instead of giving a number.
        const RuntimeError e = RealToInt(n.op == NodeOp::Round, t, a.real, out);
        if (e != RuntimeError::None) return Fault(e);
        return Value::Int(out);
      }
      case NodeOp::Odd:
        // The low bit is tested, which also holds for negatives: -3 & 1 = 1.
        return Value::Bool((a.integer & 1) != 0);
      case NodeOp::Ord:
        return Value::Int(t == ValueType::Boolean ? (a.boolean ? 1 : 0) : a.integer);
      default:
        return Arithmetic(n, a, b);
    }
  }

  // + - * / and the functions of a number.
  Value Arithmetic(const Node& n, const Value& a, const Value& b) {
    const ValueType t = n.operandType;
    // Add, Subtract, Multiply, Sqr and Abs on integers are computed in uint64, so overflow wraps:
    // 9223372036854775807 + 1 gives -9223372036854775808.
    if (t == ValueType::Integer) {
      const auto ua = static_cast<std::uint64_t>(a.integer);
      const auto ub = static_cast<std::uint64_t>(b.integer);
      switch (n.op) {
        case NodeOp::Add:
          return Value::Int(static_cast<std::int64_t>(ua + ub));
        case NodeOp::Subtract:
          return Value::Int(static_cast<std::int64_t>(ua - ub));
        case NodeOp::Multiply:
          return Value::Int(static_cast<std::int64_t>(ua * ub));
        case NodeOp::Sqr:
          return Value::Int(static_cast<std::int64_t>(ua * ua));
        case NodeOp::Abs:
          // abs(-9223372036854775808) wraps back to itself.
          return Value::Int(a.integer < 0 ? static_cast<std::int64_t>(0 - ua) : a.integer);
        default:
          break;
      }
    }
    engine::Extended out = 0;
    // Every other case goes through RealOp in type t. One-argument functions pass b.real, which is
    // 0 there.
    const RuntimeError e = RealOp(n.op, t, a.real, b.real, out);
    if (e != RuntimeError::None) return Fault(e);
    return Value::Real(out);
  }

  Value Compare(const Node& n, const Value& a, const Value& b) {
    const ValueType t = n.operandType;
    int cmp = 0;
    // With false = 0 and true = 1, false < true gives cmp = -1.
    if (t == ValueType::Boolean) {
      cmp = static_cast<int>(a.boolean) - static_cast<int>(b.boolean);
    } else if (t == ValueType::Integer) {
      cmp = a.integer < b.integer ? -1 : a.integer > b.integer ? 1 : 0;
    } else {
      // A NaN operand makes any comparison an InvalidOp fault rather than a truth value.
      if (engine::ext::IsNan(a.real) || engine::ext::IsNan(b.real)) return Fault(RuntimeError::InvalidOp);
      cmp = a.real < b.real ? -1 : a.real > b.real ? 1 : 0;
    }
    return Value::Bool(CompareHolds(n.op, cmp));
  }
};

}  // namespace

// Each call starts a fresh evaluator with no error, so separate evaluations share no state.
EvalOutcome EvaluateNode(const Tree& tree, int node, std::span<const Value> vars) {
  Evaluator ev{tree, vars};
  EvalOutcome out;
  out.value = ev.Eval(node);
  out.error = ev.error;
  return out;
}

EvalOutcome EvaluateTree(const Tree& tree, std::span<const Value> vars) {
  return EvaluateNode(tree, tree.root, vars);
}

}  // namespace oblast::pascal
