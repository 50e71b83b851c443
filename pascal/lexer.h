#pragma once

// The tokens of a Pascal text as Free Pascal 3.2 scans them, for a condition and for a whole
// program (its statements are parsed elsewhere on top of these tokens and of expr_parser.h).
//
// Tokenize(text) scans the whole text, any number of lines, and never fails: a character that
// the compiler would refuse becomes a token of kind Illegal that carries the Russian message,
// so that the parser reports it only when it gets there (the compiler's first fault is the
// first one in reading order). The scan ends after the first Illegal token, since nothing after
// it can be reported. The last token is always End.
//
// Every token has its byte range in the text and its 1-based line and column; a column counts
// characters (UTF-8 code points), not bytes. Line breaks are LF, CR LF or a lone CR.
//
// - Identifier and keyword texts are in lower case (Pascal names ignore case); `text` keeps the
//   spelling as typed.
// - Numbers: Integer (`value` holds it; `tooBig` when it does not fit 64 bits), Real (`real`
//   holds the nearest extended real; `2.` is a real, `2..` and `2.)` are an integer and what
//   follows), `$1F` hexadecimal integers.
// - String literals: `'it''s'` gives kind String with `stringValue` "it's"; one left open at the
//   end of its line is Illegal.
// - Comments `{ }`, `(* *)` and `// ...` are skipped; one left open is Illegal.
// - Symbols: + - * / = <> < > <= >= ( ) [ ] , ; : := . .. ^ @ and `(.` `.)` as [ ].

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/extended.h"
#include "pascal/pascal.h"

namespace oblast::pascal {

enum class TokenKind : std::uint8_t {
  End,
  Illegal,
  Identifier,
  Keyword,
  Integer,
  Real,
  String,
  Symbol,
};

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;       // identifiers and keywords lower case; symbols as "<=", ":=", "[", ...
  std::size_t begin = 0;  // byte range in the text
  std::size_t end = 0;
  int line = 1;
  int column = 1;
  std::uint64_t value = 0;                          // Integer
  bool tooBig = false;                              // Integer that does not fit 64 bits
  engine::Extended real = 0;                                // Real
  std::string stringValue;                          // String
  std::string message;                              // Illegal: what is wrong, in Russian
  ErrorCode problem = ErrorCode::IllegalCharacter;  // Illegal: its fault's code

  bool Is(TokenKind k, std::string_view t) const { return kind == k && text == t; }
  bool IsSymbol(std::string_view t) const { return Is(TokenKind::Symbol, t); }
  bool IsKeyword(std::string_view t) const { return Is(TokenKind::Keyword, t); }
};

std::vector<Token> Tokenize(std::string_view text);

// Line and column (1-based, columns in characters) of a byte offset in the text.
void LineColumnAt(std::string_view text, std::size_t offset, int& line, int& column);

}  // namespace oblast::pascal
