#include "plot/postfix_ops.h"

namespace oblast {

BinaryOp BinaryOpFor(char c) {
  switch (c) {
    case '+':
      return BinaryOp::Add;
    case '-':
      return BinaryOp::Sub;
    case '*':
      return BinaryOp::Mul;
    case '/':
      return BinaryOp::Div;
    case '<':
      return BinaryOp::Less;
    case '>':
      return BinaryOp::Greater;
    case '=':
      return BinaryOp::Equal;
    case '&':
      return BinaryOp::And;
    case '^':
      return BinaryOp::Xor;
    case '|':
      return BinaryOp::Or;
    case '!':
      return BinaryOp::Not;
    default:
      return BinaryOp::Other;
  }
}

char OperatorChar(BinaryOp op) {
  static constexpr char kChars[] = "+-*/<>=&^|!";
  return op == BinaryOp::Other ? '\0' : kChars[static_cast<int>(op)];
}

namespace {
constexpr std::string_view kFunctionNames[] = {"ABS", "SIN", "COS", "SQR", "SQRT", "TAN", "ARCTAN"};
}  // namespace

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

}  // namespace oblast
