/*
 * Runs a compiled condition's tree at one point the way the compiled program would. Doubles follow
 * IEEE arithmetic, while int and long wrap in two's complement. Out-of-range conversions give the
 * type's least value, and integer division by zero or of the least value by -1 raises the trap.
 * EvaluateNode recurses over the tree and shares one EvalState, which holds x and y (changed by
 * assignments and steps) and the trap flag. Once the flag is set, each later node returns at once,
 * and Evaluate reports Runtime. EvaluateBinary handles two-operand operators, including the
 * divisions g++ folds without dividing.
 */
#include <cmath>
#include <cstdint>
#include <limits>

#include "cpp/tree.h"

namespace oblast::cpp {

std::string RuntimeMessage() {
  return "программа остановлена сигналом SIGFPE: целочисленное деление на ноль";
}

// Int keeps the low 32 bits with sign extension, so 2147483648 becomes -2147483648; Bool becomes 0
// or 1; Long is returned unchanged.
std::int64_t Wrap(Type type, std::int64_t v) {
  if (type == Type::Int) return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  if (type == Type::Bool) return v != 0;
  return v;
}

// Truncates toward zero; outside the range, including NaN, which fails both comparisons, the
// result is the type's least value. So 3.9 gives 3, and 3e9 as Int gives -2147483648.
std::int64_t DoubleToIntegral(Type type, double v) {
  if (type == Type::Bool) return v != 0;  // NaN is true
  if (type == Type::Int)
    return v > -2147483649.0 && v < 2147483648.0 ? static_cast<std::int32_t>(v)
                                                   : std::numeric_limits<std::int32_t>::min();
  return v >= -9223372036854775808.0 && v < 9223372036854775808.0
             ? static_cast<std::int64_t>(v)
             : std::numeric_limits<std::int64_t>::min();
}

// Traps only when b is 0, or when b is -1 and a is the type's least value; a non-Long type
// compares against the least int32, as in -2147483648 / -1.
bool DivisionTraps(Type type, std::int64_t a, std::int64_t b) {
  if (b == 0) return true;
  if (b != -1) return false;
  return type == Type::Long ? a == std::numeric_limits<std::int64_t>::min()
                            : a == std::numeric_limits<std::int32_t>::min();
}

double CallDouble(Func f, double a, double b) {
  switch (f) {
    case Func::Sqrt: return std::sqrt(a);
    case Func::Cbrt: return std::cbrt(a);
    case Func::Sin: return std::sin(a);
    case Func::Cos: return std::cos(a);
    case Func::Tan: return std::tan(a);
    case Func::Asin: return std::asin(a);
    case Func::Acos: return std::acos(a);
    case Func::Atan: return std::atan(a);
    case Func::Sinh: return std::sinh(a);
    case Func::Cosh: return std::cosh(a);
    case Func::Tanh: return std::tanh(a);
    case Func::Exp: return std::exp(a);
    case Func::Exp2: return std::exp2(a);
    case Func::Expm1: return std::expm1(a);
    case Func::Log: return std::log(a);
    case Func::Log10: return std::log10(a);
    case Func::Log2: return std::log2(a);
    case Func::Log1p: return std::log1p(a);
    case Func::Fabs:
    case Func::Abs: return std::fabs(a);
    case Func::Floor: return std::floor(a);
    case Func::Ceil: return std::ceil(a);
    case Func::Round: return std::round(a);
    case Func::Trunc: return std::trunc(a);
    case Func::Pow: return std::pow(a, b);
    case Func::Atan2: return std::atan2(a, b);
    case Func::Fmod: return std::fmod(a, b);
    case Func::Hypot: return std::hypot(a, b);
    case Func::Fmin: return std::fmin(a, b);
    case Func::Fmax: return std::fmax(a, b);
    case Func::Fdim: return std::fdim(a, b);
    // std::min and std::max: `a < b ? b : a` as the library writes them, NaN included.
    case Func::Min: return b < a ? b : a;
    case Func::Max: return a < b ? b : a;
  }
  // Reached only for a value outside the enum's cases.
  return 0;
}

// Doubles test d and other types test i; because NaN != 0 holds, NaN counts as true.
bool Truth(const Node& node, Value v) { return node.type == Type::Double ? v.d != 0 : v.i != 0; }

// Every ordered comparison with NaN is false, and the default case is Ne, which is true with NaN.
bool Holds(Op op, Type type, Value a, Value b) {
  if (type == Type::Double) {
    switch (op) {
      case Op::Lt: return a.d < b.d;
      case Op::Gt: return a.d > b.d;
      case Op::Le: return a.d <= b.d;
      case Op::Ge: return a.d >= b.d;
      case Op::Eq: return a.d == b.d;
      default: return a.d != b.d;
    }
  }
  switch (op) {
    case Op::Lt: return a.i < b.i;
    case Op::Gt: return a.i > b.i;
    case Op::Le: return a.i <= b.i;
    case Op::Ge: return a.i >= b.i;
    case Op::Eq: return a.i == b.i;
    default: return a.i != b.i;
  }
}

// Integral to integral goes through Wrap and double to integral through DoubleToIntegral; an
// integral value becomes a double from i.
Value Converted(Type to, Type from, Value v) {
  Value r;
  if (to == Type::Double)
    r.d = from == Type::Double ? v.d : static_cast<double>(v.i);
  else
    r.i = from == Type::Double ? DoubleToIntegral(to, v.d) : Wrap(to, v.i);
  return r;
}

namespace {

// Add, Sub and Mul run on uint64 so overflow wraps without undefined behaviour, then Wrap cuts the
// result to the type. Div and Mod use the native operators, so the caller must rule out a trap
// first. Shift counts are masked to 31 or 63.
std::int64_t IntegralOp(Op op, Type type, std::int64_t a, std::int64_t b) {
  const auto ua = static_cast<std::uint64_t>(a);
  const auto ub = static_cast<std::uint64_t>(b);
  switch (op) {
    case Op::Add: return Wrap(type, static_cast<std::int64_t>(ua + ub));
    case Op::Sub: return Wrap(type, static_cast<std::int64_t>(ua - ub));
    case Op::Mul: return Wrap(type, static_cast<std::int64_t>(ua * ub));
    case Op::Div: return Wrap(type, a / b);
    case Op::Mod: return Wrap(type, a % b);
    case Op::Shl: return Wrap(type, static_cast<std::int64_t>(ua << (ub & (type == Type::Long ? 63 : 31))));
    case Op::Shr: return Wrap(type, a >> (ub & (type == Type::Long ? 63 : 31)));
    case Op::BitAnd: return a & b;
    case Op::BitOr: return a | b;
    case Op::BitXor: return a ^ b;
    default: return 0;
  }
}

}  // namespace

namespace {

// A binary operation over operands of one type (comparisons: the operands' type), and g++'s
// folded divisions.
Value EvaluateBinary(const Tree& tree, const Node& n, EvalState& state) {
  // r stays a default Value for each early return: the zero fold and a trap.
  Value r;
  const Node& operand = tree.nodes[static_cast<std::size_t>(n.a)];
  // Folded divisions skip the dividing step, so they never trap: n/n gives 1 and n%n gives 0 even
  // when n is 0.
  if ((n.op == Op::Div || n.op == Op::Mod) && n.fold != DivFold::None) {
    switch (n.fold) {
      case DivFold::Zero:
        return r;
      case DivFold::SameOperands:
        r.i = n.op == Op::Div ? 1 : 0;
        return r;
      case DivFold::OneNumerator: {
        // Only the divisor is evaluated: 1/1 gives 1, 1/-1 gives -1, and 1/5 and 1/0 both give 0.
        const std::int64_t d = EvaluateNode(tree, n.b, state).i;
        r.i = d >= -1 && d <= 1 ? d : 0;
        return r;
      }
      case DivFold::Negate:
        // Negates through uint64 and Wrap, so the least int stays itself instead of trapping.
        r.i = Wrap(n.type, static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(
                                                             EvaluateNode(tree, n.a, state).i)));
        return r;
      case DivFold::None:
        break;
    }
  }
  const Value a = EvaluateNode(tree, n.a, state);
  const Value b = EvaluateNode(tree, n.b, state);
  // If either operand trapped, the result stays default and the flag carries the trap upward.
  if (state.trapped) return r;
  // Relies on Lt through Ne being contiguous in Op; the truth goes into i as 0 or 1, whatever the
  // operand type.
  if (n.op >= Op::Lt && n.op <= Op::Ne) {
    r.i = Holds(n.op, operand.type, a, b);
    return r;
  }
  // The left operand's type decides the arithmetic; for doubles only Add, Sub, Mul and Div give a
  // value here.
  if (operand.type == Type::Double) {
    switch (n.op) {
      case Op::Add: r.d = a.d + b.d; break;
      case Op::Sub: r.d = a.d - b.d; break;
      case Op::Mul: r.d = a.d * b.d; break;
      case Op::Div: r.d = Quotient(a.d, b.d); break;
      default: break;
    }
    return r;
  }
  switch (n.op) {
    case Op::Div:
    case Op::Mod:
      // This check must come before IntegralOp, whose native / and % would fault on these
      // operands.
      if (DivisionTraps(n.type, a.i, b.i)) {
        state.trapped = true;
        return r;
      }
      break;
    default:
      break;
  }
  r.i = IntegralOp(n.op, n.type, a.i, b.i);
  return r;
}

}  // namespace

