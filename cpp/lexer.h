#pragma once

// The tokens of a C++ condition or program as g++ scans them (private to cpp/). Never fails: a
// character or a literal g++ would refuse becomes a token of kind Illegal with its fault's code,
// reported only when the parser reaches it. The last token is always End.
//
// - Names: ASCII letters, digits, `_` and the extended characters C++11 allows in names (so a
//   Russian `х` is a name, which is then not declared). The alternative tokens `and`, `or`,
//   `not`, `xor`, `bitand`, `bitor`, `compl`, `not_eq`, `and_eq`, `or_eq`, `xor_eq` become the
//   symbols they stand for (`text` holds the symbol, `spelling` the word).
// - Numbers: integer literals (decimal, 0x hexadecimal, 0b binary, leading-0 octal; suffixes
//   l, ll) are Integer; `1.5`, `.5`, `2.`, `1e3`, `0x1p3` are Floating (suffix f: the float
//   nearest). A pp-number with another tail (`2x`, `1e`) is Illegal.
// - Comments `//` and `/* */` are skipped; strings and characters are String tokens.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cpp/cpp.h"

namespace oblast::cpp {

enum class TokenKind : std::uint8_t { End, Illegal, Name, Integer, Floating, String, Symbol };

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;  // a name, or a symbol ("<=", "&&", ...)
  std::size_t begin = 0, end = 0;
  std::uint64_t value = 0;  // Integer
  bool isLong = false;      // Integer: suffix l or ll, or too big for int
  bool tooBig = false;      // Integer beyond 64 bits
  double real = 0;          // Floating
  ErrorCode problem = ErrorCode::IllegalCharacter;  // Illegal

  bool Is(std::string_view symbol) const { return kind == TokenKind::Symbol && text == symbol; }
};

std::vector<Token> Tokenize(std::string_view text);

// Line and column (1-based, columns in characters) of a byte offset in the text.
void LineColumnAt(std::string_view text, std::size_t offset, int& line, int& column);

}  // namespace oblast::cpp
