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
  return word.size() <= 14 && set.count(word) != 0;
}

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Length of the UTF-8 sequence that starts with this byte (1 for a stray byte).
std::size_t CharLength(std::string_view text, std::size_t i) {
  const auto b = static_cast<unsigned char>(text[i]);
  std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
  if (i + n > text.size()) return 1;
  for (std::size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
  }
  return n;
}

char32_t CodePoint(std::string_view text, std::size_t i, std::size_t n) {
  const auto b = static_cast<unsigned char>(text[i]);
  if (n == 1) return b;
  char32_t c = b & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k)
    c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  return c;
}

}  // namespace

void LineColumnAt(std::string_view text, std::size_t offset, int& line, int& column) {
  line = 1;
  column = 1;
  std::size_t i = 0;
  while (i < offset && i < text.size()) {
    if (text[i] == '\n' || text[i] == '\r') {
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

std::vector<Token> Tokenize(std::string_view text) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  int line = 1;
  int column = 1;
  // Moves over [i, to) counting characters; the range holds no line break.
  auto advance = [&](std::size_t to) {
    while (i < to) {
      i += CharLength(text, i);
      ++column;
    }
  };
  auto newLine = [&]() {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    ++i;
    ++line;
    column = 1;
  };
  auto start = [&](TokenKind kind) {
    Token t;
    t.kind = kind;
    t.begin = i;
    t.line = line;
    t.column = column;
    return t;
  };
  auto finish = [&](Token& t, std::size_t to) {
    advance(to);
    t.end = to;
    if (t.text.empty()) t.text = std::string(text.substr(t.begin, to - t.begin));
    tokens.push_back(std::move(t));
  };
  auto illegalHere = [&](std::string message, ErrorCode problem) {
    Token t = start(TokenKind::Illegal);
    t.message = std::move(message);
    t.problem = problem;
    finish(t, i + CharLength(text, i));
  };

  // Nothing after the first refused character can be the first fault, so the scan stops there:
  // a megabyte of Cyrillic letters costs one message, not a million.
  while (i < text.size() && (tokens.empty() || tokens.back().kind != TokenKind::Illegal)) {
    const char c = text[i];
    if (c == '\n' || c == '\r') {
      newLine();
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\f' || c == '\v') {
      advance(i + 1);
      continue;
    }
    // Comments.
    if (c == '{' || (c == '(' && i + 1 < text.size() && text[i + 1] == '*') ||
        (c == '/' && i + 1 < text.size() && text[i + 1] == '/')) {
      const std::string_view close = c == '{' ? "}" : c == '(' ? "*)" : "";
      Token open = start(TokenKind::Illegal);
      advance(i + (c == '{' ? 1 : 2));
      bool closed = close.empty();
      while (i < text.size()) {
        if (text[i] == '\n' || text[i] == '\r') {
          if (close.empty()) break;
          newLine();
          continue;
        }
        if (!close.empty() && text.substr(i, close.size()) == close) {
          advance(i + close.size());
          closed = true;
          break;
        }
        advance(i + CharLength(text, i));
      }
      if (!closed) {
        open.message = AdviceText(ErrorCode::UnclosedComment, {close});
        open.problem = ErrorCode::UnclosedComment;
        open.end = open.begin + 1;
        open.text = std::string(text.substr(open.begin, 1));
        tokens.push_back(std::move(open));
      }
      continue;
    }
    if (IsLetter(c) || (c == '&' && i + 1 < text.size() && IsLetter(text[i + 1]))) {
      Token t = start(TokenKind::Identifier);
      std::size_t j = i + (c == '&' ? 1 : 0);
      while (j < text.size() && (IsLetter(text[j]) || IsDigit(text[j]))) ++j;
      std::string lower(text.substr(i, j - i));
      for (char& ch : lower) {
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
      }
      if (c == '&') {
        lower.erase(0, 1);
      } else {
        if (IsKeyword(lower)) t.kind = TokenKind::Keyword;
      }
      t.text = lower;
      finish(t, j);
      continue;
    }
    if (IsDigit(c) || ((c == '$' || c == '%' || c == '&') && i + 1 < text.size())) {
      const int base = c == '$' ? 16 : c == '%' ? 2 : c == '&' ? 8 : 10;
      auto digitValue = [&](char d) -> int {
        int v = IsDigit(d)               ? d - '0'
                : (d >= 'a' && d <= 'f') ? d - 'a' + 10
                : (d >= 'A' && d <= 'F') ? d - 'A' + 10
                                         : 99;
        return v < base ? v : -1;
      };
      std::size_t j = i + (base == 10 ? 0 : 1);
      if (j >= text.size() || digitValue(text[j]) < 0) {
        if (base == 16) {
          illegalHere(AdviceText(ErrorCode::MissingHexDigits), ErrorCode::MissingHexDigits);
        } else {
          illegalHere(CharacterAdvice(text.substr(i, 1), c), ErrorCode::IllegalCharacter);
        }
        continue;
      }
      Token t = start(TokenKind::Integer);
      while (j < text.size() && digitValue(text[j]) >= 0) {
        const auto d = static_cast<std::uint64_t>(digitValue(text[j]));
        if (t.value > (UINT64_MAX - d) / static_cast<std::uint64_t>(base)) t.tooBig = true;
        t.value = t.value * static_cast<std::uint64_t>(base) + d;
        ++j;
      }
      if (base == 10) {
        bool isReal = false;
        if (j < text.size() && text[j] == '.' &&
            !(j + 1 < text.size() && (text[j + 1] == '.' || text[j + 1] == ')'))) {
          isReal = true;
          ++j;
          while (j < text.size() && IsDigit(text[j])) ++j;
        }
        if (j < text.size() && (text[j] == 'e' || text[j] == 'E')) {
          std::size_t k = j + 1;
          if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
          if (k >= text.size() || !IsDigit(text[k])) {
            // The whole number is refused, at its first character.
            t.kind = TokenKind::Illegal;
            t.message = AdviceText(ErrorCode::MissingExponent);
            t.problem = ErrorCode::MissingExponent;
            finish(t, k);
            continue;
          }
          isReal = true;
          j = k;
          while (j < text.size() && IsDigit(text[j])) ++j;
        }
        if (isReal) {
          t.kind = TokenKind::Real;
          const std::string digits(text.substr(i, j - i));
          t.real = std::strtold(digits.c_str(), nullptr);
        }
      }
      finish(t, j);
      continue;
    }
    if (c == '\'' || c == '#') {
      Token t = start(TokenKind::String);
      std::size_t j = i;
      bool ok = true;
      while (ok && j < text.size() && (text[j] == '\'' || text[j] == '#')) {
        if (text[j] == '#') {
          std::size_t k = j + 1;
          unsigned code = 0;
          while (k < text.size() && IsDigit(text[k]) && code < 100000)
            code = code * 10 + (text[k++] - '0');
          if (k == j + 1) {
            ok = false;
            break;
          }
          t.stringValue += static_cast<char>(code & 0xFF);
          j = k;
          continue;
        }
        ++j;
        for (;;) {
          if (j >= text.size() || text[j] == '\n' || text[j] == '\r') {
            ok = false;
            break;
          }
          if (text[j] == '\'') {
            if (j + 1 < text.size() && text[j + 1] == '\'') {
              t.stringValue += '\'';
              j += 2;
              continue;
            }
            ++j;
            break;
          }
          t.stringValue += text[j++];
        }
      }
      if (!ok) {
        t.kind = TokenKind::Illegal;
        const bool code = c == '#' && t.stringValue.empty();
        t.problem = code ? ErrorCode::IllegalCharacter : ErrorCode::UnclosedString;
        t.message = code ? CharacterAdvice("#", '#') : AdviceText(ErrorCode::UnclosedString);
        while (j < text.size() && text[j] != '\n' && text[j] != '\r') ++j;
      }
      finish(t, j);
      continue;
    }
    // Symbols, the longest first.
    static constexpr std::array<std::string_view, 30> kSymbols = {
        ":=", "<=", ">=", "<>", "><", "..", "**", "(.", ".)", "+", "-", "*", "/", "=", "<",
        ">",  "(",  ")",  "[",  "]",  ",",  ";",  ":",  ".",  "^", "@", "",  "",  "",  ""};
    bool matched = false;
    for (auto s : kSymbols) {
      if (!s.empty() && text[i] == s[0] && text.substr(i, s.size()) == s) {
        Token t = start(TokenKind::Symbol);
        t.text = s == "(." ? "[" : s == ".)" ? "]" : std::string(s);
        finish(t, i + s.size());
        matched = true;
        break;
      }
    }
    if (matched) continue;
    const std::size_t n = CharLength(text, i);
    illegalHere(CharacterAdvice(text.substr(i, n), CodePoint(text, i, n)),
                ErrorCode::IllegalCharacter);
  }
  Token end = start(TokenKind::End);
  end.end = i;
  tokens.push_back(std::move(end));
  return tokens;
}

}  // namespace oblast::pascal