Value EvaluateNode(const Tree& tree, std::int32_t index, EvalState& state) {
  const Node& n = tree.nodes[static_cast<std::size_t>(index)];
  Value r;
  // Once the trap is set, every node returns a default Value without evaluating anything, which
  // unwinds the recursion.
  if (state.trapped) return r;
  switch (n.op) {
    case Op::Const:
      r.i = n.i;
      r.d = n.d;
      return r;
    case Op::Var:
      // An int variable holds a whole number, kept as a double.
      r.d = state.xy[n.var];
      // An integral variable's i is the stored double truncated.
      r.i = n.type == Type::Double ? 0 : static_cast<std::int64_t>(state.xy[n.var]);
      return r;
    case Op::Assign: {
      const Value v = EvaluateNode(tree, n.b, state);
      // Stores the value as a double in xy, so later Var reads in the same evaluation see the
      // assignment.
      state.xy[n.var] = n.type == Type::Double ? v.d : static_cast<double>(v.i);
      return v;
    }
    case Op::Step: {
      const double before = state.xy[n.var];
      state.xy[n.var] = before + static_cast<double>(n.i);
      // A nonzero n.d returns the value before the step (postfix); otherwise it returns the value
      // after.
      const double value = n.d != 0 ? before : state.xy[n.var];
      r.d = value;
      r.i = static_cast<std::int64_t>(value);
      return r;
    }
    case Op::Convert:
      return Converted(n.type, tree.nodes[static_cast<std::size_t>(n.a)].type,
                       EvaluateNode(tree, n.a, state));
    case Op::And:
    case Op::Or: {
      const bool left = EvaluateNode(tree, n.a, state).i != 0;
      // Or with a true left side, or And with a false left side, returns without evaluating the
      // right side, so a trap there never fires.
      if (left == (n.op == Op::Or)) {
        r.i = left;
        return r;
      }
      r.i = EvaluateNode(tree, n.b, state).i != 0;
      return r;
    }
    case Op::Select:
      // Only the chosen branch runs, so a trap in the other branch never fires.
      return EvaluateNode(tree, n.a, state).i != 0 ? EvaluateNode(tree, n.b, state)
                                                  : EvaluateNode(tree, n.c, state);
    case Op::Comma:
      EvaluateNode(tree, n.a, state);
      return EvaluateNode(tree, n.b, state);
    case Op::Not:
      r.i = EvaluateNode(tree, n.a, state).i == 0;
      return r;
    case Op::Neg: {
      const Value v = EvaluateNode(tree, n.a, state);
      if (n.type == Type::Double)
        r.d = -v.d;
      else
        r.i = Wrap(n.type, static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(v.i)));
      return r;
    }
    case Op::BitNot:
      r.i = Wrap(n.type, ~EvaluateNode(tree, n.a, state).i);
      return r;
    case Op::Call: {
      const Value a = EvaluateNode(tree, n.a, state);
      // A second argument exists only when n.b is not negative.
      const Value b = n.b >= 0 ? EvaluateNode(tree, n.b, state) : Value{};
      if (n.type == Type::Double) {
        r.d = CallDouble(n.func, a.d, b.d);
      } else if (n.func == Func::Abs) {
        // Abs negates through uint64 and Wrap, so abs of the least int stays negative.
        r.i = Wrap(n.type, a.i < 0 ? static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(a.i)) : a.i);
      } else {
        r.i = n.func == Func::Min ? (b.i < a.i ? b.i : a.i) : (a.i < b.i ? b.i : a.i);
      }
      return r;
    }
    default:
      break;
  }
  return EvaluateBinary(tree, n, state);
}

Answer Evaluate(const CompiledCondition& condition, double x, double y) {
  const Tree& tree = *condition.tree;
  // Uses a fresh state for each call, so assignments made in one evaluation never reach the next.
  EvalState state;
  state.xy[0] = x;
  state.xy[1] = y;
  const Value v = EvaluateNode(tree, tree.root, state);
  // A trap answers Runtime whatever value came back.
  if (state.trapped) return {Answer::Kind::Runtime};
  return {Truth(tree.nodes[static_cast<std::size_t>(tree.root)], v) ? Answer::Kind::Yes
                                                                    : Answer::Kind::No};
}

}  // namespace oblast::cpp
