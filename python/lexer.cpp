/*
 * Cuts a Python source text into Token records in one left-to-right pass by a Lexer that keeps a
 * byte cursor, the count of open brackets and the start of the last comment outside brackets. Run
 * skips blanks, comments and backslash-joined lines, then hands the next byte to the number, name,
 * string or operator reader. Each reader appends tokens through Push, which also records line,
 * column and bracket depth. A reader that meets bad input appends an Error token with its message
 * and the pass stops there; otherwise Finish closes the list with an End token.
 */
#include "python/lexer.h"

#include <array>
#include <cstdint>
#include <cstdio>

#include "python/advice.h"

namespace oblast::python {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

// One UTF-8 character at `i`: its code point and length (a broken byte is read alone).
std::pair<std::uint32_t, std::size_t> CodePoint(std::string_view s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  // The length comes from the lead byte: below 0x80 one byte, below 0xE0 two, below 0xF0 three,
  // otherwise four.
  std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  // A continuation byte (0x80 to 0xBF) in lead position has no sequence of its own, so it is taken
  // as one byte.
  if (b >= 0x80 && b < 0xC0) n = 1;
  // A sequence cut off by the end of the text is read as one byte, so the loop below never indexes
  // past the end.
  if (i + n > s.size()) n = 1;
  std::uint32_t c = n == 1 ? b : n == 2 ? (b & 0x1Fu) : n == 3 ? (b & 0x0Fu) : (b & 0x07u);
  // Each following byte adds six bits: D1 85 gives ((0xD1 & 0x1F) << 6) | (0x85 & 0x3F) = 0x445.
  for (std::size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
  return {c, n};
}

// Letters of the alphabets a student's keyboard has (Latin with accents, Greek, Cyrillic): CPython
// takes them in names, and `х` (Cyrillic) is then a name unknown at run time.
bool IsOtherLetter(std::uint32_t c) {
  // 0xD7 and 0xF7 lie inside the accented Latin range but are the multiplication and division
  // signs, not letters.
  return (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x391 && c <= 0x3C9) ||
         (c >= 0x400 && c <= 0x4FF);
}

// The operators, longest first.
constexpr std::array<std::string_view, 48> kOperators = {
    "**=", "//=", ">>=", "<<=", "...", "!=", "<>", "==", "<=", ">=", "**", "//", "<<", ">>",
    "->",  ":=",  "+=",  "-=",  "*=",  "/=", "%=", "&=", "|=", "^=", "@=", "+",  "-",  "*",
    "/",   "%",   "&",   "|",   "^",   "~",  "<",  ">",  "=",  "(",  ")",  "[",  "]",  "{",
    "}",   ",",   ":",   ".",   ";",   "@"};

// A one-use object: Run moves the token list out, so it is called once per Lexer.
class Lexer {
 public:
  explicit Lexer(std::string_view text) : s_(text) {}

  std::vector<Token> Run() {
    while (true) {
      SkipBlanks();
      if (i_ >= s_.size()) break;
      const char c = s_[i_];
      if (c == '\n' || c == '\r') {
        const std::size_t at = i_;
        // A CR LF pair counts as a single line break.
        i_ += (c == '\r' && i_ + 1 < s_.size() && s_[i_ + 1] == '\n') ? 2 : 1;
        // A break ends any comment, so the End token can only carry a comment that sits on the
        // text's last line.
        comment_ = std::string::npos;
        // Inside brackets a break is not a statement end; a break at the start or right after
        // another Newline adds nothing, so blank lines yield no tokens.
        if (depth_ == 0 && !out_.empty() && out_.back().kind != TokenKind::Newline) {
          Push(TokenKind::Newline, at, at + 1);
        }
        continue;
      }
      // `.5` starts a number; a `.` with no digit after it goes to Operator.
      if (IsDigit(c) || (c == '.' && i_ + 1 < s_.size() && IsDigit(s_[i_ + 1]))) {
        Number();
      } else if (IsAsciiLetter(c) || static_cast<unsigned char>(c) >= 0x80) {
        // Every non-ASCII byte goes to Name, which reports it as an invalid character when it is
        // not a letter.
        if (!Name()) return Finish();
      } else if (c == '\'' || c == '"') {
        if (!String()) return Finish();
      } else {
        if (!Operator()) return Finish();
      }
      // Number reports its faults through Fault without returning false, so the last token is
      // checked here.
      if (!out_.empty() && out_.back().kind == TokenKind::Error) return Finish();
    }
    return Finish();
  }

 private:
  std::vector<Token> Finish() {
    // No End token follows an Error, so a fault is always the last token.
    if (out_.empty() || out_.back().kind != TokenKind::Error) {
      Push(TokenKind::End, s_.size(), s_.size()).comment = comment_;
    }
    return std::move(out_);
  }

  void SkipBlanks() {
    while (i_ < s_.size()) {
      const char c = s_[i_];
      if (c == ' ' || c == '\t' || c == '\f') {
        ++i_;
      } else if (c == '#') {
        // A comment inside brackets is not recorded, since the line does not end there.
        comment_ = depth_ == 0 ? i_ : std::string::npos;
        while (i_ < s_.size() && s_[i_] != '\n' && s_[i_] != '\r') ++i_;
      } else if (c == '\\' && i_ + 1 < s_.size() && (s_[i_ + 1] == '\n' || s_[i_ + 1] == '\r')) {
        // A backslash just before a line break joins the two lines: both characters are skipped
        // and no Newline is made.
        i_ += 2;
        if (i_ < s_.size() && s_[i_ - 1] == '\r' && s_[i_] == '\n') ++i_;
      } else {
        break;
      }
    }
  }

  // Line and column are computed by scanning from the start of the text, so each Push costs time
  // proportional to its offset.
  Token& Push(TokenKind kind, std::size_t begin, std::size_t end) {
    Token t;
    t.kind = kind;
    t.begin = begin;
    t.end = end;
    t.text = std::string(s_.substr(begin, end - begin));
    t.line = LineOf(s_, begin);
    t.column = ColumnOf(s_, begin);
    t.depth = depth_;
    out_.push_back(std::move(t));
    return out_.back();
  }

  // The Error token has an empty range at the fault's position; its message goes in `fault`.
  void Fault(std::size_t at, std::string message) {
    Token& t = Push(TokenKind::Error, at, at);
    t.fault = std::move(message);
  }

  // digits with single underscores between them; false at a misplaced underscore
  bool Digits(bool (*digit)(char)) {
    while (i_ < s_.size()) {
      if (digit(s_[i_])) {
        ++i_;
      } else if (s_[i_] == '_' && i_ + 1 < s_.size() && digit(s_[i_ + 1])) {
        ++i_;
      } else if (s_[i_] == '_') {
        return false;
      } else {
        break;
      }
    }
    return true;
  }

  // A letter right after a number: `2x`; the keywords CPython still accepts there (`1and x`).
  bool LetterFollows() const {
    if (i_ >= s_.size()) return false;
    const char c = s_[i_];
    // Any non-ASCII byte counts as a letter here; digits and ASCII punctuation do not.
    if (!IsAsciiLetter(c) && static_cast<unsigned char>(c) < 0x80) return false;
    for (std::string_view kw : {"and", "or", "in", "is", "not", "if", "else", "for"}) {
      // The keyword is matched only as a prefix of what follows, as in `1if x else y`.
      if (s_.substr(i_, kw.size()) == kw) return false;
    }
    return true;
  }

  void Number() {
    const std::size_t begin = i_;
    const std::size_t start = i_;
    auto dec = [](char c) { return IsDigit(c); };
    if (s_[i_] == '0' && i_ + 1 < s_.size() && std::string_view("xXoObB").find(s_[i_ + 1]) != std::string_view::npos) {
      // Setting bit 0x20 lowercases the base letter, so `0X` and `0x` both give 'x'.
      const char base = static_cast<char>(s_[i_ + 1] | 0x20);
      i_ += 2;
      // One underscore is allowed right after the prefix, as in `0x_ff`.
      if (i_ < s_.size() && s_[i_] == '_') ++i_;
      // The unary plus turns each captureless lambda into the plain function pointer Digits takes.
      bool (*digit)(char) = base == 'x'   ? +[](char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
                            : base == 'o' ? +[](char c) { return c >= '0' && c <= '7'; }
                                          : +[](char c) { return c == '0' || c == '1'; };
      const std::size_t digitsAt = i_;
      const bool ok = Digits(digit);
      const char* name = base == 'x' ? "шестнадцатеричное" : base == 'o' ? "восьмеричное" : "двоичное";
      // Faults: a misplaced underscore, no digits at all (`0x`), a letter after the digits, or a
      // decimal digit the base refuses (`0b12` stops at `2`).
      if (!ok || i_ == digitsAt || LetterFollows() || (i_ < s_.size() && IsDigit(s_[i_]))) {
        // With no digits the fault points at the base letter; otherwise at the byte where reading
        // stopped, which the quoted slice includes.
        Fault(i_ == digitsAt ? start + 1 : i_, BadNumberMessage(s_.substr(start, i_ - start + 1), name));
        return;
      }
      Push(TokenKind::Int, begin, i_);
      return;
    }
    bool isFloat = false;
    // A number starting with `.` has no integer part to read.
    if (s_[i_] != '.') {
      if (!Digits(dec)) {
        Fault(i_, BadNumberMessage(s_.substr(start, i_ - start), "десятичное"));
        return;
      }
    }
    // The end of the integer part, kept for the leading-zeros check.
    const std::size_t intEnd = i_;
    if (i_ < s_.size() && s_[i_] == '.') {
      isFloat = true;
      ++i_;
      // `1.` is a float with no fraction digits; Digits runs only when a digit follows the point.
      if (i_ < s_.size() && IsDigit(s_[i_]) && !Digits(dec)) {
        Fault(i_, BadNumberMessage(s_.substr(start, i_ - start), "десятичное"));
        return;
      }
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      std::size_t j = i_ + 1;
      if (j < s_.size() && (s_[j] == '+' || s_[j] == '-')) ++j;
      // The exponent must have a digit, after an optional sign; `1e` and `1e+` are faults pointing
      // at the number's start.
      if (j < s_.size() && IsDigit(s_[j])) {
        isFloat = true;
        i_ = j;
        if (!Digits(dec)) {
          Fault(i_, BadNumberMessage(s_.substr(start, i_ - start), "десятичное"));
          return;
        }
      } else {
        Fault(start, BadNumberMessage(s_.substr(start, i_ - start + 1), "десятичное"));
        return;
      }
    }
    TokenKind kind = isFloat ? TokenKind::Float : TokenKind::Int;
    // `j` or `J` makes an int or a float imaginary: `3j`, `1.5e2J`.
    if (i_ < s_.size() && (s_[i_] == 'j' || s_[i_] == 'J')) {
      ++i_;
      kind = TokenKind::Imaginary;
    }
    // `2x` becomes the missing-multiplication fault, pointing at the number.
    if (LetterFollows()) {
      Fault(start, MissingMultiplyMessage(s_.substr(start, i_ - start)));
      return;
    }
    // Decimal ints may not start with 0 unless every digit is 0: `00` and `0_0` pass, `012` is a
    // fault; floats such as `012.5` are not checked.
    if (kind == TokenKind::Int && s_[start] == '0' && intEnd - start > 1) {
      for (std::size_t k = start; k < intEnd; ++k) {
        if (s_[k] != '0' && s_[k] != '_') {
          Fault(start, LeadingZerosMessage(s_.substr(start, intEnd - start)));
          return;
        }
      }
    }
    Push(kind, begin, i_);
  }

  // Takes ASCII letters, digits, underscores and the letters IsOtherLetter accepts; any other
  // non-ASCII character ends the name.
  bool Name() {
    const std::size_t begin = i_;
    while (i_ < s_.size()) {
      const char c = s_[i_];
      if (IsAsciiLetter(c) || IsDigit(c)) {
        ++i_;
        continue;
      }
      if (static_cast<unsigned char>(c) < 0x80) break;
      const auto [cp, n] = CodePoint(s_, i_);
      if (!IsOtherLetter(cp)) break;
      i_ += n;
    }
    // Nothing was taken when the first character is non-ASCII and not a letter; the fault names it
    // with its code point.
    if (i_ == begin) {
      const auto [cp, n] = CodePoint(s_, i_);
      Fault(i_, InvalidCharacterMessage(s_.substr(i_, n), cp));
      return false;
    }
    Push(TokenKind::Name, begin, i_);
    return true;
  }

  // The token's text becomes the decoded value: `\n` and `\t` are translated, any other escaped
  // character is kept without its backslash.
  bool String() {
    const std::size_t begin = i_;
    const char quote = s_[i_];
    const bool triple = s_.substr(i_, 3) == std::string(3, quote);
    i_ += triple ? 3 : 1;
    std::string value;
    while (true) {
      // A single-quoted string may not cross a line break; reaching the end of the text leaves any
      // string unclosed.
      if (i_ >= s_.size() || (!triple && (s_[i_] == '\n' || s_[i_] == '\r'))) {
        Fault(begin, UnclosedStringMessage());
        return false;
      }
      // A backslash that is the text's last byte is not an escape; it is taken as is and the next
      // pass reports the string unclosed.
      if (s_[i_] == '\\' && i_ + 1 < s_.size()) {
        const char e = s_[i_ + 1];
        value += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        i_ += 2;
        continue;
      }
      if (triple ? s_.substr(i_, 3) == std::string(3, quote) : s_[i_] == quote) {
        i_ += triple ? 3 : 1;
        break;
      }
      value += s_[i_++];
    }
    Token& t = Push(TokenKind::String, begin, i_);
    // `text` holds the value while begin and end still span the quotes.
    t.text = std::move(value);
    return true;
  }

  // kOperators lists longer operators first, so `**=` is never cut into `**` and `=`.
  bool Operator() {
    for (std::string_view op : kOperators) {
      if (s_.substr(i_, op.size()) == op) {
        const std::size_t begin = i_;
        i_ += op.size();
        // The count is raised before Push, so an opening bracket carries the depth inside it: `(`
        // at top level gets 1, its `)` gets 0.
        if (op == "(" || op == "[" || op == "{") ++depth_;
        Token& t = Push(TokenKind::Op, begin, i_);
        if (op == ")" || op == "]" || op == "}") {
          // A closer with no open bracket turns the pushed token into an Error.
          if (depth_ == 0) {
            t.kind = TokenKind::Error;
            t.fault = UnmatchedBracketMessage(op);
            return false;
          }
          --depth_;
          t.depth = depth_;
        }
        return true;
      }
    }
    const auto [cp, n] = CodePoint(s_, i_);
    if (cp < 0x80) {
      // `!`, `$`, `?`, a backquote: tokens of their own that no rule takes
      Push(TokenKind::Op, i_, i_ + 1);
      ++i_;
      return true;
    }
    Fault(i_, InvalidCharacterMessage(s_.substr(i_, n), cp));
    return false;
  }

  // A view only: the text must outlive the Lexer.
  std::string_view s_;
  std::size_t i_ = 0;
  // Open brackets at the cursor; Newlines are made only at zero.
  int depth_ = 0;
  // Offset of the current comment outside brackets, npos when there is none.
  std::size_t comment_ = std::string::npos;
  std::vector<Token> out_;
};

}  // namespace

int LineOf(std::string_view text, std::size_t offset) {
  int line = 1;
  for (std::size_t k = 0; k < offset && k < text.size(); ++k) {
    if (text[k] == '\n' || (text[k] == '\r' && (k + 1 >= text.size() || text[k + 1] != '\n'))) ++line;
  }
  return line;
}

// Walks back to the line start, then counts UTF-8 lead bytes: in "хy" (two bytes, then y) the y at
// offset 2 is column 2; a tab counts as one.
int ColumnOf(std::string_view text, std::size_t offset) {
  std::size_t start = offset;
  while (start > 0 && text[start - 1] != '\n' && text[start - 1] != '\r') --start;
  int column = 1;
  for (std::size_t k = start; k < offset && k < text.size(); ++k) {
    if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80) ++column;
  }
  return column;
}

std::vector<Token> Tokenize(std::string_view text) {
  return Lexer(text).Run();
}

}  // namespace oblast::python
