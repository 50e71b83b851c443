/*
 * Builds a typed expression tree from tokens by recursive descent: one method per grammar level,
 * from Expression down to Primary and Name, each calling the next tighter level and looping for
 * left-associative operators. Every node goes through Add, which appends it to tree_.nodes and to
 * the parallel depth_of_ and parenthesized_ vectors. Convert wraps operands in Convert nodes with
 * the types of the usual arithmetic conversions, and Fold replaces a node whose operands are all
 * constant by its value. Fail keeps only the first fault, while NoteAt appends g++-style warnings
 * without stopping the parse. Grammar faults make a level return null, which its callers pass up;
 * a tree that is too deep is recorded by Add without stopping.
 */
#include "cpp/parser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "cpp/advice.h"

namespace oblast::cpp {
namespace {

// One callable name: Name searches this table linearly by exact spelling, and Call checks the
// argument count against arity and types the call by func.
struct FuncInfo {
  std::string_view name;
  Func func;
  int arity;
};

// Every entry but abs, min and max yields double and converts its arguments to double; abs keeps
// its promoted argument type, and min and max keep the shared type of both arguments.
constexpr std::array<FuncInfo, 33> kFunctions{{
    {"sqrt", Func::Sqrt, 1},   {"cbrt", Func::Cbrt, 1},   {"sin", Func::Sin, 1},
    {"cos", Func::Cos, 1},     {"tan", Func::Tan, 1},     {"asin", Func::Asin, 1},
    {"acos", Func::Acos, 1},   {"atan", Func::Atan, 1},   {"sinh", Func::Sinh, 1},
    {"cosh", Func::Cosh, 1},   {"tanh", Func::Tanh, 1},   {"exp", Func::Exp, 1},
    {"exp2", Func::Exp2, 1},   {"expm1", Func::Expm1, 1}, {"log", Func::Log, 1},
    {"log10", Func::Log10, 1}, {"log2", Func::Log2, 1},   {"log1p", Func::Log1p, 1},
    {"fabs", Func::Fabs, 1},   {"floor", Func::Floor, 1}, {"ceil", Func::Ceil, 1},
    {"round", Func::Round, 1}, {"trunc", Func::Trunc, 1}, {"pow", Func::Pow, 2},
    {"atan2", Func::Atan2, 2}, {"fmod", Func::Fmod, 2},   {"hypot", Func::Hypot, 2},
    {"fmin", Func::Fmin, 2},   {"fmax", Func::Fmax, 2},   {"fdim", Func::Fdim, 2},
    {"abs", Func::Abs, 1},     {"min", Func::Min, 2},     {"max", Func::Max, 2},
}};

// The constants <cmath> defines as macros.
struct ConstantInfo {
  std::string_view name;
  double value;
};
// Name turns a matching spelling into a constant node whose d holds the value from <cmath>, so
// `M_PI` folds like any literal.
const std::array<ConstantInfo, 9> kConstants{{
    {"M_PI", M_PI},
    {"M_E", M_E},
    {"M_SQRT2", M_SQRT2},
    {"M_PI_2", M_PI_2},
    {"M_PI_4", M_PI_4},
    {"M_LN2", M_LN2},
    {"NAN", NAN},
    {"INFINITY", INFINITY},
    {"HUGE_VAL", HUGE_VAL},
}};

// What a student may have meant by a name C++ does not know.
std::string_view Suggestion(std::string_view name) {
  // Exact, case-sensitive pairs of an unknown spelling and the replacement offered with
  // UnknownName. The last two entries map non-ASCII letters to x and y, so a look-alike letter
  // typed in another script still gets a hint.
  static constexpr std::array<std::array<std::string_view, 2>, 16> kMeant{{
      {"X", "x"}, {"Y", "y"}, {"ln", "log"}, {"tg", "tan"}, {"arctan", "atan"},
      {"pi", "M_PI"}, {"Pi", "M_PI"}, {"PI", "M_PI"}, {"Sqrt", "sqrt"}, {"SQRT", "sqrt"},
      {"sqr", "x*x"}, {"Abs", "abs"}, {"Sin", "sin"}, {"Cos", "cos"}, {"\u0445", "x"},
      {"\u0443", "y"},
  }};
  // A linear scan; when nothing matches, the result is an empty view, which goes to Fail as the
  // extra text.
  for (const auto& m : kMeant)
    if (m[0] == name) return m[1];
  return {};
}

// Unchecked index: i must be a valid, non-negative node index. The reference lasts only until the
// next push onto tree_.nodes.
const Node& At(const Tree& t, std::int32_t i) { return t.nodes[static_cast<std::size_t>(i)]; }

// Bool, Int and Long all count as integral here; only Double does not.
bool IsIntegral(Type t) { return t != Type::Double; }
// Integral promotion as g++ does it for these types: bool becomes int before any arithmetic, and
// int and long stay as they are.
Type Promote(Type t) { return t == Type::Bool ? Type::Int : t; }
// Takes whichever promoted type has the larger underlying value. This gives the usual arithmetic
// conversions only while Type's enumerators run from narrowest to widest. For example, Int with
// Double gives Double, and Bool with Bool gives Int.
Type Common(Type a, Type b) {
  return static_cast<Type>(std::max(static_cast<int>(Promote(a)), static_cast<int>(Promote(b))));
}

// Structural equality of two subtrees. A negative index means "no child", and two absent children
// are equal.
bool SameTree(const Tree& t, std::int32_t a, std::int32_t b) {
  if (a < 0 || b < 0) return a == b;
  const Node& p = t.nodes[static_cast<std::size_t>(a)];
  const Node& q = t.nodes[static_cast<std::size_t>(b)];
  // Assign and Step nodes never match, so `x++ / x++` is not taken as dividing a value by itself.
  if (p.op != q.op || p.type != q.type || p.op == Op::Assign || p.op == Op::Step) return false;
  // Constants compare by i and by the raw bytes of d. Two NaNs with the same bits are therefore
  // equal, and 0.0 differs from -0.0.
  if (p.op == Op::Const) return p.i == q.i && std::memcmp(&p.d, &q.d, sizeof p.d) == 0;
  // fold takes part in the comparison, so two divisions marked with different DivFold patterns
  // never count as the same.
  if (p.var != q.var || p.func != q.func || p.fold != q.fold) return false;
  return SameTree(t, p.a, q.a) && SameTree(t, p.b, q.b) && SameTree(t, p.c, q.c);
}

// A type's name at a cast: int, long, long long, double, float, bool.
std::optional<Type> TypeName(const std::vector<Token>& tokens, std::size_t& at) {
  // On success, at is advanced past every word of the type. On failure, at is left unchanged,
  // which lets callers try a type on a copy of the position.
  const Token& t = tokens[at];
  if (t.kind != TokenKind::Name) return std::nullopt;
  // short and char are typed as int, since they promote to int in any arithmetic.
  if (t.text == "int" || t.text == "short" || t.text == "char") return ++at, Type::Int;
  if (t.text == "double" || t.text == "float") return ++at, Type::Double;
  if (t.text == "bool") return ++at, Type::Bool;
  // `long`, `long long` and `long int` all give Long. After `long`, at a second word that is not
  // long or int, the cursor stays on that word.
  if (t.text == "long") {
    ++at;
    if (tokens[at].kind == TokenKind::Name && (tokens[at].text == "long" || tokens[at].text == "int"))
      ++at;
    return Type::Long;
  }
  return std::nullopt;
}

}  // namespace

// Keeps references to the token vector, the tree and the notes vector, so all three must outlive
// the parser. at is the index of the first token to parse, which need not be 0.
ExpressionParser::ExpressionParser(std::string_view text, const std::vector<Token>& tokens,
                                   std::size_t at, Tree& tree, std::vector<Note>& notes)
    : text_(text), tokens_(tokens), at_(at), tree_(tree), notes_(notes) {}

void ExpressionParser::Fail(std::size_t offset, ErrorCode code, std::string_view quoted,
                            std::string_view extra) {
  // Only the first fault is recorded. A later, cascading fault reached while unwinding cannot
  // overwrite it.
  if (error_) return;
  CompileError e;
  LineColumnAt(text_, offset, e.line, e.column);
  e.code = code;
  // The user-facing message is built by Advice from the code, the quoted source text and an
  // optional extra text such as the expected symbol.
  e.message = Advice(code, quoted, extra);
  error_ = e;
}

// Notes are warnings: they are appended in parse order, and recording one does not stop the parse.
void ExpressionParser::NoteAt(std::size_t offset, std::string message) {
  Note n;
  LineColumnAt(text_, offset, n.line, n.column);
  n.message = std::move(message);
  notes_.push_back(std::move(n));
}

std::string_view ExpressionParser::Text(std::size_t begin, std::size_t end) const {
  // Offsets are byte positions into the whole source and need begin <= end. Spans are widened only
  // outward, for example by brackets.
  return text_.substr(begin, end - begin);
}

bool ExpressionParser::Accept(std::string_view symbol) {
  if (!Peek().Is(symbol)) return false;
  ++at_;
  return true;
}

// depth counts the nodes on the longest path down to a leaf. In `x+x+x` the leaves have depth 1,
// the first + depth 2 and the second + depth 3.
std::int32_t ExpressionParser::Add(Node node) {
  int depth = 1;
  for (std::int32_t c : {node.a, node.b, node.c})
    if (c >= 0) depth = std::max(depth, depth_of_[static_cast<std::size_t>(c)] + 1);
  // Too deep a tree records NestingTooDeep but still adds the node, so the parse goes on and the
  // caller sees the error through Error().
  if (depth > kMaxDepth) Fail(node.at, ErrorCode::NestingTooDeep, "");
  depth_of_.push_back(depth);
  tree_.nodes.push_back(node);
  // One entry per node keeps depth_of_ and parenthesized_ indexed like tree_.nodes. Primary sets
  // the flag once it has consumed the brackets.
  parenthesized_.push_back(false);
  return static_cast<std::int32_t>(tree_.nodes.size() - 1);
}

std::int32_t ExpressionParser::Convert(std::int32_t index, Type type) {
  // child is used only before Add. The push in Add can reallocate tree_.nodes and leave the
  // reference dangling.
  const Node& child = At(tree_, index);
  // No node is made when the type already matches, so callers may get back the same index they
  // passed.
  if (child.type == type) return index;
  Node n;
  n.op = Op::Convert;
  n.type = type;
  n.a = index;
  // The conversion takes the operand's source span and position, so messages about it quote the
  // operand's own text.
  n.begin = child.begin;
  n.end = child.end;
  n.at = child.at;
  const std::int32_t made = Add(n);
  // A conversion of a constant becomes a constant right away. For example, converting int 3 to
  // double leaves a Const with the value 3.0 in place of the Convert node.
  Fold(made);
  return made;
}

// Replaces a node whose operands are all constant by its value, unless computing it traps:
// g++ then compiles the division, and the program stops there.
void ExpressionParser::Fold(std::int32_t index) {
  Node& n = tree_.nodes[static_cast<std::size_t>(index)];
  // Leaves need no folding, and nodes that change a variable must stay to run.
  if (n.op == Op::Const || n.op == Op::Var || n.op == Op::Assign || n.op == Op::Step) return;
  for (std::int32_t child : {n.a, n.b, n.c})
    if (child >= 0 && At(tree_, child).op != Op::Const) return;
  EvalState state;
  // Evaluates this one node on a fresh state. Its children are all constants, so no variable
  // values are needed.
  const Value v = EvaluateNode(tree_, index, state);
  if (state.trapped) return;
  Node& folded = tree_.nodes[static_cast<std::size_t>(index)];
  folded.op = Op::Const;
  // The children are unlinked but stay in tree_.nodes. The node keeps its own type, so a folded
  // comparison is still Bool.
  folded.a = folded.b = folded.c = -1;
  folded.i = v.i;
  folded.d = v.d;
}

std::int32_t ExpressionParser::Binary(Op op, std::int32_t a, std::int32_t b, std::size_t opAt) {
  // The operand types are taken before any conversion, because the cases below need the original
  // types.
  const Type ta = At(tree_, a).type;
  const Type tb = At(tree_, b).type;
  Node n;
  n.op = op;
  n.begin = At(tree_, a).begin;
  n.end = At(tree_, b).end;
  switch (op) {
    case Op::And:
    case Op::Or:
      // && and || take their operands as bool and yield bool, whatever the operand types.
      a = Convert(a, Type::Bool);
      b = Convert(b, Type::Bool);
      n.type = Type::Bool;
      break;
    case Op::Comma:
      // The comma yields its right operand's value and type unchanged. The left operand is not
      // converted.
      n.type = tb;
      break;
    case Op::Shl:
    case Op::Shr:
      // Shifts do not use the common type: the result has the left operand's promoted type, and
      // the right operand is promoted on its own. So `1 << 2L` is int.
      n.type = Promote(ta);
      a = Convert(a, n.type);
      b = Convert(b, Promote(tb));
      break;
    case Op::Lt:
    case Op::Gt:
    case Op::Le:
    case Op::Ge:
    case Op::Eq:
    case Op::Ne:
      // Comparisons convert both sides to the common type but yield bool, so `1 < 2.5` compares
      // 1.0 with 2.5.
      a = Convert(a, Common(ta, tb));
      b = Convert(b, Common(ta, tb));
      n.type = Type::Bool;
      break;
    default:
      // Arithmetic and bitwise operators compute in, and yield, the common type of the operands.
      // For example, int + long is long, and bool + bool is int.
      n.type = Common(ta, tb);
      a = Convert(a, n.type);
      b = Convert(b, n.type);
      break;
  }
  n.a = a;
  n.b = b;
  const bool divides = op == Op::Div || op == Op::Mod;
  // Only integer / and % with at least one non-constant operand are examined. Two constants are
  // left to Fold, which skips a quotient that traps.
  if (divides && IsIntegral(n.type) && !(At(tree_, a).op == Op::Const && At(tree_, b).op == Op::Const)) {
    const Node& p = At(tree_, a);
    const Node& q = At(tree_, b);
    // The patterns are tried in this order and the first match wins. 0/x and 0%x give Zero, 1/x
    // gives OneNumerator, x/x and x%x give SameOperands, x/-1 gives Negate, and x%-1 gives Zero.
    if (p.op == Op::Const && p.i == 0) {
      n.fold = DivFold::Zero;
    } else if (op == Op::Div && p.op == Op::Const && p.i == 1) {
      n.fold = DivFold::OneNumerator;
    } else if (SameTree(tree_, a, b)) {
      n.fold = DivFold::SameOperands;
    } else if (q.op == Op::Const && q.i == -1) {
      n.fold = op == Op::Div ? DivFold::Negate : DivFold::Zero;
    }
  }
  // at points at the operator token, while begin and end span both operands.
  n.at = opAt;
  const std::int32_t made = Add(n);
  Fold(made);
  // g++ -Wall: integer overflow in expression. int operands fit 64 bits, and so does the result.
  const Node& p = At(tree_, a);
  const Node& q = At(tree_, b);
  const Node& m = At(tree_, made);
  // Applies only to int results of +, - and * on two constants. The exact 64-bit value is compared
  // with the folded one; for 2147483647+1 the exact value 2147483648 differs from a folded int
  // value, so a note is added.
  if (m.op == Op::Const && m.type == Type::Int && p.op == Op::Const && q.op == Op::Const &&
      (op == Op::Add || op == Op::Sub || op == Op::Mul)) {
    const std::int64_t wide = op == Op::Add ? p.i + q.i : op == Op::Sub ? p.i - q.i : p.i * q.i;
    if (wide != m.i) NoteAt(opAt, OverflowNote(Text(m.begin, m.end), m.i));
  }
  return made;
}

void ExpressionParser::MissingOperand() {
  // Chooses the message by the token found where an operand was expected.
  const Token& t = Peek();
  if (t.kind == TokenKind::Illegal) {
    Fail(t.begin, t.problem, Text(t.begin, t.end));
  } else if (t.kind == TokenKind::End) {
    // An End at index 0 means the text held no tokens at all. An End elsewhere means an operator
    // was left without its right side.
    Fail(t.begin, at_ == 0 ? ErrorCode::EmptyCondition : ErrorCode::MissingOperand, ")");
  } else if (at_ > 0 && tokens_[at_ - 1].Is("=") && tokens_[at_ - 1].end == t.begin &&
             (t.Is(">") || t.Is("<") || t.Is(">=") || t.Is("<="))) {
    Fail(t.begin, ErrorCode::ReversedComparison, Text(tokens_[at_ - 1].begin, t.begin + 1));
  } else if (t.kind == TokenKind::String) {
    Fail(t.begin, ErrorCode::Unsupported, t.text);
  } else {
    Fail(t.begin, ErrorCode::MissingOperand, Text(t.begin, t.end));
  }
}

// expression: assignment-expression { , assignment-expression }
std::optional<std::int32_t> ExpressionParser::Expression() {
  Result left = Assignment();
  // Left-associative: `a, b, c` is `(a, b), c`. Each comma also gets a note saying that only the
  // right part counts.
  while (left && Peek().Is(",")) {
    const Token& comma = tokens_[at_++];
    Result right = Assignment();
    if (!right) return std::nullopt;
    // Marks a likely decimal comma, as in `1,5`: a constant left part, a comma touching both parts
    // with no spaces, and a digit right after the comma. The note then gets this flag.
    const bool decimalComma = At(tree_, *left).op == Op::Const &&
                              At(tree_, *left).end == comma.begin &&
                              tokens_[at_ - 1].kind != TokenKind::End &&
                              At(tree_, *right).begin == comma.end &&
                              std::isdigit(static_cast<unsigned char>(text_[comma.end]));
    const std::int32_t made = Binary(Op::Comma, *left, *right, comma.begin);
    NoteAt(comma.begin, CommaNote(Text(At(tree_, made).begin, At(tree_, made).end),
                                  Text(At(tree_, *right).begin, At(tree_, *right).end),
                                  decimalComma));
    left = made;
  }
  return left;
}

// assignment-expression: conditional-expression [ (= | += | -= | *= | /=) assignment-expression ]
ExpressionParser::Result ExpressionParser::Assignment() {
  // The left side is parsed as a conditional-expression first. Only after an assignment operator
  // follows is it required to be a variable.
  Result left = Conditional();
  if (!left) return left;
  const Token& op = Peek();
  static constexpr std::array<std::string_view, 10> kAssign{"=", "+=", "-=", "*=", "/=",
                                                            "%=", "&=", "|=", "^=", "<<="};
  bool assigns = false;
  // `>>=` is also accepted as an assignment operator, in addition to the ten listed.
  for (std::string_view a : kAssign) assigns = assigns || op.Is(a) || op.Is(">>=");
  if (!assigns) return left;
  // A copy, not a reference, because the Add and Binary calls below push nodes and can move
  // tree_.nodes.
  const Node target = At(tree_, *left);
  // Only a bare variable can be assigned. A variable in brackets, `(x) = 1`, still passes, since
  // the brackets only widen the Var node's span.
  if (target.op != Op::Var) {
    Fail(target.at, ErrorCode::NotAssignable, Text(target.begin, target.end));
    return std::nullopt;
  }
  ++at_;
  // Recursion makes assignment right-associative: `x = y = 1` assigns 1 to y, then y's new value
  // to x.
  Result value = Assignment();
  if (!value) return value;
  std::int32_t v = *value;
  if (!op.Is("=")) {
    static constexpr std::array<std::pair<std::string_view, Op>, 9> kOps{{
        {"+=", Op::Add}, {"-=", Op::Sub}, {"*=", Op::Mul}, {"/=", Op::Div}, {"%=", Op::Mod},
        {"&=", Op::BitAnd}, {"|=", Op::BitOr}, {"^=", Op::BitXor}, {"<<=", Op::Shl}}};
    // Shr is the default when no table entry matches, which happens only for `>>=`.
    Op o = Op::Shr;
    for (const auto& [s, k] : kOps)
      if (op.Is(s)) o = k;
    // The compound forms of %, &, |, ^, << and >> are rejected whatever the variable's type. `^=`
    // gets the XOR message and the others the integer-only one.
    if (o == Op::Mod || o == Op::BitAnd || o == Op::BitOr || o == Op::BitXor || o == Op::Shl ||
        o == Op::Shr) {
      Fail(op.begin, o == Op::BitXor ? ErrorCode::XorOnDouble : ErrorCode::IntegerOnly, op.text);
      return std::nullopt;
    }
    // The target is read through a fresh copy of its Var node, so `x += 1` becomes x = x + 1 with
    // the usual typing of +.
    const std::int32_t read = Add(target);
    v = Binary(o, read, v, op.begin);
  } else {
    NoteAt(op.begin, AssignmentNote());
  }
  Node n;
  n.op = Op::Assign;
  n.type = target.type;
  n.var = target.var;
  // The value is converted to the variable's type. For example, assigning 2.7 to an int x stores a
  // Convert node that the evaluation truncates.
  n.b = Convert(v, target.type);
  n.begin = target.begin;
  n.end = At(tree_, v).end;
  // The tree is marked as changing variables. Assign nodes are never folded, because Fold returns
  // early for them.
  tree_.assigns = true;
  return Add(n);
}

// conditional-expression: logical-or-expression [ ? expression : assignment-expression ]
ExpressionParser::Result ExpressionParser::Conditional() {
  Result test = LogicalOr();
  if (!test || !Peek().Is("?")) return test;
  ++at_;
  // Between ? and : a full expression is allowed, commas included. After : only an
  // assignment-expression is allowed, which keeps `c ? a : b, d` as `(c ? a : b), d`.
  Result yes = Expression();
  if (!yes) return yes;
  if (!Accept(":")) {
    Fail(Peek().begin, ErrorCode::Expected, Text(Peek().begin, Peek().end), ":");
    return std::nullopt;
  }
  Result no = Assignment();
  if (!no) return no;
  const Type t = Common(At(tree_, *yes).type, At(tree_, *no).type);
  // Two bool branches stay bool. Common alone would promote them to int; with one bool and one int
  // branch, the result is int.
  const bool bothBool = At(tree_, *yes).type == Type::Bool && At(tree_, *no).type == Type::Bool;
  Node n;
  n.op = Op::Select;
  n.type = bothBool ? Type::Bool : t;
  n.a = Convert(*test, Type::Bool);
  n.b = Convert(*yes, n.type);
  n.c = Convert(*no, n.type);
  n.begin = At(tree_, *test).begin;
  n.end = At(tree_, *no).end;
  const std::int32_t made = Add(n);
  // Folds only when the test and both branches are all constants. A constant test with a variable
  // branch stays a Select node.
  Fold(made);
  return made;
}

// logical-or-expression: logical-and-expression { (|| | or) logical-and-expression }
ExpressionParser::Result ExpressionParser::LogicalOr() {
  Result left = LogicalAnd();
  // The words `or` and `and` reach this loop as the symbols || and &&, because the lexer turns
  // them into symbols.
  while (left && Peek().Is("||")) {
    const std::size_t opAt = tokens_[at_++].begin;
    Result right = LogicalAnd();
    if (!right) return right;
    left = Binary(Op::Or, *left, *right, opAt);
  }
  return left;
}

// logical-and-expression: inclusive-or-expression { (&& | and) inclusive-or-expression }
ExpressionParser::Result ExpressionParser::LogicalAnd() {
  Result left = InclusiveOr();
  while (left && Peek().Is("&&")) {
    const std::size_t opAt = tokens_[at_++].begin;
    Result right = InclusiveOr();
    if (!right) return right;
    left = Binary(Op::And, *left, *right, opAt);
  }
  return left;
}

// inclusive-or-expression: exclusive-or-expression { | exclusive-or-expression }
ExpressionParser::Result ExpressionParser::InclusiveOr() {
  Result left = ExclusiveOr();
  while (left && Peek().Is("|")) {
    const Token& op = tokens_[at_++];
    Result right = ExclusiveOr();
    if (!right) return right;
    // Bitwise OR rejects any double operand. Bool and integer operands are promoted and combined
    // in Binary.
    if (!IsIntegral(At(tree_, *left).type) || !IsIntegral(At(tree_, *right).type)) {
      Fail(op.begin, ErrorCode::IntegerOnly, Text(op.begin, op.end));
      return std::nullopt;
    }
    left = Binary(Op::BitOr, *left, *right, op.begin);
  }
  return left;
}

// exclusive-or-expression: and-expression { ^ and-expression }
ExpressionParser::Result ExpressionParser::ExclusiveOr() {
  Result left = BitAnd();
  while (left && Peek().Is("^")) {
    const Token& op = tokens_[at_++];
    Result right = BitAnd();
    if (!right) return right;
    const Node& l = At(tree_, *left);
    const Node& r = At(tree_, *right);
    if (!IsIntegral(l.type) || !IsIntegral(r.type)) {
      Fail(op.begin, ErrorCode::XorOnDouble, Text(op.begin, op.end));
      return std::nullopt;
    }
    // A bool operand XORed with a constant of 2 or more can never give 0. For example, `(x>0)^2`
    // is 2 or 3, so the note says the condition always holds.
    const bool alwaysTrue = (l.type == Type::Bool && r.op == Op::Const && r.i >= 2) ||
                            (r.type == Type::Bool && l.op == Op::Const && l.i >= 2);
    // Every ^ gets a note, with the whole expression, the left part, and the operator together
    // with the right part, quoted separately.
    NoteAt(op.begin, XorNote(Text(l.begin, r.end), Text(l.begin, l.end), Text(l.end, r.end),
                             alwaysTrue));
    left = Binary(Op::BitXor, *left, *right, op.begin);
  }
  return left;
}

// and-expression: equality-expression { & equality-expression }
ExpressionParser::Result ExpressionParser::BitAnd() {
  Result left = Equality();
  while (left && Peek().Is("&")) {
    const Token& op = tokens_[at_++];
    Result right = Equality();
    if (!right) return right;
    if (!IsIntegral(At(tree_, *left).type) || !IsIntegral(At(tree_, *right).type)) {
      Fail(op.begin, ErrorCode::IntegerOnly, Text(op.begin, op.end));
      return std::nullopt;
    }
    left = Binary(Op::BitAnd, *left, *right, op.begin);
  }
  return left;
}

// equality-expression: relational-expression { (== | !=) relational-expression }
ExpressionParser::Result ExpressionParser::Equality() {
  Result left = Relational();
  while (left && (Peek().Is("==") || Peek().Is("!="))) {
    const Token& op = tokens_[at_++];
    Result right = Relational();
    if (!right) return right;
    left = Comparison(op.Is("==") ? Op::Eq : Op::Ne, *left, *right, op.begin);
  }
  return left;
}

// A comparison; `!x > 0` compares !x, 0 or 1 (g++ -Wall: logical not only applied to the left).
std::int32_t ExpressionParser::Comparison(Op op, std::int32_t left, std::int32_t right,
                                          std::size_t opAt) {
  const Node& l = At(tree_, left);
  // `!x > 0` compares the 0 or 1 of !x with 0. The note suggests `!(x > 0)`. `(!x) > 0` gets no
  // note, because its Not node is marked as written in brackets.
  if (l.op == Op::Not && !parenthesized_[static_cast<std::size_t>(left)]) {
    const Node& operand = At(tree_, l.a);
    const std::size_t end = At(tree_, right).end;
    NoteAt(l.begin, NotOnLeftNote(Text(operand.begin, operand.end), Text(l.begin, end),
                                  Text(l.end, end),
                                  "!(" + std::string(Text(operand.begin, end)) + ")"));
  }
  return Binary(op, left, right, opAt);
}

// relational-expression: shift-expression { (< | > | <= | >=) shift-expression }
// A second comparison compares the first one's truth (0 or 1): `0<=y<=x*x` is `(0<=y)<=x*x`.
ExpressionParser::Result ExpressionParser::Relational() {
  Result left = Shift();
  // lastRight holds the previous comparison's right operand. While it is -1, this is the first
  // comparison of the chain.
  std::int32_t lastRight = -1;
  while (left && (Peek().Is("<") || Peek().Is(">") || Peek().Is("<=") || Peek().Is(">="))) {
    const Token& op = tokens_[at_++];
    Result right = Shift();
    if (!right) return right;
    // From the second comparison on, the left node is the earlier comparison. For `0<=y<=x*x` the
    // note quotes `0<=y`, then `y`, then `<=x*x`.
    if (lastRight >= 0) {
      const Node& l = At(tree_, *left);
      const Node& m = At(tree_, lastRight);
      NoteAt(op.begin, ChainNote(Text(l.begin, l.end), Text(m.begin, m.end),
                                 Text(l.end, At(tree_, *right).end)));
    }
    lastRight = *right;
    const Op o = op.Is("<") ? Op::Lt : op.Is(">") ? Op::Gt : op.Is("<=") ? Op::Le : Op::Ge;
    left = Comparison(o, *left, *right, op.begin);
  }
  return left;
}

// shift-expression: additive-expression { (<< | >>) additive-expression }
ExpressionParser::Result ExpressionParser::Shift() {
  Result left = Additive();
  while (left && (Peek().Is("<<") || Peek().Is(">>"))) {
    const Token& op = tokens_[at_++];
    Result right = Additive();
    if (!right) return right;
    if (!IsIntegral(At(tree_, *left).type) || !IsIntegral(At(tree_, *right).type)) {
      Fail(op.begin, ErrorCode::IntegerOnly, Text(op.begin, op.end));
      return std::nullopt;
    }
    left = Binary(op.Is("<<") ? Op::Shl : Op::Shr, *left, *right, op.begin);
  }
  return left;
}

// additive-expression: multiplicative-expression { (+ | -) multiplicative-expression }
ExpressionParser::Result ExpressionParser::Additive() {
  Result left = Multiplicative();
  while (left && (Peek().Is("+") || Peek().Is("-"))) {
    const Token& op = tokens_[at_++];
    Result right = Multiplicative();
    if (!right) return right;
    left = Binary(op.Is("+") ? Op::Add : Op::Sub, *left, *right, op.begin);
  }
  return left;
}

// multiplicative-expression: unary-expression { (* | / | %) unary-expression }
// Two integers divide as integers: `1/2` is 0.
ExpressionParser::Result ExpressionParser::Multiplicative() {
  Result left = Unary();
  while (left && (Peek().Is("*") || Peek().Is("/") || Peek().Is("%"))) {
    const Token& op = tokens_[at_++];
    Result right = Unary();
    if (!right) return right;
    // Copies, because Binary pushes nodes and can move tree_.nodes before l and r are read again
    // below.
    const Node l = At(tree_, *left);
    const Node r = At(tree_, *right);
    if (op.Is("%") && (!IsIntegral(l.type) || !IsIntegral(r.type))) {
      Fail(op.begin, ErrorCode::IntegerOnly, "%");
      return std::nullopt;
    }
    const Op o = op.Is("*") ? Op::Mul : op.Is("/") ? Op::Div : Op::Mod;
    left = Binary(o, *left, *right, op.begin);
    const Node& made = At(tree_, *left);
    // Notes integer division that loses a remainder, such as `1/2` folding to 0. r.i is checked
    // for nonzero first, so that the % below cannot divide by zero.
    if (o == Op::Div && made.op == Op::Const && IsIntegral(made.type) && l.op == Op::Const &&
        r.op == Op::Const && r.i != 0 && l.i % r.i != 0)
      NoteAt(op.begin, IntegerDivisionNote(Text(l.begin, r.end), made.i));
  }
  return left;
}

// unary-expression: (+ | - | ! | ~) unary-expression | ( type ) unary-expression
//                 | postfix-expression
ExpressionParser::Result ExpressionParser::Unary() {
  const Token& t = Peek();
  // Prefix operators recurse into Unary, so `- -x` and `!!x` nest.
  if (t.Is("+") || t.Is("-") || t.Is("!") || t.Is("~")) {
    ++at_;
    // depth_ counts nested prefix operators and brackets, limiting how deep the parser's recursion
    // can go.
    if (++depth_ > kMaxNesting) {
      Fail(t.begin, ErrorCode::NestingTooDeep, t.text);
      return std::nullopt;
    }
    Result operand = Unary();
    --depth_;
    if (!operand) return operand;
    Node n;
    n.begin = n.at = t.begin;
    n.end = At(tree_, *operand).end;
    const Type type = At(tree_, *operand).type;
    // ! converts its operand to bool and yields bool. Fold turns a constant operand into a
    // constant, such as `!0` into true.
    if (t.Is("!")) {
      n.op = Op::Not;
      n.type = Type::Bool;
      n.a = Convert(*operand, Type::Bool);
    } else if (t.Is("~")) {
      if (!IsIntegral(type)) {
        Fail(t.begin, ErrorCode::IntegerOnly, "~");
        return std::nullopt;
      }
      n.op = Op::BitNot;
      n.type = Promote(type);
      n.a = Convert(*operand, n.type);
    } else {
      // Unary + and - promote bool to int. Unary + adds no node of its own: `+b` for a bool b is
      // just the conversion of b to int.
      n.type = Promote(type);
      const std::int32_t a = Convert(*operand, n.type);
      if (t.Is("+")) return a;
      n.op = Op::Neg;
      n.a = a;
    }
    const std::int32_t made = Add(n);
    Fold(made);
    return made;
  }
  // The operand is parsed first, so a fault inside it is reported instead of the dereference.
  if (t.Is("*")) {
    ++at_;
    Result operand = Unary();
    if (operand) Fail(t.begin, ErrorCode::DerefNumber, "*");
    return std::nullopt;
  }
  if (t.Is("++") || t.Is("--")) {
    ++at_;
    Result operand = Unary();
    if (!operand) return operand;
    return Step(t, *operand, false);
  }
  // A leading & or && and the words sizeof, new and delete are refused as outside the supported
  // language.
  if (t.Is("&") || t.Is("&&") ||
      (t.kind == TokenKind::Name && (t.text == "sizeof" || t.text == "new" || t.text == "delete"))) {
    Fail(t.begin, ErrorCode::Unsupported, Text(t.begin, t.end));
    return std::nullopt;
  }
  if (t.Is("(")) {
    // Looks ahead on a copy of the position, so when `(` is not followed by a type name and `)`,
    // Postfix reads it as a bracketed expression.
    std::size_t after = at_ + 1;
    if (const std::optional<Type> type = TypeName(tokens_, after); type && tokens_[after].Is(")")) {
      at_ = after + 1;
      Result operand = Unary();
      if (!operand) return operand;
      const std::int32_t converted = Convert(*operand, *type);
      Node& n = tree_.nodes[static_cast<std::size_t>(converted)];
      // The span is widened to the `(` of the cast only when a Convert node was made. Otherwise it
      // would change the operand's own node.
      if (converted != *operand) n.begin = t.begin;
      return converted;
    }
  }
  return Postfix();
}

// postfix-expression: primary-expression, which no call, index or increment may follow here
ExpressionParser::Result ExpressionParser::Postfix() {
  Result e = Primary();
  if (!e) return e;
  const Token& t = Peek();
  // A value followed by `(`, as in `2(x+1)`, is read as an attempt to call a value.
  if (t.Is("(")) {
    const Node& n = At(tree_, *e);
    Fail(t.begin, ErrorCode::NotAFunction, Text(n.begin, n.end));
    return std::nullopt;
  }
  // Only one postfix operator is read. Anything else that follows is left for the enclosing level
  // to refuse.
  if (t.Is("++") || t.Is("--")) {
    ++at_;
    return Step(t, *e, true);
  }
  if (t.Is("[") || t.Is(".") || t.Is("->")) {
    Fail(t.begin, ErrorCode::Unsupported, Text(t.begin, t.end));
    return std::nullopt;
  }
  return e;
}

// ++x, --x, x++, x--: x changes; the value is the new one, or the old one after the name.
ExpressionParser::Result ExpressionParser::Step(const Token& op, std::int32_t target,
                                                bool postfix) {
  const Node& v = At(tree_, target);
  if (v.op != Op::Var) {
    Fail(v.at, ErrorCode::NotAssignable, Text(v.begin, v.end));
    return std::nullopt;
  }
  Node n;
  n.op = Op::Step;
  n.type = v.type;
  n.var = v.var;
  // The step is held in i: +1 for ++ and -1 for --.
  n.i = op.Is("++") ? 1 : -1;
  // d holds 1 for postfix and 0 for prefix. The span runs from the name to the operator, or from
  // the operator to the name.
  n.d = postfix ? 1 : 0;
  n.begin = postfix ? v.begin : op.begin;
  n.end = postfix ? op.end : v.end;
  n.at = op.begin;
  tree_.assigns = true;
  return Add(n);
}

// A call of a function of <cmath> or <cstdlib>: name ( assignment-expression {, ...} )
ExpressionParser::Result ExpressionParser::Call(const Token& name, Func func, int arity) {
  const std::size_t open = at_;
  ++at_;  // (
  std::vector<std::int32_t> args;
  // Arguments are assignment-expressions, so commas separate arguments, and `f()` yields an empty
  // list that fails the count check below.
  if (!Peek().Is(")")) {
    while (true) {
      Result arg = Assignment();
      if (!arg) return arg;
      args.push_back(*arg);
      if (!Accept(",")) break;
    }
  }
  if (!Peek().Is(")")) {
    // Reaching End means the call's bracket was never closed. The message then quotes the name
    // through its `(`.
    if (Peek().kind == TokenKind::End)
      Fail(Peek().begin, ErrorCode::UnclosedBracket, Text(name.begin, tokens_[open].end));
    else
      Fail(Peek().begin, ErrorCode::Expected, Text(Peek().begin, Peek().end), ")");
    return std::nullopt;
  }
  const Token& close = tokens_[at_++];
  Node n;
  n.op = Op::Call;
  n.func = func;
  n.begin = name.begin;
  n.at = tokens_[open].begin;
  n.end = close.end;
  bool fits = static_cast<int>(args.size()) == arity;
  // min and max also need both arguments of one type, as std::min's single template parameter
  // requires: `min(x, 1)` with a double x fails.
  if (fits && (func == Func::Min || func == Func::Max))
    fits = At(tree_, args[0]).type == At(tree_, args[1]).type;
  if (!fits) {
    Fail(tokens_[open].begin, ErrorCode::WrongArguments, name.text, Text(name.begin, close.end));
    return std::nullopt;
  }
  if (func == Func::Abs) {
    // abs keeps the promoted integer type, or double for a double argument, while other functions
    // except min and max compute in double.
    n.type = Promote(At(tree_, args[0]).type);
  } else if (func == Func::Min || func == Func::Max) {
    n.type = At(tree_, args[0]).type;
  } else {
    n.type = Type::Double;
  }
  // Arguments are converted to the result type: `pow(2, 3)` converts both ints to double.
  n.a = Convert(args[0], n.type);
  if (args.size() > 1) n.b = Convert(args[1], n.type);
  const std::int32_t made = Add(n);
  Fold(made);
  return made;
}

// primary-expression: literal | true | false | x | y | constant | function ( arguments )
//                   | type ( expression ) | static_cast < type > ( expression ) | ( expression )
ExpressionParser::Result ExpressionParser::Primary() {
  const Token& t = Peek();
  Node n;
  n.begin = n.at = t.begin;
  n.end = t.end;
  switch (t.kind) {
    case TokenKind::Integer:
      // tooBig marks a literal beyond 64 bits. isLong, set by an l suffix or by a value too large
      // for int, gives long.
      if (t.tooBig) {
        Fail(t.begin, ErrorCode::BadNumber, Text(t.begin, t.end));
        return std::nullopt;
      }
      ++at_;
      n.type = t.isLong ? Type::Long : Type::Int;
      n.i = static_cast<std::int64_t>(t.value);
      return Add(n);
    case TokenKind::Floating:
      ++at_;
      n.type = Type::Double;
      n.d = t.real;
      return Add(n);
    case TokenKind::Name:
      break;
    default:
      if (t.Is("(")) {
        ++at_;
        // Brackets share the nesting limit with prefix operators.
        if (++depth_ > kMaxNesting) {
          Fail(t.begin, ErrorCode::NestingTooDeep, "(");
          return std::nullopt;
        }
        // Inside brackets the comma operator is allowed again.
        Result inner = Expression();
        --depth_;
        if (!inner) return inner;
        if (!Peek().Is(")")) {
          // A closing bracket is missing. End reports an unclosed bracket, an illegal token
          // reports its own fault, and anything else reports a missing operator, as in `(x 2)`.
          if (Peek().kind == TokenKind::End)
            Fail(Peek().begin, ErrorCode::UnclosedBracket, "(");
          else if (Peek().kind == TokenKind::Illegal)
            MissingOperand();
          else
            Fail(tokens_[at_ - 1].end, ErrorCode::MissingOperator, Text(Peek().begin, Peek().end),
                 Text(At(tree_, *inner).begin, At(tree_, *inner).end));
          return std::nullopt;
        }
        Node& e = tree_.nodes[static_cast<std::size_t>(*inner)];
        // The node's span is widened to include both brackets, so later quotes show the brackets
        // as written.
        e.begin = t.begin;
        e.end = Peek().end;
        parenthesized_[static_cast<std::size_t>(*inner)] = true;
        ++at_;
        return inner;
      }
      MissingOperand();
      return std::nullopt;
  }
  return Name(t, n);
}

// A name: x, y, true, false, a constant of <cmath>, a function called, a cast written as a call.
ExpressionParser::Result ExpressionParser::Name(const Token& t, Node n) {
  // x and y are the only variables, with indices 0 and 1. Their types come from SetVariableTypes.
  if (t.text == "x" || t.text == "y") {
    ++at_;
    n.op = Op::Var;
    n.var = t.text == "x" ? 0 : 1;
    n.type = varTypes_[n.var];
    return Add(n);
  }
  if (t.text == "true" || t.text == "false") {
    ++at_;
    n.type = Type::Bool;
    // true and false are bool constants with i set to 1 and 0.
    n.i = t.text == "true";
    return Add(n);
  }
  for (const ConstantInfo& c : kConstants) {
    if (c.name == t.text) {
      ++at_;
      n.d = c.value;
      return Add(n);
    }
  }
  for (const FuncInfo& f : kFunctions) {
    if (f.name != t.text) continue;
    ++at_;
    if (!Peek().Is("(")) {
      // g++ stumbles on the operator that takes the function itself as an operand.
      const bool afterOperator = at_ >= 2 && tokens_[at_ - 2].kind == TokenKind::Symbol &&
                                 !tokens_[at_ - 2].Is("(") && !tokens_[at_ - 2].Is(",");
      Fail(afterOperator ? tokens_[at_ - 2].begin : Peek().begin, ErrorCode::FunctionNotCalled,
           t.text);
      return std::nullopt;
    }
    return Call(t, f.func, f.arity);
  }
  std::size_t after = at_;
  // The lookahead starts at the name itself, so `int(x)` and `long long(x)` read as conversions
  // written like calls.
  if (const std::optional<Type> type = TypeName(tokens_, after); type && tokens_[after].Is("(")) {
    at_ = after + 1;
    Result inner = Expression();
    if (!inner) return inner;
    if (!Accept(")")) {
      Fail(Peek().begin, Peek().kind == TokenKind::End ? ErrorCode::UnclosedBracket : ErrorCode::Expected,
           Text(Peek().begin, Peek().end), ")");
      return std::nullopt;
    }
    const std::int32_t converted = Convert(*inner, *type);
    Node& c = tree_.nodes[static_cast<std::size_t>(converted)];
    // The span is set here even when no Convert node was made. It then covers the whole
    // `int(...)`.
    c.begin = t.begin;
    c.end = tokens_[at_ - 1].end;
    return converted;
  }
  // `static_cast<type>(expression)`. If the pattern does not match, the name falls through to the
  // checks below.
  if (t.text == "static_cast" && tokens_[at_ + 1].Is("<")) {
    std::size_t k = at_ + 2;
    const std::optional<Type> type = TypeName(tokens_, k);
    if (type && tokens_[k].Is(">") && tokens_[k + 1].Is("(")) {
      at_ = k + 2;
      Result inner = Expression();
      if (!inner) return inner;
      if (!Accept(")")) {
        Fail(Peek().begin, ErrorCode::UnclosedBracket, "(");
        return std::nullopt;
      }
      const std::int32_t converted = Convert(*inner, *type);
      Node& c = tree_.nodes[static_cast<std::size_t>(converted)];
      c.begin = t.begin;
      c.end = tokens_[at_ - 1].end;
      return converted;
    }
  }
  // Names a beginner may write that are real C++ but are refused here, each with Unsupported.
  static constexpr std::array<std::string_view, 12> kKnown{
      "cin", "cout", "endl", "std", "main", "printf", "int", "double", "long", "bool", "float",
      "if"};
  for (std::string_view k : kKnown) {
    if (k == t.text) {
      Fail(t.begin, ErrorCode::Unsupported, t.text);
      return std::nullopt;
    }
  }
  // Any other name is unknown. The suggestion is empty unless the spelling is in kMeant.
  Fail(t.begin, ErrorCode::UnknownName, t.text, Suggestion(t.text));
  return std::nullopt;
}

}  // namespace oblast::cpp
