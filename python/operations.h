#pragma once

// CPython's operators and functions on values (operations.cpp, functions.cpp).

#include <optional>
#include <span>
#include <string_view>

#include "python/syntax.h"
#include "python/value.h"

namespace oblast::python {

// The TypeError that the operands' kinds alone decide, before any value is looked at (a float
// in `^`, a complex in `<`, a string in `-`); the operations below raise it first. Nothing for
// operands the operation takes: then only their values can make it raise. The ...Refused forms
// say only whether, for callers that need no message.
bool OperandKindRefused(NodeOp op, const Value& a, const Value& b);
bool UnaryKindRefused(NodeOp op, const Value& a);
bool CompareKindRefused(CmpOp op, const Value& a, const Value& b);
std::optional<Raised> OperandKindError(NodeOp op, const Value& a, const Value& b, std::string_view text);
std::optional<Raised> UnaryKindError(NodeOp op, const Value& a, std::string_view text);
std::optional<Raised> CompareKindError(CmpOp op, const Value& a, const Value& b,
                                       std::string_view leftText, std::string_view rightText);

// `a OP b` for the binary operators (Add ... ShiftRight); `text` is the operation's own text.
Value Arithmetic(NodeOp op, const Value& a, const Value& b, std::string_view text);
// `-a`, `+a`, `~a`.
Value UnaryOp(NodeOp op, const Value& a, std::string_view text);
// One comparison of a chain; the texts name the operands in a TypeError's advice.
bool Compare(CmpOp op, const Value& a, const Value& b, std::string_view leftText,
             std::string_view rightText);
// A whole number as an int, beyond 64 bits as the float that holds it.
Value IntOrFloat(double d);

// What a bare name means after `from math import *`, or what math.NAME is; None when unknown.
std::optional<Value> BareName(std::string_view name);
std::optional<Value> MathName(std::string_view name);
// A call of a math function of one argument (sqrt, sin, exp, ...) with its raise as a state:
// its value, or an empty one with `raised` set; nothing when `function` is not one of them.
std::optional<Value> CallMathOne(const Value& function, std::span<const Value> args, std::string_view text,
                                 std::optional<Raised>& raised);
// A call of a builtin or math function.
Value CallFunction(const Value& function, std::span<const Value> args, std::string_view text);

}  // namespace oblast::python
