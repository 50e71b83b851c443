/*
 * Splits Pascal source text into tokens in one pass and maps byte offsets to line and column.
 * Tokenize builds a Scanner over the text, and Run dispatches on the current byte to one function
 * per token kind: comment, name, number, string or symbol. Each of these uses Start to note the
 * position, then Finish to advance the line and column and store the token. Rejected input becomes
 * an Illegal token carrying a fault code and an advice text, and the scan stops right after it.
 * Columns count UTF-8 code points through CharLength, the same way in the Scanner and in
 * LineColumnAt.
 */
#include "pascal/lexer.h"

#include "pascal/advice.h"

#include <array>
#include <cstdlib>
#include <string>
#include <unordered_set>

namespace oblast::pascal {

namespace {

// The reserved words of Free Pascal's default mode.
constexpr std::array<std::string_view, 50> kKeywords = {"and",
                                                        "array",
                                                        "asm",
                                                        "begin",
                                                        "case",
                                                        "const",
                                                        "constructor",
                                                        "destructor",
                                                        "div",
                                                        "do",
                                                        "downto",
                                                        "else",
                                                        "end",
                                                        "file",
                                                        "for",
                                                        "function",
                                                        "goto",
                                                        "if",
                                                        "implementation",
                                                        "in",
                                                        "inherited",
                                                        "inline",
                                                        "interface",
                                                        "label",
                                                        "mod",
                                                        "nil",
                                                        "not",
                                                        "object",
                                                        "of",
                                                        "operator",
                                                        "or",
                                                        "packed",
                                                        "procedure",
                                                        "program",
                                                        "record",
                                                        "repeat",
                                                        "set",
                                                        "shl",
                                                        "shr",
                                                        "string",
                                                        "then",
                                                        "to",
                                                        "type",
                                                        "unit",
                                                        "until",
                                                        "uses",
                                                        "var",
                                                        "while",
                                                        "with",
                                                        "xor"};

// A megabyte of names is looked up in a hash set, not against the list word by word.
bool IsKeyword(const std::string& word) {
  static const std::unordered_set<std::string_view> set(kKeywords.begin(), kKeywords.end());
  // The set is built once, on the first call. The longest reserved word, "implementation", has 14
  // letters, so any longer name is answered without hashing.
  return word.size() <= 14 && set.count(word) != 0;
}

// Only ASCII letters and the underscore count; the bytes of a Cyrillic letter fail here and end up
// refused in Symbol.
bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Length of the UTF-8 sequence that starts with this byte (1 for a stray byte).
std::size_t CharLength(std::string_view text, std::size_t i) {
  const auto b = static_cast<unsigned char>(text[i]);
  // The lead byte's high bits give the length: 110xxxxx gives 2, 1110xxxx gives 3, 11110xxx gives
  // 4. For example 0xD0 >> 5 is 6, so 2.
  std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
  // A sequence cut off by the end of the text, or one with a byte that is not 10xxxxxx, counts as
  // a single byte. Every position therefore advances by at least one, and a broken sequence costs
  // one column per byte.
  if (i + n > text.size()) return 1;
  for (std::size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
  }
  return n;
}

char32_t CodePoint(std::string_view text, std::size_t i, std::size_t n) {
  const auto b = static_cast<unsigned char>(text[i]);
  if (n == 1) return b;
  // Keeps the payload bits of the lead byte. For "Ж" (D0 96), n is 2, the mask is 0x1F, and (0x10
  // << 6) | 0x16 gives 0x416.
  char32_t c = b & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k)
    c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  return c;
}

}  // namespace

// Walks the same way the Scanner does, so its result matches the tokens' own line and column. An
// offset past the end stops at the end of the text.
void LineColumnAt(std::string_view text, std::size_t offset, int& line, int& column) {
  line = 1;
  column = 1;
  std::size_t i = 0;
  while (i < offset && i < text.size()) {
    if (text[i] == '\n' || text[i] == '\r') {
      // CR LF is one break: the CR is skipped, and the LF is consumed as the break.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      ++line;
      column = 1;
      ++i;
      continue;
    }
    i += CharLength(text, i);
    ++column;
  }
}

namespace {

// One pass over the text, a function for each kind of token; `i` is the byte position, `line`
// and `column` the place of the character there.
class Scanner {
 public:
  // The text is only viewed, so it must outlive the Scanner. Tokenize keeps it alive for the whole
  // of Run.
  explicit Scanner(std::string_view text) : text_(text) {}

