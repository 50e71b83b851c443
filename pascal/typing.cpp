// The compiler's types: integer literals have the smallest type that holds them, a real literal
// is Single where it is exact there, else Double where exact, else Extended; an operation is
// computed in the wider type of its operands (an integer taking the real's type); sqrt, sqr and
// abs keep their argument's real type, the other functions give Extended; an expression of
// constants only is folded when compiling, in its own type.

#include "pascal/typing.h"

#include <algorithm>

#include "pascal/advice.h"
#include "pascal/real_ops.h"

namespace oblast::pascal {

namespace {

// Only one operand need be real. A non-real operand yields the other's type, so Integer with
// Single gives Single. Between two reals the larger underlying ValueType value wins, so the enum's
// order must run from narrow to wide: Single with Double gives Double.
ValueType WiderReal(ValueType a, ValueType b) {
  if (!IsReal(a)) return b;
  if (!IsReal(b)) return a;
  return static_cast<std::uint8_t>(a) > static_cast<std::uint8_t>(b) ? a : b;
}

// Binary uses this to leave the operands of and, or and xor unconverted, since TypeLogic already
// requires both to have the same type.
bool IsLogicOp(NodeOp op) {
  return op == NodeOp::And || op == NodeOp::Or || op == NodeOp::Xor;
}

// The constant keeps the source spans of the expression it replaces. It also records the folded
// operator and its operand indices, so those nodes stay reachable from the constant.
Node FoldedNode(const Node& n, ValueType type, Value value) {
  Node folded;
  folded.op = NodeOp::Const;
  folded.type = folded.operandType = type;
  folded.constant = value;
  folded.begin = n.begin;
  folded.end = n.end;
  folded.opBegin = n.opBegin;
  folded.opEnd = n.opEnd;
  folded.foldedOp = n.op;
  folded.foldedLeft = n.left;
  folded.foldedRight = n.right;
  return folded;
}

}  // namespace

// Each narrowing goes through Narrow, so a literal beyond float range such as 1e39 becomes
// infinity and fails the comparison, with no undefined conversion. 0.5 and 3.0 are exact in float
// and give Single, while 0.1 is exact in neither float nor double and gives Extended.
ValueType LiteralType(engine::Extended v) {
  if (engine::Extended(Narrow<float>(v)) == v) return ValueType::Single;
  if (engine::Extended(Narrow<double>(v)) == v) return ValueType::Double;
  return ValueType::Extended;
}

// tokens_ is a reference and text_ a view, so both must outlive the builder; Finish copies the
// text into the tree.
TreeBuilder::TreeBuilder(std::string_view text, const std::vector<Token>& tokens, std::size_t first)
    : text_(text), tokens_(tokens), first_(first), tree_(std::make_shared<Tree>()) {}

int TreeBuilder::Fail(const Token& at, ErrorCode code,
                      std::initializer_list<std::string_view> args) {
  // Only the first fault is kept, so the message points at the earliest refusal and later cascades
  // are ignored.
  if (!error_) error_ = ErrorAt(at, code, args);
  return -1;
}

int TreeBuilder::FailAt(std::size_t offset, ErrorCode code,
                        std::initializer_list<std::string_view> args) {
  if (!error_) error_ = ErrorAtOffset(text_, offset, code, args);
  return -1;
}

bool TreeBuilder::Refused(const Token& at, ErrorCode code,
                          std::initializer_list<std::string_view> args) {
  Fail(at, code, args);
  return false;
}

int TreeBuilder::Refuse(const Token& illegal) {
  // The message comes from the refused token alone, and no ErrorCode is passed.
  if (!error_) error_ = IllegalTokenError(illegal);
  return -1;
}

std::shared_ptr<Tree> TreeBuilder::Finish(int root) {
  // The tree takes its own copy of the text, so it stays valid after the parser's source is gone.
  tree_->root = root;
  tree_->text = std::string(text_);
  return tree_;
}

int TreeBuilder::Add(const Node& n, int depth) {
  // nodes and depth_ grow together, so a node's index is also its index in depth_. Nodes are only
  // ever appended, so an operand's index is always lower than its parent's.
  tree_->nodes.push_back(n);
  depth_.push_back(depth);
  return static_cast<int>(tree_->nodes.size() - 1);
}

int TreeBuilder::Depth(int i) const {
  // A missing operand (-1) adds no depth, so a leaf's depth is 1.
  return i < 0 ? 0 : depth_[static_cast<std::size_t>(i)];
}

const Token& TreeBuilder::TokenAtOffset(std::size_t offset) const {
  for (const Token& t : tokens_) {
    if (t.begin == offset) return t;
  }
  // This falls back to the last token when no token starts at the offset, so tokens_ must not be
  // empty.
  return tokens_.back();
}

int TreeBuilder::Constant(ValueType type, Value value, const Token& at) {
  return Leaf(NodeOp::Const, type, value, -1, at);
}

int TreeBuilder::Variable(int slot, ValueType type, const Token& at) {
  return Leaf(NodeOp::Variable, type, Value{}, slot, at);
}

int TreeBuilder::Leaf(NodeOp op, ValueType type, Value value, int slot, const Token& at) {
  Node n;
  n.op = op;
  n.type = n.operandType = type;
  n.constant = value;
  n.slot = slot;
  n.begin = n.opBegin = at.begin;
  n.end = n.opEnd = at.end;
  return Add(n, 1);
}

void TreeBuilder::Bracket(int node, std::size_t begin, std::size_t end) {
  // Only the node's outer span grows to take in the brackets; its operator span stays where it
  // was.
  Mutable(node).begin = begin;
  Mutable(node).end = end;
}

int TreeBuilder::Convert(int i, ValueType to) {
  // No node is added when the operand already has the target type or is missing.
  if (i < 0 || At(i).type == to) return i;
  Node n;
  n.op = NodeOp::Convert;
  n.type = to;
  n.operandType = At(i).type;
  n.left = i;
  n.begin = At(i).begin;
  n.end = At(i).end;
  n.opBegin = At(i).opBegin;
  n.opEnd = At(i).opEnd;
  // The conversion node copies its operand's spans, so faults in it point at the operand. It is
  // folded at once, so the integer constant 2 converted to Double becomes the Double constant 2.
  return Fold(Add(n, Depth(i) + 1));
}

// and, or, xor: on two truth values, or bitwise on two integers.
bool TreeBuilder::TypeLogic(Node& n, std::size_t opToken) {
  const ValueType lt = At(n.left).type;
  const ValueType rt = At(n.right).type;
  if (lt == ValueType::Boolean && rt == ValueType::Boolean) {
    n.type = n.operandType = ValueType::Boolean;
  } else if (lt == ValueType::Integer && rt == ValueType::Integer) {
    n.type = n.operandType = ValueType::Integer;
  } else {
    // Every other mix, such as a real or a Boolean beside an Integer, is refused. The message is
    // built from the source text between the left operand's start and the right operand's end.
    const Token& op = tokens_[opToken];
    if (!error_) {
      error_ = CompileError{op.line, op.column,
                            UnbracketedLogicMessage(text_, tokens_, first_, opToken,
                                                    At(n.left).begin, At(n.right).end),
                            ErrorCode::UnbracketedLogic};
    }
    return false;
  }
  return true;
}

// + - * /: numbers only; / of two integers is computed in Double.
bool TreeBuilder::TypeArithmetic(Node& n, const Token& opToken) {
  const ValueType lt = At(n.left).type;
  const ValueType rt = At(n.right).type;
  if (lt == ValueType::Boolean || rt == ValueType::Boolean) {
    Fail(opToken, ErrorCode::BooleanOperand, {opToken.text});
    return false;
  }
  // Dividing two integers computes in Double, so 7/2 gives the Double 3.5 rather than an integer.
  if (n.op == NodeOp::Divide && !IsReal(lt) && !IsReal(rt)) {
    n.operandType = ValueType::Double;
  } else {
    // Integer with Single gives Single, and Single with Double gives Double.
    n.operandType = (IsReal(lt) || IsReal(rt)) ? WiderReal(lt, rt) : ValueType::Integer;
  }
  n.type = n.operandType;
  return true;
}

// div, mod: integers only, a constant divisor 0 refused.
bool TreeBuilder::TypeIntegerDivision(Node& n, const Token& opToken) {
  const ValueType lt = At(n.left).type;
  const ValueType rt = At(n.right).type;
  if (lt != ValueType::Integer || rt != ValueType::Integer) {
    if (lt == ValueType::Boolean || rt == ValueType::Boolean) {
      Fail(opToken, ErrorCode::BooleanOperand, {opToken.text});
    } else {
      Fail(opToken, ErrorCode::IntegerOnly, {opToken.text});
    }
    return false;
  }
  // Operands are already folded, so a divisor written as (2-2) is a constant 0 by this point and
  // is refused here. A divisor that is not constant is left to run time.
  if (At(n.right).op == NodeOp::Const && At(n.right).constant.integer == 0) {
    Fail(opToken, ErrorCode::ConstantDivByZero, {opToken.text + " 0"});
    return false;
  }
  n.type = n.operandType = ValueType::Integer;
  return true;
}

// = <> < > <= >=: two truth values, or two numbers in the wider type.
bool TreeBuilder::TypeComparison(Node& n, const Token& opToken) {
  const ValueType lt = At(n.left).type;
  const ValueType rt = At(n.right).type;
  if (lt == ValueType::Boolean && rt == ValueType::Boolean) {
    n.operandType = ValueType::Boolean;
  } else if (lt == ValueType::Boolean || rt == ValueType::Boolean) {
    if (!error_) {
      error_ =
          CompileError{opToken.line, opToken.column, ChainedComparisonMessage(text_, *tree_, n),
                       ErrorCode::ChainedComparison};
    }
    return false;
  } else if (IsReal(lt) || IsReal(rt)) {
    n.operandType = WiderReal(lt, rt);
  } else {
    n.operandType = ValueType::Integer;
  }
  // The result is always Boolean, while operandType keeps the type the comparison is computed in.
  n.type = ValueType::Boolean;
  return true;
}

// The compiler drops an operand that cannot change the result, unevaluated: a*0, 0*a, a and 0,
// a mod 1 on integers, A and false, A or true on booleans.
void TreeBuilder::DropOperand(Node& n) {
  auto isInt = [&](int k, std::int64_t v) {
    return At(k).op == NodeOp::Const && At(k).type == ValueType::Integer &&
           At(k).constant.integer == v;
  };
  auto isBool = [&](int k, bool v) {
    return At(k).op == NodeOp::Const && At(k).type == ValueType::Boolean &&
           At(k).constant.boolean == v;
  };
  const NodeOp op = n.op;
  // For integers, a zero on either side of * or bitwise and, or a divisor of 1 for mod, gives 0.
  // The node keeps its type but loses its operands, so Fold then leaves it as a constant.
  if (n.type == ValueType::Integer &&
      (((op == NodeOp::Multiply || op == NodeOp::And) && (isInt(n.left, 0) || isInt(n.right, 0))) ||
       (op == NodeOp::Mod && isInt(n.right, 1)))) {
    n.op = NodeOp::Const;
    n.left = n.right = -1;
    n.constant = Value::Int(0);
  } else if (n.type == ValueType::Boolean && ((op == NodeOp::And && isBool(n.right, false)) ||
                                              (op == NodeOp::Or && isBool(n.right, true)))) {
    n.op = NodeOp::Const;
    n.left = n.right = -1;
    n.constant = Value::Bool(op == NodeOp::Or);
  }
}

int TreeBuilder::Binary(NodeOp op, std::size_t opIndex, int left, int right) {
  const Token& opToken = tokens_[opIndex];
  Node n;
  n.op = op;
  n.left = left;
  n.right = right;
  // left and right must be valid indices, since their spans are read before any check.
  n.begin = At(left).begin;
  n.end = At(right).end;
  n.opBegin = opToken.begin;
  n.opEnd = opToken.end;
  if (At(left).type == ValueType::String || At(right).type == ValueType::String) {
    return Fail(opToken, ErrorCode::StringOperand);
  }
  bool typed = false;
  switch (op) {
    case NodeOp::And:
    case NodeOp::Or:
    case NodeOp::Xor:
      typed = TypeLogic(n, opIndex);
      break;
    case NodeOp::Add:
    case NodeOp::Subtract:
    case NodeOp::Multiply:
    case NodeOp::Divide:
      typed = TypeArithmetic(n, opToken);
      break;
    case NodeOp::IntDiv:
    case NodeOp::Mod:
      typed = TypeIntegerDivision(n, opToken);
      break;
    default:
      typed = TypeComparison(n, opToken);
  }
  if (!typed) return -1;
  // Boolean comparisons and logic operators keep their operands; every other operator converts
  // both operands to operandType first. With i Integer and x Single, i+x converts i to Single.
  if (n.operandType != ValueType::Boolean && !IsLogicOp(op)) {
    n.left = Convert(left, n.operandType);
    n.right = Convert(right, n.operandType);
  }
  DropOperand(n);
  // Depth is taken after conversion and dropping. For i+x the conversion of i has depth 2 and the
  // sum depth 3, while a*0 loses its operands and has depth 1.
  const int depth = std::max(Depth(n.left), Depth(n.right)) + 1;
  if (depth > kMaxDepth) return Fail(opToken, ErrorCode::ExpressionTooLong);
  return Fold(Add(n, depth));
}

int TreeBuilder::Unary(NodeOp op, const Token& opToken, int operand) {
  Node n;
  n.op = op;
  n.left = operand;
  n.begin = opToken.begin;
  n.end = At(operand).end;
  n.opBegin = opToken.begin;
  n.opEnd = opToken.end;
  const ValueType t = At(operand).type;
  if (op == NodeOp::Not && t != ValueType::Boolean && t != ValueType::Integer) {
    if (!error_) {
      // The index comes from the token's address, so opToken must be an element of tokens_ itself,
      // not a copy.
      const auto index = static_cast<std::size_t>(&opToken - tokens_.data());
      error_ = CompileError{opToken.line, opToken.column,
                            NotBindsTightlyMessage(text_, tokens_, index, At(operand).end),
                            ErrorCode::NotBindsTightly};
    }
    return -1;
  }
  // A minus sign on a String gets the same BooleanOperand code as one on a Boolean.
  if (op != NodeOp::Not && (t == ValueType::Boolean || t == ValueType::String)) {
    return Fail(opToken, ErrorCode::BooleanOperand, {opToken.text});
  }
  n.type = n.operandType = t;
  // The node is appended before the depth check, so on that fault it stays in the vector,
  // unreferenced.
  const int i = Add(n, Depth(operand) + 1);
  if (Depth(i) > kMaxDepth) return Fail(opToken, ErrorCode::ExpressionTooLong);
  return Fold(i);
}

// A function's result type from its argument's, or false after a fault.
bool TreeBuilder::TypeCall(Node& n, const Token& name, int arg) {
  const ValueType at = At(arg).type;
  const bool argConst = At(arg).op == NodeOp::Const;
  const bool number = at != ValueType::Boolean && at != ValueType::String;
  switch (n.op) {
    case NodeOp::Odd:
      // Odd and Ord are checked before the number test because Ord also takes a Boolean.
      if (at != ValueType::Integer) return Refused(name, ErrorCode::OddNeedsInteger);
      n.type = ValueType::Boolean;
      return true;
    case NodeOp::Ord:
      if (at != ValueType::Integer && at != ValueType::Boolean) {
        return Refused(name, ErrorCode::OrdNeedsOrdinal);
      }
      n.type = ValueType::Integer;
      return true;
    default:
      break;
  }
  if (!number) return Refused(name, ErrorCode::NumberArgument, {name.text});
  switch (n.op) {
    case NodeOp::Abs:
    case NodeOp::Sqr:
      // A real constant's abs and sqr are folded in Extended.
      n.type = (IsReal(at) && argConst) ? ValueType::Extended : at;
      return true;
    case NodeOp::Sqrt:
      // Only a real argument that is not constant keeps its type. sqrt(x) with x Double gives
      // Double, but sqrt(2) and sqrt(2.0) both give Extended.
      n.type = (IsReal(at) && !argConst) ? at : ValueType::Extended;
      return true;
    case NodeOp::Trunc:
    case NodeOp::Round:
      n.type = ValueType::Integer;
      return true;
    default:  // sin cos arctan exp ln int frac
      n.type = ValueType::Extended;
      return true;
  }
}

int TreeBuilder::Call(NodeOp op, const Token& name, const Token& close, int arg) {
  Node n;
  n.op = op;
  n.begin = name.begin;
  n.end = close.end;
  n.opBegin = name.begin;
  n.opEnd = name.end;
  if (!TypeCall(n, name, arg)) return -1;
  // trunc and round of an integer first convert it to Extended, so rounding always starts from a
  // real. A real argument keeps its own type.
  if ((op == NodeOp::Trunc || op == NodeOp::Round) && At(arg).type == ValueType::Integer) {
    arg = Convert(arg, ValueType::Extended);
  } else if (op != NodeOp::Trunc && op != NodeOp::Round && op != NodeOp::Odd && op != NodeOp::Ord &&
             IsReal(n.type)) {
    arg = Convert(arg, n.type);
  }
  n.left = arg;
  n.operandType = At(arg).type;
  return Fold(Add(n, Depth(arg) + 1));
}

// Integer constants are folded without wrapping: beyond Int64 the value is a QWord (met here
// only by reals, as the nearest Double), beyond that the compiler refuses it. True when the node
// is settled here (folded or refused).
bool TreeBuilder::FoldInteger(int i) {
  const Node& n = At(i);
  // The integer operands are widened to Extended. A sum or difference of two Int64 values is then
  // exact, so the range test sees the true result.
  const engine::Extended a = engine::Extended(At(n.left).constant.integer);
  const engine::Extended b = n.right >= 0 ? engine::Extended(At(n.right).constant.integer) : engine::Extended(0);
  const engine::Extended exact = n.op == NodeOp::Add        ? a + b
                         : n.op == NodeOp::Subtract ? a - b
                         : n.op == NodeOp::Multiply ? a * b
                         : n.op == NodeOp::Sqr      ? a * a
                         : n.op == NodeOp::Abs      ? (a < 0 ? -a : a)
                                                    : -a;
  // Below -2^63 or from 2^64 upward, the constant is refused.
  if (exact < -0x1p63 || exact >= 0x1p64) {
    Fail(TokenAtOffset(n.opBegin), ErrorCode::ConstantOverflow);
    return true;
  }
  // A result that fits Int64 is left to Fold's ordinary evaluation.
  if (exact < 0x1p63) return false;
  // The range from 2^63 to just below 2^64 becomes a Double constant. So 9223372036854775807+1
  // folds to the Double 9223372036854775808.
  Mutable(i) = FoldedNode(n, ValueType::Double, Value::Real(static_cast<double>(exact)));
  return true;
}

// A real fault while folding gives the IEEE value silently, as the compiler's folding does.
Value TreeBuilder::FoldedIeee(int i) const {
  const Node& n = At(i);
  // Both operands are read as reals, and a missing right operand, as in a unary function, counts
  // as 0.
  const engine::Extended a = n.left >= 0 ? At(n.left).constant.real : engine::Extended(0);
  const engine::Extended b = n.right >= 0 ? At(n.right).constant.real : engine::Extended(0);
  engine::Extended out = 0;
  // The error RealOp returns is ignored; only the value it leaves in out is used.
  RealOp(n.op, n.operandType, a, b, out);
  if (!IsReal(n.type)) {
    // A comparison with a NaN folds to false (<> to true).
    return Value::Bool(n.op == NodeOp::NotEqual);
  }
  return Value::Real(out);
}

// Folds a node whose operands are all constants, in its own type, as the compiler does.
int TreeBuilder::Fold(int i) {
  const Node& n = At(i);
  // A missing operand counts as constant, so leaves with no operands and unary nodes over a
  // constant qualify.
  const bool leftConst = n.left < 0 || At(n.left).op == NodeOp::Const;
  const bool rightConst = n.right < 0 || At(n.right).op == NodeOp::Const;
  if (n.op == NodeOp::Const || n.op == NodeOp::Variable || !leftConst || !rightConst) return i;
  if (n.type == ValueType::Integer &&
      (n.op == NodeOp::Add || n.op == NodeOp::Subtract || n.op == NodeOp::Multiply ||
       n.op == NodeOp::Negate || n.op == NodeOp::Sqr || n.op == NodeOp::Abs) &&
      FoldInteger(i)) {
    // Once any fault is recorded the result is -1, even if this node was folded.
    return error_ ? -1 : i;
  }
  // Every operand is a constant, so no variable values are passed.
  const EvalOutcome v = EvaluateNode(*tree_, i, {});
  if (v.error == RuntimeError::IntDivByZero) {
    return Fail(TokenAtOffset(n.opBegin), ErrorCode::ConstantDivByZero,
                {text_.substr(n.begin, n.end - n.begin)});
  }
  // A trunc or round outside Int64 is refused at compile time. trunc(1e30) is 1e30, which fails
  // the Int64 range test, so it gets NumberTooBigForRounding.
  if (v.error != RuntimeError::None && (n.op == NodeOp::Trunc || n.op == NodeOp::Round)) {
    return Fail(TokenAtOffset(n.opBegin), ErrorCode::NumberTooBigForRounding,
                {n.op == NodeOp::Trunc ? "trunc" : "round"});
  }
  // Any other run-time fault, such as ln(0), does not stop compilation. The node folds to the IEEE
  // value from FoldedIeee instead.
  Mutable(i) = FoldedNode(n, n.type, v.error == RuntimeError::None ? v.value : FoldedIeee(i));
  return i;
}

}  // namespace oblast::pascal
