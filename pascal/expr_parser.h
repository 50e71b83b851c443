#pragma once

// One Pascal expression as Free Pascal 3.2 parses, type-checks and runs it (default mode,
// x86-64), on top of the tokens of lexer.h. Used for the condition of `if`, for the function
// lines, and by the parser of whole programs, which parses its statements itself and calls
// ParseExpression for every expression in them.
//
//   std::vector<Token> tokens = Tokenize(text);
//   Symbols symbols{{"x", ValueType::Double}, {"y", ValueType::Double}};
//   ParseResult r = ParseExpression(text, tokens, pos, symbols);
//   // r.error: the first fault (line, column in characters, Russian message), or else
//   // r.tree and r.next, the index of the first token after the expression.
//   std::vector<Value> vars = {Value::Real(1.5), Value::Real(-2)};  // in the symbols' order
//   EvalOutcome v = EvaluateTree(*r.tree, vars);  // v.value, or v.error (run-time error)
//
// What it models: the precedence of Pascal (not and signs; * / div mod and; + - or xor;
// = <> < > <= >=, all left to right), the System unit's functions (abs sqr sqrt sin cos arctan
// exp ln pi int frac trunc round odd ord), constants true, false, maxint, maxlongint, and the
// compiler's types: integer literals have the smallest type that holds them, a real literal
// is Single where it is exact there, else Double where exact, else Extended; an operation is
// computed in the wider type of its operands (an integer taking the real's type); sqrt, sqr and
// abs keep their argument's real type, the other functions give Extended; an expression of
// constants only is folded when compiling, in its own type. Run-time errors stop the
// evaluation with Free Pascal's number (200, 205, 207, 208); `and`/`or` on booleans skip the
// right side when the left decides.
//
// Limits: an expression nested deeper than kMaxNesting or longer than kMaxDepth operations in a
// chain is refused with a Russian message instead of being parsed (no stack overflow).

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pascal/lexer.h"
#include "pascal/pascal.h"

namespace oblast::pascal {

enum class ValueType : std::uint8_t { Boolean, Integer, Single, Double, Extended, String };
bool IsReal(ValueType t);
const char* TypeName(ValueType t);  // as the compiler names it: "Boolean", "Real", ...

// A value at run time: a real of any type is held as an Extended (already rounded to its
// type), an integer as int64 (Integer covers all the compiler's integer types; arithmetic on
// them wraps as the unchecked program's does).
struct Value {
  engine::Extended real = 0;
  std::int64_t integer = 0;
  bool boolean = false;
  static Value Real(engine::Extended v) { return Value{v, 0, false}; }
  static Value Int(std::int64_t v) { return Value{0, v, false}; }
  static Value Bool(bool v) { return Value{0, 0, v}; }
};

struct Symbol {
  std::string name;  // lower case
  ValueType type = ValueType::Double;
};
using Symbols = std::vector<Symbol>;  // a variable's slot is its index here; an empty name
                                      // keeps a slot for a variable not declared

enum class NodeOp : std::uint8_t {
  Const,
  Variable,
  Convert,  // to the node's type
  Negate,
  Not,
  Add,
  Subtract,
  Multiply,
  Divide,  // the real division /
  IntDiv,
  Mod,
  And,  // short-circuit on booleans, bitwise on integers
  Or,
  Xor,
  Equal,
  NotEqual,
  Less,
  Greater,
  LessEqual,
  GreaterEqual,
  Abs,
  Sqr,
  Sqrt,
  Sin,
  Cos,
  Arctan,
  Exp,
  Ln,
  Int,
  Frac,
  Trunc,
  Round,
  Odd,
  Ord,
};

// = <> < > <= >=: the operators that compare two operands and give a boolean.
constexpr bool IsComparison(NodeOp op) {
  return op >= NodeOp::Equal && op <= NodeOp::GreaterEqual;
}

// A typed tree; nodes refer to their operands by index in Tree::nodes.
struct Node {
  NodeOp op = NodeOp::Const;
  ValueType type = ValueType::Integer;         // of the result
  ValueType operandType = ValueType::Integer;  // comparisons, arithmetic: the type computed in
  int left = -1;
  int right = -1;
  int slot = -1;          // Variable
  Value constant;         // Const
  std::size_t begin = 0;  // byte range of the node's text (an operator: the operator's token)
  std::size_t end = 0;
  std::size_t opBegin = 0;  // the operator's own token
  std::size_t opEnd = 0;
  // A constant the compiler folded: the operation it was and its operands (still in the
  // tree), so that exact arithmetic can take the numbers as written. Const when not folded.
  NodeOp foldedOp = NodeOp::Const;
  int foldedLeft = -1;
  int foldedRight = -1;
};

struct Tree {
  std::vector<Node> nodes;
  int root = -1;
  std::string text;  // the source the node ranges refer to (a literal's exact digits)
  ValueType type() const { return nodes[static_cast<std::size_t>(root)].type; }
};

struct ParseResult {
  std::shared_ptr<const Tree> tree;  // null on error
  std::size_t next = 0;              // token index after the expression
  std::optional<CompileError> error;
};

// The compiler takes 1000 nested brackets (and crashes on 5000); 256 keeps the parser within a
// quarter of a megabyte of stack, safe on any thread, and no condition comes near it.
inline constexpr int kMaxNesting = 256;
inline constexpr int kMaxDepth = 1000;  // operations in a chain; the compiler takes 3000 in 44 s

// Parses one expression starting at tokens[pos]; stops before the first token that cannot
// continue it (`then`, `;`, `)`, ...) and leaves judging that token to the caller.
ParseResult ParseExpression(std::string_view text, const std::vector<Token>& tokens,
                            std::size_t pos, const Symbols& symbols);

// The compile error for an unexpected token where `expected` (e.g. "then") should stand,
// worded for a student; used for what follows a parsed condition.
CompileError UnexpectedToken(std::string_view text, const Token& token, std::string_view expected);

struct EvalOutcome {
  Value value;
  RuntimeError error = RuntimeError::None;
};

// The value as the compiled program computes it; vars in the symbols' order, each a Value of
// its symbol's type (a vector, an array or a braced list). Allocates nothing.
EvalOutcome EvaluateTree(const Tree& tree, std::span<const Value> vars);
EvalOutcome EvaluateNode(const Tree& tree, int node, std::span<const Value> vars);
inline EvalOutcome EvaluateTree(const Tree& tree, std::initializer_list<Value> vars) {
  return EvaluateTree(tree, std::span<const Value>(vars.begin(), vars.size()));
}

// One real operation as the program runs it, with the run-time error it stops with.
// Exposed for the grid evaluation and the tests.
RuntimeError RealOp(NodeOp op, ValueType type, engine::Extended a, engine::Extended b, engine::Extended& out);

}  // namespace oblast::pascal