  // tokens = { blank | comment | name | number | string | symbol } end
  // Nothing after the first refused character can be the first fault, so the scan stops there:
  // a megabyte of Cyrillic letters costs one message, not a million.
  std::vector<Token> Run() {
    // Every refusal path pushes its Illegal token last, so checking the back of the list is enough
    // to stop the scan.
    while (i_ < text_.size() && (tokens_.empty() || tokens_.back().kind != TokenKind::Illegal)) {
      const char c = text_[i_];
      const char next = i_ + 1 < text_.size() ? text_[i_ + 1] : '\0';
      if (c == '\n' || c == '\r') {
        NewLine();
      } else if (c == ' ' || c == '\t' || c == '\f' || c == '\v') {
        Advance(i_ + 1);
      } else if (c == '{' || (c == '(' && next == '*') || (c == '/' && next == '/')) {
        Comment();
      } else if (IsLetter(c) || (c == '&' && IsLetter(next))) {
        Name();
      } else if (IsDigit(c) || ((c == '$' || c == '%' || c == '&') && i_ + 1 < text_.size())) {
        Number();
      } else if (c == '\'' || c == '#') {
        String();
      } else {
        Symbol();
      }
    }
    // The End token starts where the scan stopped: at the end of the text, or just after the first
    // Illegal token.
    Token end = Start(TokenKind::End);
    end.end = i_;
    tokens_.push_back(std::move(end));
    // The Scanner is used once, so its list is moved out rather than copied.
    return std::move(tokens_);
  }

 private:
  // Moves over [i, to) counting characters; the range holds no line break.
  void Advance(std::size_t to) {
    while (i_ < to) {
      i_ += CharLength(text_, i_);
      ++column_;
    }
  }
  void NewLine() {
    // A CR directly followed by LF is skipped, so CR LF counts as one line, the same as in
    // LineColumnAt.
    if (text_[i_] == '\r' && i_ + 1 < text_.size() && text_[i_ + 1] == '\n') ++i_;
    ++i_;
    ++line_;
    column_ = 1;
  }
  Token Start(TokenKind kind) const {
    Token t;
    t.kind = kind;
    t.begin = i_;
    t.line = line_;
    t.column = column_;
    return t;
  }
  // Name and Symbol set their own text (lower case, or a normalized bracket); every other token
  // gets the source slice [begin, to).
  void Finish(Token& t, std::size_t to) {
    Advance(to);
    t.end = to;
    if (t.text.empty()) t.text = std::string(text_.substr(t.begin, to - t.begin));
    tokens_.push_back(std::move(t));
  }
  // Refuse keeps begin, line and column, so the fault is reported where the token started.
  void Refuse(Token& t, ErrorCode problem, std::string message) {
    t.kind = TokenKind::Illegal;
    t.problem = problem;
    t.message = std::move(message);
  }
  // IllegalHere produces a one-character Illegal token at the current position, which spans a
  // whole UTF-8 sequence.
  void IllegalHere(ErrorCode problem, std::string message) {
    Token t = Start(TokenKind::Illegal);
    Refuse(t, problem, std::move(message));
    Finish(t, i_ + CharLength(text_, i_));
  }

  // comment = "{" ... "}" | "(*" ... "*)" | "//" ... end of line
  void Comment() {
    const char c = text_[i_];
    // An empty close marks a "//" comment, which ends at the line break instead of at a closing
    // text.
    const std::string_view close = c == '{' ? "}" : c == '(' ? "*)" : "";
    // The start is taken before the opener is skipped, so an unclosed comment points at its
    // opening "{" or "(".
    Token open = Start(TokenKind::Illegal);
    Advance(i_ + (c == '{' ? 1 : 2));
    while (i_ < text_.size()) {
      if (text_[i_] == '\n' || text_[i_] == '\r') {
        // The break is left unconsumed, so Run's NewLine counts it.
        if (close.empty()) return;
        NewLine();
        continue;
      }
      if (!close.empty() && text_.substr(i_, close.size()) == close) {
        Advance(i_ + close.size());
        return;
      }
      Advance(i_ + CharLength(text_, i_));
    }
    if (close.empty()) return;
    Refuse(open, ErrorCode::UnclosedComment, AdviceText(ErrorCode::UnclosedComment, {close}));
    // The refusal covers only the first byte of the opener, even for "(*", and its line and column
    // are those of the opener.
    open.end = open.begin + 1;
    open.text = std::string(text_.substr(open.begin, 1));
    tokens_.push_back(std::move(open));
  }

