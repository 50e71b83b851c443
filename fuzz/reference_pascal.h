#pragma once

// A plainly written evaluation of a parsed Pascal expression: one recursive walk, every value a
// long double or an int64 or a bool, each rule of the compiled program spelt out where it
// applies. The fuzz target holds the Pascal reading's own evaluation and its grid to it. The
// single real operations (IEEE arithmetic in a type, the x87 functions) come from RealOp, which
// the tests check against the compiler itself.

#include <cmath>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_checks.h"
#include "pascal/expr_parser.h"
#include "pascal/lexer.h"

namespace oblast::fuzz {

// A compile fault as every reader of Pascal text must give it: a message, and a line and column
// inside the text.
inline void CheckFault(std::string_view text, const pascal::CompileError& e) {
  Check(!e.message.empty(), "fault without a message", text);
  int lines = 1;
  int lastLineChars = 0;
  pascal::LineColumnAt(text, text.size(), lines, lastLineChars);
  Check(e.line >= 1 && e.line <= lines, "fault line outside the text", text);
  Check(e.column >= 1, "fault column before the line", text);
  if (e.line == lines) Check(e.column <= lastLineChars, "fault column past the end", text);
}

// Reads the text twice with `read` (a compile function of pascal/): the second reading gives the
// same verdict and the same fault, and a fault is one CheckFault accepts. Returns the first.
template <typename Read>
auto CheckReadTwice(std::string_view text, Read read) {
  auto r = read(text);
  const auto again = read(text);
  Check(again.error.has_value() == r.error.has_value(), "verdict changed on a second reading",
        text);
  if (r.error) {
    CheckFault(text, *r.error);
    Check(again.error->line == r.error->line && again.error->column == r.error->column &&
              again.error->code == r.error->code && again.error->message == r.error->message,
          "fault changed on a second reading", text);
  }
  return r;
}

struct RefValue {
  long double real = 0;
  std::int64_t integer = 0;
  bool truth = false;
  pascal::RuntimeError error = pascal::RuntimeError::None;
};

// The value of node `index` at (x, y); with `vars`, every variable's value by its slot instead
// (a program with variables of its own).
inline RefValue RefEval(const pascal::Tree& tree, int index, double x, double y,
                        const std::vector<RefValue>* vars = nullptr) {
  using pascal::NodeOp;
  using pascal::RuntimeError;
  using pascal::ValueType;
  const pascal::Node& n = tree.nodes[static_cast<std::size_t>(index)];
  RefValue v;
  if (n.op == NodeOp::Const) {
    v.real = n.constant.real;
    v.integer = n.constant.integer;
    v.truth = n.constant.boolean;
    return v;
  }
  if (n.op == NodeOp::Variable) {
    if (vars != nullptr) return (*vars)[static_cast<std::size_t>(n.slot)];
    v.real = n.slot == 0 ? x : y;
    return v;
  }
  const RefValue a = RefEval(tree, n.left, x, y, vars);
  if (a.error != RuntimeError::None) return a;
  // Short-circuit: the right side of a boolean and/or runs only when the left does not decide.
  if (n.type == ValueType::Boolean && n.op == NodeOp::And && !a.truth) return a;
  if (n.type == ValueType::Boolean && n.op == NodeOp::Or && a.truth) return a;
  RefValue b;
  if (n.right >= 0) {
    b = RefEval(tree, n.right, x, y, vars);
    if (b.error != RuntimeError::None) return b;
  }
  const ValueType t = n.operandType;
  const bool isInt = t == ValueType::Integer;
  auto u = [](std::int64_t i) { return static_cast<std::uint64_t>(i); };
  auto s = [](std::uint64_t i) { return static_cast<std::int64_t>(i); };
  if (IsComparison(n.op)) {
    // The sign of a - b, and then which operators hold for that sign.
    int c = 0;
    if (t == ValueType::Boolean) {
      c = int(a.truth) - int(b.truth);
    } else if (isInt) {
      c = a.integer < b.integer ? -1 : a.integer > b.integer ? 1 : 0;
    } else if (std::isnan(a.real) || std::isnan(b.real)) {
      v.error = RuntimeError::InvalidOp;  // an ordered comparison with NaN faults
      return v;
    } else {
      c = a.real < b.real ? -1 : a.real > b.real ? 1 : 0;
    }
    const NodeOp op = n.op;
    const bool equalHolds =
        op == NodeOp::Equal || op == NodeOp::LessEqual || op == NodeOp::GreaterEqual;
    const bool lessHolds = op == NodeOp::NotEqual || op == NodeOp::Less || op == NodeOp::LessEqual;
    const bool greaterHolds =
        op == NodeOp::NotEqual || op == NodeOp::Greater || op == NodeOp::GreaterEqual;
    v.truth = c == 0 ? equalHolds : c < 0 ? lessHolds : greaterHolds;
    return v;
  }
  switch (n.op) {
    case NodeOp::Convert:
      v.real = isInt ? static_cast<long double>(a.integer) : a.real;
      // Only ever widening (an integer or a narrower real), so never out of range.
      if (n.type == ValueType::Single) v.real = static_cast<float>(v.real);
      if (n.type == ValueType::Double) v.real = static_cast<double>(v.real);
      return v;
    case NodeOp::Not:
      if (t == ValueType::Boolean)
        v.truth = !a.truth;
      else
        v.integer = ~a.integer;
      return v;
    case NodeOp::And:
      if (n.type == ValueType::Boolean)
        v.truth = b.truth;
      else
        v.integer = a.integer & b.integer;
      return v;
    case NodeOp::Or:
      if (n.type == ValueType::Boolean)
        v.truth = b.truth;
      else
        v.integer = a.integer | b.integer;
      return v;
    case NodeOp::Xor:
      if (n.type == ValueType::Boolean)
        v.truth = a.truth != b.truth;
      else
        v.integer = a.integer ^ b.integer;
      return v;
    case NodeOp::IntDiv:
    case NodeOp::Mod:
      if (b.integer == 0 || (b.integer == -1 && a.integer == INT64_MIN)) {
        v.error = RuntimeError::IntDivByZero;
      } else {
        v.integer = n.op == NodeOp::IntDiv ? a.integer / b.integer : a.integer % b.integer;
      }
      return v;
    case NodeOp::Odd:
      v.truth = (a.integer % 2) != 0;
      return v;
    case NodeOp::Ord:
      v.integer = t == ValueType::Boolean ? (a.truth ? 1 : 0) : a.integer;
      return v;
    case NodeOp::Trunc:
    case NodeOp::Round: {
      const long double r = n.op == NodeOp::Trunc ? std::trunc(a.real) : std::nearbyint(a.real);
      if (std::isnan(r) || r < -0x1p63L || r >= 0x1p63L) {
        v.error = RuntimeError::InvalidOp;
      } else {
        v.integer = static_cast<std::int64_t>(r);
      }
      return v;
    }
    default:
      break;
  }
  if (isInt) {
    switch (n.op) {
      case NodeOp::Negate:
        v.integer = s(0 - u(a.integer));
        return v;
      case NodeOp::Add:
        v.integer = s(u(a.integer) + u(b.integer));
        return v;
      case NodeOp::Subtract:
        v.integer = s(u(a.integer) - u(b.integer));
        return v;
      case NodeOp::Multiply:
        v.integer = s(u(a.integer) * u(b.integer));
        return v;
      case NodeOp::Abs:
        v.integer = a.integer < 0 ? s(0 - u(a.integer)) : a.integer;
        return v;
      case NodeOp::Sqr:
        v.integer = s(u(a.integer) * u(a.integer));
        return v;
      default:
        break;
    }
  }
  if (n.op == NodeOp::Negate) {
    v.real = -a.real;
    return v;
  }
  long double out = 0;
  v.error = pascal::RealOp(n.op, t, a.real, b.real, out);
  v.real = out;
  return v;
}

}  // namespace oblast::fuzz
