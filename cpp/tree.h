#pragma once

// The condition's tree as g++ types it (private to cpp/): every implicit conversion is a node
// of its own, so each operation works on operands of its own type, and constant parts are
// folded as g++ folds them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cpp/cpp.h"

namespace oblast::cpp {

// A quotient of doubles as the compiled program computes it. Dividing by zero is no fault in the
// student's C++ (x/0 is an infinity, 0/0 NaN), so the sanitizer build, which stops at any such
// division in our own code, lets this one through.
#if defined(__GNUC__) || defined(__clang__)
__attribute__((no_sanitize("float-divide-by-zero")))
#endif
inline double Quotient(double a, double b) {
  return a / b;
}

// bool and int are 32-bit-or-less integers held in 64 bits; long is 64 bits.
enum class Type : std::uint8_t { Bool, Int, Long, Double };

enum class Op : std::uint8_t {
  Const,    // value in `i` (integral types) or `d`
  Var,      // x (var 0) or y (var 1)
  Convert,  // child a to this node's type
  Neg,
  BitNot,
  Not,
  Add,
  Sub,
  Mul,
  Div,
  Mod,
  Shl,
  Shr,
  BitAnd,
  BitOr,
  BitXor,
  Lt,
  Gt,
  Le,
  Ge,
  Eq,
  Ne,
  And,     // && (short-circuit)
  Or,      // ||
  Comma,   // a, then b
  Select,  // a ? b : c
  Assign,  // var = b (b already of the variable's type)
  Step,    // ++var, --var (i: +1 or -1); var++, var-- where d is 1: the value before
  Call,    // func over a (and b)
};

enum class Func : std::uint8_t {
  Sqrt, Cbrt, Sin, Cos, Tan, Asin, Acos, Atan, Sinh, Cosh, Tanh, Exp, Exp2, Expm1, Log, Log10,
  Log2, Log1p, Fabs, Floor, Ceil, Round, Trunc,  // one double
  Pow, Atan2, Fmod, Hypot, Fmin, Fmax, Fdim,     // two doubles
  Abs,                                           // int, long or double
  Min, Max,                                      // two of one type
};

// g++'s folds of an integer division whose operands are not both constant (no division is
// compiled, so nothing traps).
enum class DivFold : std::uint8_t {
  None,
  Zero,           // 0/n, 0%n, n%-1: 0
  Negate,         // n/-1: -n, wrapping
  OneNumerator,   // 1/n: n where -1 <= n <= 1, else 0
  SameOperands,   // n/n: 1, n%n: 0
};

struct Node {
  Op op = Op::Const;
  Type type = Type::Double;
  std::int32_t a = -1, b = -1, c = -1;  // children
  std::int64_t i = 0;
  double d = 0;
  std::uint8_t var = 0;
  Func func = Func::Sqrt;
  DivFold fold = DivFold::None;
  std::size_t begin = 0, end = 0;  // the byte range of its text in the condition
  std::size_t at = 0;              // where g++ places it: its operator, or its beginning
};

struct Tree {
  std::vector<Node> nodes;
  std::int32_t root = -1;
  bool assigns = false;  // an assignment somewhere: x or y change while it is evaluated
};

// One value of the tree: `i` for the integral types, `d` for double.
struct Value {
  std::int64_t i = 0;
  double d = 0;
};

// The point-wise evaluation (evaluate.cpp); `trapped` is set by SIGFPE.
struct EvalState {
  double xy[2] = {0, 0};
  bool trapped = false;
};
Value EvaluateNode(const Tree& tree, std::int32_t index, EvalState& state);
bool Truth(const Node& node, Value v);
// A comparison (Lt ... Ne) of two operands of `type`; a value converted between types.
bool Holds(Op op, Type type, Value a, Value b);
Value Converted(Type to, Type from, Value v);

// The operations themselves, shared by the point-wise and the grid evaluation.
std::int64_t Wrap(Type type, std::int64_t v);
std::int64_t DoubleToIntegral(Type type, double v);  // cvttsd2si: out of range or NaN: the least
bool DivisionTraps(Type type, std::int64_t a, std::int64_t b);
double CallDouble(Func f, double a, double b);

struct GridProgram;
std::shared_ptr<const GridProgram> BuildGridProgram(const Tree& tree);

class CompiledCondition {
 public:
  std::shared_ptr<const Tree> tree;
  std::shared_ptr<const GridProgram> grid;  // null where the grid evaluates point by point
  std::string text;                         // the condition as written
};

}  // namespace oblast::cpp
