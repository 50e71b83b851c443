#include "plot/postfix_eval.h"

#include <string>

#include "engine/arithmetic.h"
#include "engine/errors.h"
#include "plot/postfix_ops.h"
#include "plot/postfix_token.h"

namespace oblast {

std::array<Real6, kValueStackSize + 1> ValueStack;
std::int32_t ValueCount = 0;

void PushValue(Real6 v) {
  if (ValueCount >= kValueStackSize) throw ERangeError(kStackRangeText);
  ValueStack[++ValueCount] = v;
}

Real6 PopValue() {
  if (ValueCount <= 0) throw ESyntError("неверное выражение");
  return ValueStack[ValueCount--];
}

Real6 EvalPostfix(const PostfixList& list, Real6 x, Real6 y) {
  ValueCount = 0;
  const std::size_t count = list.size();
  for (std::size_t i = 0; i < count; ++i) {
    const PostfixToken token = ClassifyToken(list[i]);
    switch (token.kind) {
      case PostfixToken::Kind::Number:
        PushValue(token.number);
        break;
      case PostfixToken::Kind::X:
        PushValue(x);
        break;
      case PostfixToken::Kind::Y:
        PushValue(y);
        break;
      case PostfixToken::Kind::Pi:
        PushValue(Pi6());
        break;
      case PostfixToken::Kind::Binary: {
        const Real6 r = PopValue();
        const Real6 l = PopValue();
        // An unknown one-character operator drops its operands and pushes 2147483647.
        const char op = OperatorChar(token.binary);
        PushValue(op != '\0' ? ApplyOperator(op, l, r) : Real6::FromExtended(2147483647.0));
        break;
      }
      case PostfixToken::Kind::Function: {
        const Real6 v = PopValue();
        PushValue(ApplyFunction(FunctionName(token.function), v));
        break;
      }
      case PostfixToken::Kind::Unknown:
        ThrowUnknownToken(list[i]);
    }
  }
  if (ValueCount != 1) throw ESyntError("неверное выражение");
  return ValueStack[1];
}

}  // namespace oblast
