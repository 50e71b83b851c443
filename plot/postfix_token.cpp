#include "plot/postfix_token.h"

#include <array>
#include <string>

#include "engine/calc_tree.h"
#include "engine/errors.h"

namespace oblast {

namespace {

char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

PostfixToken ClassifyUpper(std::string_view t) {
  PostfixToken token;
  if (const auto number = ParsePostfixNumber(t)) {
    token.kind = PostfixToken::Kind::Number;
    token.number = *number;
  } else if (t.size() == 1) {
    if (t[0] == 'X') {
      token.kind = PostfixToken::Kind::X;
    } else if (t[0] == 'Y') {
      token.kind = PostfixToken::Kind::Y;
    } else {
      token.kind = PostfixToken::Kind::Binary;
      token.binary = BinaryOpFor(t[0]);
    }
  } else if (t == "PI") {
    token.kind = PostfixToken::Kind::Pi;
  } else if (FunctionOpFor(t, token.function)) {
    token.kind = PostfixToken::Kind::Function;
  }
  return token;
}

}  // namespace

PostfixToken ClassifyToken(std::string_view token) {
  const std::string_view t0 = TrimText(token);
  // The evaluator runs once per pixel, so ordinary tokens are upper-cased on the stack.
  std::array<char, 32> buffer;
  if (t0.size() <= buffer.size()) {
    for (std::size_t i = 0; i < t0.size(); ++i) buffer[i] = UpperAscii(t0[i]);
    return ClassifyUpper(std::string_view(buffer.data(), t0.size()));
  }
  std::string upper(t0);
  for (char& c : upper) c = UpperAscii(c);
  return ClassifyUpper(upper);
}

void ThrowUnknownToken(std::string_view token) {
  throw ESyntError("неверное выражение '" + std::string(TrimText(token)) + "'");
}

}  // namespace oblast
