#pragma once

#include <string_view>

#include "engine/real6.h"
#include "plot/postfix_ops.h"

namespace oblast::plot {

// What one entry of a postfix list means: the token trimmed, upper-cased (Latin letters only)
// and matched against the number syntax, x and y, the operator characters, pi and the functions.
struct PostfixToken {
  enum class Kind : std::uint8_t { Number, X, Y, Pi, Binary, Function, Unknown };
  Kind kind = Kind::Unknown;
  engine::Real6 number;
  BinaryOp binary = BinaryOp::Other;
  FunctionOp function = FunctionOp::Abs;
};

// Raises EOverflowError for a number too large for a 6-byte real, as the evaluation would.
// Allocates nothing for tokens of ordinary length.
PostfixToken ClassifyToken(std::string_view token);

// ESyntError "неверное выражение '<trimmed token>'", the token in the case it stands in.
[[noreturn]] void ThrowUnknownToken(std::string_view token);

}  // namespace oblast::plot