  // name = ["&"] letter { letter | digit }, a keyword unless escaped by "&"
  void Name() {
    const bool escaped = text_[i_] == '&';
    Token t = Start(TokenKind::Identifier);
    std::size_t j = i_ + (escaped ? 1 : 0);
    while (j < text_.size() && (IsLetter(text_[j]) || IsDigit(text_[j]))) ++j;
    // The "&" is not part of the name's text. Only ASCII letters are lowercased, which is all a
    // name can hold.
    std::string lower(text_.substr(i_ + (escaped ? 1 : 0), j - i_ - (escaped ? 1 : 0)));
    for (char& ch : lower) {
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    }
    // An escaped keyword stays a name: "&begin" is an Identifier with text "begin".
    if (!escaped && IsKeyword(lower)) t.kind = TokenKind::Keyword;
    t.text = lower;
    Finish(t, j);
  }

  // number = digits [fraction] [exponent] | "$" hex digits | "%" binary digits | "&" octal digits
  void Number() {
    const char c = text_[i_];
    const int base = c == '$' ? 16 : c == '%' ? 2 : c == '&' ? 8 : 10;
    auto digit = [base](char d) -> int {
      const int v = IsDigit(d)               ? d - '0'
                    : (d >= 'a' && d <= 'f') ? d - 'a' + 10
                    : (d >= 'A' && d <= 'F') ? d - 'A' + 10
                                             : 99;
      return v < base ? v : -1;
    };
    std::size_t j = i_ + (base == 10 ? 0 : 1);
    // With no valid digit after the prefix, "$" or "$G" is refused as MissingHexDigits. "%2" or
    // "&9" is refused as an illegal character on the prefix itself.
    if (j >= text_.size() || digit(text_[j]) < 0) {
      if (base == 16)
        return IllegalHere(ErrorCode::MissingHexDigits, AdviceText(ErrorCode::MissingHexDigits));
      return IllegalHere(ErrorCode::IllegalCharacter,
                         CharacterAdvice(text_.substr(i_, 1), static_cast<unsigned char>(c)));
    }
    Token t = Start(TokenKind::Integer);
    for (; j < text_.size() && digit(text_[j]) >= 0; ++j) {
      const auto d = static_cast<std::uint64_t>(digit(text_[j]));
      // tooBig is set once another digit would pass 2^64−1. The value itself keeps multiplying and
      // wraps modulo 2^64.
      if (t.value > (UINT64_MAX - d) / static_cast<std::uint64_t>(base)) t.tooBig = true;
      t.value = t.value * static_cast<std::uint64_t>(base) + d;
    }
    // Only decimal numbers take a fraction or an exponent; "$1.5" ends after "$1".
    if (base == 10) j = RealPart(t, j);
    Finish(t, j);
  }

  // fraction = "." digits (not `..` nor `.)`); exponent = ("e" | "E") ["+" | "-"] digits.
  // Makes t a Real (or refuses it at its first character); gives the end of the number.
  std::size_t RealPart(Token& t, std::size_t j) {
    bool isReal = false;
    // In "2..5" and "2.)" the dot belongs to the next symbol, so 2 stays an Integer. "2." and
    // "2.e5" are reals.
    if (j < text_.size() && text_[j] == '.' &&
        !(j + 1 < text_.size() && (text_[j + 1] == '.' || text_[j + 1] == ')'))) {
      isReal = true;
      ++j;
      while (j < text_.size() && IsDigit(text_[j])) ++j;
    }
    if (j < text_.size() && (text_[j] == 'e' || text_[j] == 'E')) {
      std::size_t k = j + 1;
      if (k < text_.size() && (text_[k] == '+' || text_[k] == '-')) ++k;
      // "1e" or "1e+" without digits refuses the whole token. It ends at k, so the sign is part of
      // it.
      if (k >= text_.size() || !IsDigit(text_[k])) {
        Refuse(t, ErrorCode::MissingExponent, AdviceText(ErrorCode::MissingExponent));
        return k;
      }
      isReal = true;
      j = k;
      while (j < text_.size() && IsDigit(text_[j])) ++j;
    }
    if (isReal) {
      // The real value is parsed from the whole literal, starting at t.begin, fraction and
      // exponent included. value and tooBig keep only the integer part.
      t.kind = TokenKind::Real;
      // The nearest extended real, whatever the process locale's decimal separator.
      engine::ext::FromDecimal(text_.substr(t.begin, j - t.begin), t.real);
    }
    return j;
  }

