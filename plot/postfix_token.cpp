#include "plot/postfix_token.h"

#include <array>
#include <string>

#include "engine/calc_tree.h"
#include "engine/errors.h"

namespace oblast::plot {

namespace {

char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The user's texts are UTF-8 in our code, so a letter outside ASCII, such as the Cyrillic "х" typed
// for the Latin "x", takes two bytes; it is still one character of the condition and is read as
// an operator character, not as a word. A byte that starts no well-formed sequence counts alone.
bool IsOneCharacter(std::string_view t) {
  if (t.size() == 1) return true;
  if (t.size() < 2 || t.size() > 4) return false;
  const auto lead = static_cast<unsigned char>(t[0]);
  const std::size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xC2 && lead <= 0xDF ? 2
                                                            : 0;
  if (length != t.size()) return false;
  for (std::size_t i = 1; i < t.size(); ++i) {
    if ((static_cast<unsigned char>(t[i]) & 0xC0) != 0x80) return false;
  }
  return true;
}

PostfixToken ClassifyUpper(std::string_view t) {
  PostfixToken token;
  if (const auto number = engine::ParsePostfixNumber(t)) {
    token.kind = PostfixToken::Kind::Number;
    token.number = *number;
  } else if (IsOneCharacter(t)) {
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
  const std::string_view t0 = engine::TrimText(token);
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
  throw engine::ESyntError("неверное выражение '" + std::string(engine::TrimText(token)) + "'");
}

}  // namespace oblast::plot
