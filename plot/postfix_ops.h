#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/extended.h"
#include "engine/real6.h"

namespace oblast::plot {

// The operators and functions of the postfix condition language, as the prepared evaluator of
// the region fill dispatches them. The arithmetic itself is the engine's (engine/arithmetic.h).

enum class BinaryOp : std::uint8_t {
  Add,
  Sub,
  Mul,
  Div,
  Less,
  Greater,
  Equal,
  And,
  Xor,
  Or,
  Not,
  Other,  // any other one-character token: pushes 2147483647
};

enum class FunctionOp : std::uint8_t { Abs, Sin, Cos, Sqr, Sqrt, Tan, Arctan };

BinaryOp BinaryOpFor(char c);
char OperatorChar(BinaryOp op);  // '\0' for Other
// The function named by an upper-cased token, if it names one.
bool FunctionOpFor(std::string_view upper, FunctionOp& op);
std::string_view FunctionName(FunctionOp op);

}  // namespace oblast::plot
