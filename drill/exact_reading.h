#pragma once

// A condition or function line compiled by the Pascal reading, read again in exact arithmetic:
// the same tree (what compiles, precedence, the order of evaluation, short-circuit), with every
// number the exact decimal it is written as.

#include "exact/evaluate.h"
#include "pascal/pascal.h"

namespace oblast::drill {

// Pascal's run-time error for an undefined operation met in exact arithmetic.
pascal::RuntimeError RuntimeErrorOf(exact::Fault fault);

exact::Evaluator ExactReading(const pascal::CompiledExpression& compiled);

// The answer of an exact reading as the compiled program's answer is written.
pascal::Answer AnswerOf(const exact::Result& result);

}  // namespace oblast::drill
