/*
 * Turns source text into tokens and maps byte offsets to line and column. Tokenize walks the text
 * once, skipping whitespace and comments. It hands each token start to a reader chosen by its
 * first character: Number for pp-numbers, a name scan that decodes UTF-8 with DecodeAt and checks
 * AllowedInName, a quoted-literal scan, or a longest-match symbol scan. Words found by Alternative
 * come out as symbols. The returned list always ends with an empty token, placed after the last
 * token or after the first illegal one, where scanning stops.
 */
#include "cpp/lexer.h"

#include <array>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <string>

namespace oblast::cpp {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One UTF-8 code point at `at`; its length in `size` (1 for a broken byte).
char32_t DecodeAt(std::string_view s, std::size_t at, std::size_t& size) {
  const auto b = static_cast<unsigned char>(s[at]);
  size = 1;
  if (b < 0x80) return b;
  // The lead byte sets how many continuation bytes follow: 0xC0 and up one, 0xE0 and up two, 0xF0
  // and up three. A stray continuation byte (0x80 to 0xBF) gets none and is reported as U+FFFD
  // with size 1.
  const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  if (extra == 0 || at + static_cast<std::size_t>(extra) >= s.size()) return 0xFFFD;
  // Keeps the lead byte's payload bits (mask 0x1F, 0x0F or 0x07 for one, two or three extra
  // bytes); each continuation byte then adds six low bits.
  char32_t c = b & (0x3F >> extra);
  for (std::size_t k = 1; k <= static_cast<std::size_t>(extra); ++k) {
    c = (c << 6) | (static_cast<unsigned char>(s[at + k]) & 0x3F);
  }
  size = static_cast<std::size_t>(extra) + 1;
  return c;
}

// The extended characters C++11 allows in a name (its annex E.1, less E.2 at a name's start).
bool AllowedInName(char32_t c) {
  static constexpr std::array<std::array<char32_t, 2>, 27> kRanges{{
      {0xA8, 0xA8},       {0xAA, 0xAA},       {0xAD, 0xAD},       {0xAF, 0xAF},
      {0xB2, 0xB5},       {0xB7, 0xBA},       {0xBC, 0xBE},       {0xC0, 0xD6},
      {0xD8, 0xF6},       {0xF8, 0xFF},       {0x100, 0x167F},    {0x1681, 0x180D},
      {0x180F, 0x1FFF},   {0x200B, 0x200D},   {0x202A, 0x202E},   {0x203F, 0x2040},
      {0x2054, 0x2054},   {0x2060, 0x206F},   {0x2070, 0x218F},   {0x2460, 0x24FF},
      {0x2776, 0x2793},   {0x2C00, 0x2DFF},   {0x2E80, 0x2FFF},   {0x3004, 0x3007},
      {0x3021, 0x302F},   {0x3031, 0xD7FF},   {0xF900, 0xEFFFD},
  }};
  // A listed code point is still refused in 0xD800 to 0xF8FF or 0xFDD0 to 0xFDEF, so the broad
  // last range leaves out the second span.
  for (const auto& r : kRanges)
    if (c >= r[0] && c <= r[1]) return !(c >= 0xD800 && c <= 0xF8FF) && !(c >= 0xFDD0 && c <= 0xFDEF);
  return false;
}

// The alternative tokens and the symbols they stand for.
std::string_view Alternative(std::string_view word) {
  static constexpr std::array<std::array<std::string_view, 2>, 11> kWords{{
      {"and", "&&"}, {"or", "||"}, {"not", "!"}, {"xor", "^"}, {"bitand", "&"}, {"bitor", "|"},
      {"compl", "~"}, {"not_eq", "!="}, {"and_eq", "&="}, {"or_eq", "|="}, {"xor_eq", "^="},
  }};
  // Only a whole-word match counts; an empty result means the word stays an ordinary name.
  for (const auto& w : kWords)
    if (w[0] == word) return w[1];
  return {};
}

// Locale-proof: strtod reads the C locale's point.
double ReadDouble(const std::string& digits) {
  std::string s = digits;
  const char* point = std::localeconv()->decimal_point;
  // Where the current locale's point is not '.', each '.' is swapped for it before strtod, so with
  // ',' as the point "1.5" is read as "1,5", that is 1.5.
  if (point[0] != '.' && point[0] != '\0')
    for (char& c : s)
      if (c == '.') c = point[0];
  return std::strtod(s.c_str(), nullptr);
}

// A pp-number (digits, letters, `.`, `'` and an exponent's sign), read as g++ reads it.
Token Number(std::string_view text, std::size_t begin) {
  std::size_t at = begin;
  while (at < text.size()) {
    const char c = text[at];
    if (IsDigit(c) || IsAsciiLetter(c) || c == '.') {
      ++at;
    } else if ((c == '+' || c == '-') && at > begin &&
               (text[at - 1] == 'e' || text[at - 1] == 'E' || text[at - 1] == 'p' ||
                text[at - 1] == 'P')) {
      // A sign joins the number only right after e, E, p or P, so 1e+5 is one token, and so is
      // 0x1e+5, which the integer reading below rejects for its suffix +5.
      ++at;
    } else if (c == '\'' && at + 1 < text.size() &&
               (IsDigit(text[at + 1]) || IsAsciiLetter(text[at + 1]))) {
      // A digit separator counts only before a digit or letter, and it is dropped from the
      // spelling s below.
      ++at;
    } else {
      break;
    }
  }
  Token t;
  t.begin = begin;
  t.end = at;
  std::string s;
  for (std::size_t k = begin; k < at; ++k)
    if (text[k] != '\'') s += text[k];
  t.kind = TokenKind::Illegal;
  t.problem = ErrorCode::BadNumber;
  // Or-ing 0x20 lowers ASCII letters and leaves digits, '.', '+' and '-' unchanged.
  auto lower = [](char c) { return static_cast<char>(c | 0x20); };
  const bool hex = s.size() > 1 && s[0] == '0' && lower(s[1]) == 'x';
  const bool binary = s.size() > 1 && s[0] == '0' && lower(s[1]) == 'b';
  // Floating: a point or an exponent (p for hexadecimal).
  bool floating = s.find('.') != std::string::npos;
  if (!binary) {
    // In hexadecimal e is a digit, so only p marks a floating value there; a binary literal is
    // never floating through an exponent.
    for (std::size_t k = hex ? 2 : 0; k < s.size(); ++k)
      if (lower(s[k]) == (hex ? 'p' : 'e')) floating = true;
  }
  if (floating) {
    std::size_t k = hex ? 2 : 0;
    auto digits = [&](bool h) {
      std::size_t n = 0;
      while (k < s.size() && (IsDigit(s[k]) || (h && std::isxdigit(static_cast<unsigned char>(s[k]))))) ++k, ++n;
      return n;
    };
    std::size_t n = digits(hex);
    if (k < s.size() && s[k] == '.') {
      ++k;
      n += digits(hex);
    }
    // At least one mantissa digit is needed, on either side of the point.
    if (n == 0) return t;
    if (k < s.size() && lower(s[k]) == (hex ? 'p' : 'e')) {
      ++k;
      if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
      if (digits(false) == 0) return t;
    } else if (hex) {
      // A hexadecimal floating value needs its p exponent, so 0x1.8 alone is rejected.
      return t;
    }
    const std::string body = s.substr(0, k);
    const std::string suffix = s.substr(k);
    if (suffix.empty() || suffix == "l" || suffix == "L") {
      t.real = ReadDouble(body);
    } else if (suffix == "f" || suffix == "F") {
      // An f suffix rounds the value to float and widens it back, so 1.1f keeps only float
      // precision.
      t.real = static_cast<double>(static_cast<float>(ReadDouble(body)));
    } else {
      return t;
    }
    t.kind = TokenKind::Floating;
    return t;
  }
  // Integer.
  int base = 10;
  std::size_t k = 0;
  if (hex || binary) {
    base = hex ? 16 : 2;
    k = 2;
  } else if (s.size() > 1 && s[0] == '0') {
    // A leading 0 means octal, so 09 stops at the 9 and then fails on the suffix "9".
    base = 8;
  }
  const std::size_t first = k;
  std::uint64_t value = 0;
  bool tooBig = false;
  for (; k < s.size(); ++k) {
    const char c = lower(s[k]);
    const int d = IsDigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : 99;
    if (d >= base) break;
    // Overflow is flagged before the multiply, which then wraps; the loop goes on, so the digits
    // are still consumed up to the suffix.
    if (value > (0xFFFFFFFFFFFFFFFFull - static_cast<std::uint64_t>(d)) / static_cast<std::uint64_t>(base))
      tooBig = true;
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
  }
  // Only 0x or 0b with no digits fails here; in octal the leading 0 is itself a digit.
  if (k == first && base != 8) return t;
  std::string suffix = s.substr(k);
  for (char& c : suffix) c = lower(c);
  if (!suffix.empty() && suffix != "l" && suffix != "ll") return t;
  t.kind = TokenKind::Integer;
  t.value = value;
  // A value above the int64 maximum is too big for a signed type; an l or ll suffix or a value
  // above 0x7FFFFFFF marks the integer long.
  t.tooBig = tooBig || value > 0x7FFFFFFFFFFFFFFFull;
  t.isLong = !suffix.empty() || value > 0x7FFFFFFF;
  return t;
}

}  // namespace