  // string = { "'" { character | "''" } "'" | "#" digits }, on one line
  void String() {
    const char c = text_[i_];
    Token t = Start(TokenKind::String);
    std::size_t j = i_;
    bool ok = true;
    // Adjacent pieces make up one token: 'a'#13'b' gives a single String whose stringValue holds
    // three bytes.
    while (ok && j < text_.size() && (text_[j] == '\'' || text_[j] == '#')) {
      ok = text_[j] == '#' ? CharacterCode(t, j) : Quoted(t, j);
    }
    // On failure the token swallows the rest of the line, so the refusal spans it and the scan
    // stops there.
    if (!ok) {
      // Only a bare "#" with nothing collected yet is an illegal character. A failure after some
      // content, such as 'a'#, counts as an unclosed string.
      const bool code = c == '#' && t.stringValue.empty();
      Refuse(t, code ? ErrorCode::IllegalCharacter : ErrorCode::UnclosedString,
             code ? CharacterAdvice("#", '#') : AdviceText(ErrorCode::UnclosedString));
      while (j < text_.size() && text_[j] != '\n' && text_[j] != '\r') ++j;
    }
    Finish(t, j);
  }
  // "#" digits: one character by its code; false without digits.
  bool CharacterCode(Token& t, std::size_t& j) const {
    std::size_t k = j + 1;
    unsigned code = 0;
    // Stops reading digits once the code reaches 100000, which keeps it from overflowing unsigned.
    while (k < text_.size() && IsDigit(text_[k]) && code < 100000)
      code = code * 10 + static_cast<unsigned>(text_[k++] - '0');
    if (k == j + 1) return false;
    // Only the low byte is kept: #321 gives the same byte as #65.
    t.stringValue += static_cast<char>(code & 0xFF);
    j = k;
    return true;
  }
  // "'" ... "'": false when the line ends first.
  bool Quoted(Token& t, std::size_t& j) const {
    ++j;
    for (;;) {
      if (j >= text_.size() || text_[j] == '\n' || text_[j] == '\r') return false;
      if (text_[j] == '\'') {
        // A doubled quote stands for one quote inside the string and does not close it.
        if (j + 1 < text_.size() && text_[j + 1] == '\'') {
          t.stringValue += '\'';
          j += 2;
          continue;
        }
        ++j;
        return true;
      }
      t.stringValue += text_[j++];
    }
  }

  // symbol = ":=" | "<=" | ... | "+" | ..., the longest first; anything else is refused
  void Symbol() {
    // Two-character symbols come first, so ":=" is not split into ":" and "=", and "(." wins over
    // "(".
    static constexpr std::array<std::string_view, 26> kSymbols = {
        ":=", "<=", ">=", "<>", "><", "..", "**", "(.", ".)", "+", "-", "*", "/",
        "=",  "<",  ">",  "(",  ")",  "[",  "]",  ",",  ";",  ":", ".", "^", "@"};
    for (auto s : kSymbols) {
      if (text_[i_] == s[0] && text_.substr(i_, s.size()) == s) {
        Token t = Start(TokenKind::Symbol);
        // The alternative brackets "(." and ".)" get the texts "[" and "]", so the parser sees
        // only one spelling.
        t.text = s == "(." ? "[" : s == ".)" ? "]" : std::string(s);
        Finish(t, i_ + s.size());
        return;
      }
    }
    // The whole UTF-8 character is consumed and its code point is passed on, so the advice can
    // name it.
    const std::size_t n = CharLength(text_, i_);
    IllegalHere(ErrorCode::IllegalCharacter,
                CharacterAdvice(text_.substr(i_, n), CodePoint(text_, i_, n)));
  }

  std::string_view text_;
  std::vector<Token> tokens_;
  // i_ is the byte position of the next character; line_ and column_ give its 1-based place, with
  // column_ counted in code points.
  std::size_t i_ = 0;
  int line_ = 1;
  int column_ = 1;
};

}  // namespace

std::vector<Token> Tokenize(std::string_view text) {
  return Scanner(text).Run();
}

}  // namespace oblast::pascal
