#pragma once

// A condition or a real expression over x and y, as a tree of exact operations. The Pascal
// reading builds it from its compiled tree (types, precedence, the order of evaluation are all
// decided there); here only the numbers count, each the exact value it is written as.

#include <cstdint>
#include <vector>

#include "exact/rational.h"

namespace oblast::exact {

enum class Op : std::uint8_t {
  Const,     // value (Integer, Real) or truth (Boolean)
  X,
  Y,
  Identity,  // a conversion of type: the same number
  Pi,
  Negate,
  Not,  // on a Boolean; bitwise on an Integer
  Add,
  Subtract,
  Multiply,
  Divide,
  IntDiv,
  Mod,
  And,  // left to right, short-circuit on Booleans; bitwise on Integers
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
  Round,  // halves to even
  Odd,
  Ord,
};

enum class Type : std::uint8_t { Boolean, Integer, Real };

struct Node {
  Op op = Op::Const;
  Type type = Type::Real;
  int left = -1;
  int right = -1;
  Rational value;  // Const of a number
  bool truth = false;  // Const of a Boolean
  double approxLo = 0, approxHi = 0;  // a number's doubles around it (the evaluator fills them)
};

struct Expr {
  std::vector<Node> nodes;
  int root = -1;
};

}  // namespace oblast::exact