void LineColumnAt(std::string_view text, std::size_t offset, int& line, int& column) {
  line = 1;
  column = 1;
  for (std::size_t at = 0; at < offset && at < text.size();) {
    const char c = text[at];
    if (c == '\n' || (c == '\r' && (at + 1 >= text.size() || text[at + 1] != '\n'))) {
      ++line;
      column = 1;
      ++at;
      continue;
    }
    std::size_t size = 1;
    DecodeAt(text, at, size);
    at += size;
    if (c != '\r') ++column;
  }
}

std::vector<Token> Tokenize(std::string_view text) {
  static constexpr std::array<std::string_view, 34> kSymbols{
      "<<=", ">>=", "...", "->*", "<=>", "&&", "||", "<=", ">=", "==", "!=", "<<", ">>", "++", "--",
      "+=",  "-=",  "*=",  "/=",  "%=",  "&=", "|=", "^=", "::", "->", ".*", "<:", ":>", "<%", "%>",
      "##",  "%:",  "%:%", "#"};
  std::vector<Token> tokens;
  std::size_t at = 0;
  while (true) {
    while (at < text.size()) {
      const char c = text[at];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
        ++at;
      } else if (text.substr(at, 2) == "//") {
        while (at < text.size() && text[at] != '\n') ++at;
      } else if (text.substr(at, 2) == "/*") {
        const std::size_t close = text.find("*/", at + 2);
        // An unclosed block comment ends the skipping; the check below turns it into one illegal
        // token running to the end.
        if (close == std::string_view::npos) break;
        at = close + 2;
      } else {
        break;
      }
    }
    Token t;
    t.begin = at;
    if (at >= text.size()) {
      // The end is just after the last character written (trailing spaces are not the text).
      t.begin = t.end = tokens.empty() ? 0 : tokens.back().end;
      tokens.push_back(t);
      return tokens;
    }
    const char c = text[at];
    std::size_t size = 1;
    const char32_t code = DecodeAt(text, at, size);
    if (text.substr(at, 2) == "/*") {  // a comment left open
      t.kind = TokenKind::Illegal;
      t.problem = ErrorCode::IllegalCharacter;
      t.end = text.size();
    } else if (IsDigit(c) || (c == '.' && at + 1 < text.size() && IsDigit(text[at + 1]))) {
      // A '.' starts a number only before a digit, so .5 is a number and a lone '.' is a symbol.
      t = Number(text, at);
    } else if (IsAsciiLetter(c) || (code >= 0x80 && AllowedInName(code))) {
      // A name continues through ASCII letters, digits, '_' and allowed extended code points,
      // stepping by each code point's byte length.
      std::size_t end = at;
      while (end < text.size()) {
        std::size_t n = 1;
        const char32_t k = DecodeAt(text, end, n);
        if (!(IsAsciiLetter(text[end]) || IsDigit(text[end]) || (k >= 0x80 && AllowedInName(k))))
          break;
        end += n;
      }
      t.end = end;
      t.text = std::string(text.substr(at, end - at));
      const std::string_view alt = Alternative(t.text);
      // A word operator becomes a Symbol carrying its symbol's text, so and yields &&.
      t.kind = alt.empty() ? TokenKind::Name : TokenKind::Symbol;
      if (!alt.empty()) t.text = std::string(alt);
    } else if (c == '"' || c == '\'') {
      // A backslash skips the next byte, so an escaped quote does not close the literal; a newline
      // or the end of the text leaves it unclosed.
      std::size_t end = at + 1;
      while (end < text.size() && text[end] != c && text[end] != '\n') end += text[end] == '\\' ? 2 : 1;
      if (end >= text.size() || text[end] != c) {
        t.kind = TokenKind::Illegal;
        t.problem = ErrorCode::UnclosedString;
        // A trailing backslash can step end past the text, hence the clamp.
        t.end = std::min(end, text.size());
      } else {
        t.kind = TokenKind::String;
        t.end = end + 1;
        t.text = std::string(text.substr(at, t.end - at));
      }
    } else if (code < 0x80 && std::string_view("+-*/%<>=!&|^~?:,;()[]{}.#").find(c) !=
                                  std::string_view::npos) {
      std::string_view symbol = text.substr(at, 1);
      // Longest match: a listed symbol replaces the current one only when it is longer and present
      // at this point, so <<= wins over << and <.
      for (std::string_view s : kSymbols)
        if (s.size() > symbol.size() && text.substr(at, s.size()) == s) symbol = s;
      t.kind = TokenKind::Symbol;
      t.text = std::string(symbol);
      t.end = at + symbol.size();
    } else {
      // Any other byte, including the start of a refused code point, is illegal over its whole
      // UTF-8 length.
      t.kind = TokenKind::Illegal;
      t.problem = ErrorCode::IllegalCharacter;
      t.end = at + size;
    }
    tokens.push_back(t);
    // Scanning stops at the first illegal token; an empty token at its end closes the list, as at
    // the end of the text.
    if (t.kind == TokenKind::Illegal) {
      Token end;
      end.begin = end.end = t.end;
      tokens.push_back(end);
      return tokens;
    }
    at = t.end;
  }
}

}  // namespace oblast::cpp
