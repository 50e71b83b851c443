#pragma once

#include <cstdint>
#include <string_view>

#include "engine/real6.h"

namespace oblast {

// The operators and functions of the postfix condition language, shared by the plain evaluator
// and the prepared one of the region fill, so that both compute every value the same way.

enum class BinaryOp : std::uint8_t {
  Add, Sub, Mul, Div, Less, Greater, Equal, And, Xor, Or, Not,
  Other,  // any other one-character token: pushes 2147483647
};

enum class FunctionOp : std::uint8_t { Abs, Sin, Cos, Sqr, Sqrt, Tan, Arctan };

// What went wrong in one step, before the result is rounded to a 6-byte real.
enum class StepFault : std::uint8_t { None, Domain, ZeroDivide, InvalidOp };

BinaryOp BinaryOpFor(char c);
// The function named by an upper-cased token, if it names one.
bool FunctionOpFor(std::string_view upper, FunctionOp& op);

// One step in extended precision. On a fault the result is meaningless.
long double ApplyBinary(BinaryOp op, long double l, long double r, StepFault& fault);
long double ApplyFunction(FunctionOp op, long double v, StepFault& fault);

// Throws the error that a step fault stands for (EOOError, EZeroDivideError, EInvalidOpError).
[[noreturn]] void ThrowStepFault(StepFault fault);

// The non-throwing twin of Real6::FromExtended for the hot loop: false where FromExtended would
// raise the overflow error; otherwise the same value.
bool TryRoundReal6(long double v, double& out);

}  // namespace oblast
