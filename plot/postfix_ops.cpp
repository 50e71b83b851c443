/*
 * Translates the operator characters and function names of the postfix language to and from
 * BinaryOp and FunctionOp, using each enumerator's value as its index in a fixed table, so each
 * table must keep its enumeration's order.
 */
#include "plot/postfix_ops.h"

namespace oblast::plot {

namespace {
// The operator characters in the order of BinaryOp, one a value.
constexpr std::string_view kOperatorChars = "+-*/<>=&^|!";
constexpr std::string_view kFunctionNames[] = {"ABS", "SIN", "COS", "SQR", "SQRT", "TAN", "ARCTAN"};
}  // namespace

BinaryOp BinaryOpFor(char c) {
  const std::size_t at = kOperatorChars.find(c);
  // A character outside the table, a letter for instance, maps to Other.
  return at == std::string_view::npos ? BinaryOp::Other : static_cast<BinaryOp>(at);
}

char OperatorChar(BinaryOp op) {
  return op == BinaryOp::Other ? '\0' : kOperatorChars[static_cast<std::size_t>(op)];
}

bool FunctionOpFor(std::string_view upper, FunctionOp& op) {
  for (int i = 0; i < 7; ++i) {
    if (upper == kFunctionNames[i]) {
      op = static_cast<FunctionOp>(i);
      return true;
    }
  }
  return false;
}

std::string_view FunctionName(FunctionOp op) {
  return kFunctionNames[static_cast<int>(op)];
}

}  // namespace oblast::plot
