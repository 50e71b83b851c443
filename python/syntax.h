#pragma once

// The tree of a Python expression as the grammar (parser.cpp) builds it: one node per
// operation, in the source's order, with the byte range of its text for the messages.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "python/lexer.h"
#include "python/python.h"

namespace oblast::python {

enum class NodeOp : std::uint8_t {
  Int, Float, Imaginary, String, Name,
  Attribute,  // kids[0].name
  Call,       // kids[0](kids[1..])
  Tuple,
  IfElse,     // kids[1] if kids[0] else kids[2]
  Or, And,    // kids in order, short-circuit
  Not, Negate, Plus, Invert,
  Compare,    // kids[0] cmps[0] kids[1] cmps[1] kids[2] ...
  Add, Subtract, Multiply, MatMul, Divide, FloorDiv, Mod, Power,
  BitAnd, BitOr, BitXor, ShiftLeft, ShiftRight,
};

enum class CmpOp : std::uint8_t { Less, Greater, Equal, GreaterEqual, LessEqual, NotEqual, In, NotIn, Is, IsNot };

struct Node {
  NodeOp op = NodeOp::Int;
  std::vector<int> kids;
  std::vector<CmpOp> cmps;
  std::string name;     // Name, Attribute; String: its value; numbers: the literal
  std::int64_t integer = 0;
  double number = 0;    // Float, Imaginary
  bool bigInt = false;  // an integer literal beyond 64 bits (held as `number`)
  std::size_t begin = 0, end = 0;
};

struct Tree {
  std::string text;
  std::vector<Node> nodes;
  int root = -1;
  std::string_view TextOf(int node) const {
    const Node& n = nodes[static_cast<std::size_t>(node)];
    return std::string_view(text).substr(n.begin, n.end - n.begin);
  }
};

// The condition of `if CONDITION:`: its tree, or the SyntaxError.
struct Parsed {
  Tree tree;
  std::optional<CompileError> error;
};
Parsed ParseCondition(std::string_view text);

// An expression from tokens[pos] on (the program parser's conditions); pos moves past it.
// nullopt and `error` set where the grammar stops.
std::optional<int> ParseExpression(const std::vector<Token>& tokens, std::size_t& pos, Tree& tree,
                                   std::optional<CompileError>& error);

}  // namespace oblast::python
