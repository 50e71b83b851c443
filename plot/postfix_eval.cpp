/*
 * Evaluates a postfix token list for given x and y, raising the engine's errors. Each token is
 * classified: numbers and variables are pushed, and operators and functions pop their operands and
 * push the result. The value stack is module-wide, reset at the start of each evaluation, so two
 * evaluations must not overlap.
 */
#include "plot/postfix_eval.h"

#include <string>

#include "engine/arithmetic.h"
#include "engine/errors.h"
#include "plot/postfix_ops.h"
#include "plot/postfix_token.h"

namespace oblast::plot {

// Slot 0 stays unused; values occupy 1..ValueCount, so ValueCount is both the count and the top
// index.
std::array<engine::Real6, kValueStackSize + 1> ValueStack;
std::int32_t ValueCount = 0;

void PushValue(engine::Real6 v) {
  // Checking before the pre-increment keeps the highest index at kValueStackSize, the array's last
  // slot.
  if (ValueCount >= kValueStackSize) throw engine::ERangeError(engine::kStackRangeText);
  ValueStack[++ValueCount] = v;
}

engine::Real6 PopValue() {
  // Too few operands raise a syntax error instead of reading slot 0.
  if (ValueCount <= 0) throw engine::ESyntError("неверное выражение");
  return ValueStack[ValueCount--];
}

engine::Real6 EvalPostfix(const engine::PostfixList& list, engine::Real6 x, engine::Real6 y) {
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
        PushValue(engine::Pi6());
        break;
      case PostfixToken::Kind::Binary: {
        // The right operand is on top, so it is popped first; for "x 2 -", l is x and r is 2.
        const engine::Real6 r = PopValue();
        const engine::Real6 l = PopValue();
        // An unknown one-character operator drops its operands and pushes 2147483647.
        const char op = OperatorChar(token.binary);
        PushValue(op != '\0' ? engine::ApplyOperator(op, l, r) : engine::Real6::FromExtended(2147483647.0));
        break;
      }
      case PostfixToken::Kind::Function: {
        const engine::Real6 v = PopValue();
        PushValue(engine::ApplyFunction(FunctionName(token.function), v));
        break;
      }
      case PostfixToken::Kind::Unknown:
        ThrowUnknownToken(list[i]);
    }
  }
  // A list that leaves more or fewer than one value, such as "1 2" with no operator, is malformed.
  if (ValueCount != 1) throw engine::ESyntError("неверное выражение");
  return ValueStack[1];
}

}  // namespace oblast::plot
