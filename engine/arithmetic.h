#pragma once

#include <string_view>

#include "engine/real6.h"

namespace oblast::engine {

// The tolerance of "=": |l - r| < 1e-6 (rounded to extended precision).
inline constexpr Extended kEqualTolerance = ext::FromBits(0x3feb, 0x8637bd05af6c69b6);

// The operators and functions of the expression language, shared by the tree evaluator and the
// postfix evaluator so that both give the same values and the same errors. Every result is
// formed in extended precision and rounded once to the 6-byte real.

// One of the eleven operator characters: + - * / < > = & ^ | !
bool IsOperatorChar(char c);
// l op r for one of the eleven operator characters; "!" uses only r. A zero divisor raises
// EZeroDivideError (0/0: EInvalidOpError).
Real6 ApplyOperator(char op, Real6 l, Real6 r);

// One of SIN COS SQRT SQR ABS TAN ARCTAN, exactly in capitals.
bool IsFunctionName(std::string_view name);
// The named function of v. SQRT of a negative value raises EOOError; TAN of a magnitude of 2^63
// or more raises EInvalidOpError, where SIN and COS give 0.
Real6 ApplyFunction(std::string_view name, Real6 v);

}  // namespace oblast::engine
