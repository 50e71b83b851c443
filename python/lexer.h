#pragma once

// The tokens of a Python text as CPython's tokenizer cuts them: names (Latin and other letters),
// numbers (integers in four bases, floats, imaginary numbers, underscores between digits),
// strings, operators, the line breaks outside brackets. A text the tokenizer refuses becomes an
// Error token carrying its fault, reported when the parser reaches it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace oblast::python {

enum class TokenKind : unsigned char { Name, Int, Float, Imaginary, String, Op, Newline, End, Error };

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;       // as written (a String: its value)
  std::size_t begin = 0;  // byte range in the source
  std::size_t end = 0;
  int line = 1;    // 1-based
  int column = 1;  // 1-based, in characters
  int depth = 0;   // brackets open before it
  std::string fault;  // Error: the advice, Russian
  // End: where a comment outside brackets begins on the text's last line (it hides what a line
  // would add after the text: the `:` of an `if`); npos where there is none
  std::size_t comment = std::string::npos;
};

// Every token of `text`, ending with an End token. Indentation is the program parser's: each
// Newline token's successor carries the column where its line's text starts.
std::vector<Token> Tokenize(std::string_view text);

// The column (1-based, in characters) of byte `offset` in its line, and the line.
int ColumnOf(std::string_view text, std::size_t offset);
int LineOf(std::string_view text, std::size_t offset);

}  // namespace oblast::python
