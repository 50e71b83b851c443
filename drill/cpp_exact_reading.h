#pragma once

// A condition compiled by the C++ reading, read again in exact arithmetic: the same typed tree
// (what compiles, the conversions, integers dividing as integers, short-circuit), with every
// literal the exact decimal it is written as.

#include <optional>

#include "cpp/cpp.h"
#include "exact/evaluate.h"

namespace oblast::drill {

// Null where the condition holds an operation exact/ does not know (pow other than a square,
// floor, ceil, round, ?:, the comma, an assignment, a shift, min, max, ...): such a condition is
// judged by what the compiled program answers at the nearest doubles.
std::optional<exact::Evaluator> CppExactReading(const cpp::CompiledCondition& compiled);

}  // namespace oblast::drill
