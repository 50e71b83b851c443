#include "plot/postfix_eval.h"

#include <string>

#include "engine/errors.h"
#include "plot/postfix_ops.h"
#include "plot/postfix_token.h"

namespace oblast {

std::array<Real6, kValueStackSize + 1> ValueStack;
std::int32_t ValueCount = 0;

void PushValue(Real6 v) {
  if (ValueCount >= kValueStackSize) throw ERangeError("value stack overflow");
  ValueStack[++ValueCount] = v;
}

Real6 PopValue() {
  if (ValueCount <= 0) throw ESyntError("неверное выражение");
  return ValueStack[ValueCount--];
}

namespace {

void PushResult(long double value, StepFault fault) {
  if (fault != StepFault::None) ThrowStepFault(fault);
  PushValue(Real6::FromExtended(value));
}

}  // namespace

Real6 EvalPostfix(const PostfixList& list, Real6 x, Real6 y) {
  ValueCount = 0;
  const std::size_t count = list.size();
  for (std::size_t i = 0; i < count; ++i) {
    const PostfixToken token = ClassifyToken(list[i]);
    StepFault fault = StepFault::None;
    switch (token.kind) {
      case PostfixToken::Kind::Number: PushValue(token.number); break;
      case PostfixToken::Kind::X: PushValue(x); break;
      case PostfixToken::Kind::Y: PushValue(y); break;
      case PostfixToken::Kind::Pi: PushValue(Pi6()); break;
      case PostfixToken::Kind::Binary: {
        const Real6 r = PopValue();
        const Real6 l = PopValue();
        const long double v = ApplyBinary(token.binary, l.Ext(), r.Ext(), fault);
        PushResult(v, fault);
        break;
      }
      case PostfixToken::Kind::Function: {
        const Real6 v = PopValue();
        PushResult(ApplyFunction(token.function, v.Ext(), fault), fault);
        break;
      }
      case PostfixToken::Kind::Unknown: ThrowUnknownToken(list[i]);
    }
  }
  if (ValueCount != 1) throw ESyntError("неверное выражение");
  return ValueStack[1];
}

}  // namespace oblast
