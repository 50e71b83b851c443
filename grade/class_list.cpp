/*
 * Turns the bytes of a class list into lines of name and condition. A leading UTF-8 byte-order
 * mark is dropped, the rest is tested as UTF-8, and when that test fails every byte is re-encoded
 * from Windows-1251 and the list is marked as such. The text is then split at LF. Blank lines are
 * skipped but still counted, so each ClassLine keeps the number it has in the file.
 */
#include "grade/class_list.h"

#include <cstdint>

namespace oblast::grade {

namespace {

// The code points of the bytes 0x80..0xBF; 0xC0..0xFF are А..я in order.
constexpr std::uint16_t kHigh1251[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// Encodes one code point below U+10000 in one to three bytes. Every value passed here is a 16-bit
// table entry or U+0410..U+044F, so no four-byte form is needed. Example: U+0410 gives 0xC0|0x10 =
// 0xD0, then 0x80|0x10 = 0x90.
void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

bool IsUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    int more = 0;
    std::uint32_t code = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
      code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      code = c & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end of the bytes fails, because i + more must still be an index.
    if (i + more >= bytes.size()) return false;
    for (int k = 1; k <= more; ++k) {
      const auto d = static_cast<unsigned char>(bytes[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      code = (code << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    if ((more == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
        (more == 3 && (code < 0x10000 || code > 0x10FFFF))) {
      return false;
    }
    i += more + 1;
  }
  return true;
}

// Maps each byte on its own, so this never fails. ASCII stays as it is, 0x80..0xBF go through
// kHigh1251, and 0xC0..0xFF map in order from U+0410 (for example, 0xC1 gives U+0411). Each high
// byte becomes two or three bytes, which is why twice the size is reserved.
std::string FromWindows1251(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else if (c < 0xC0) {
      AppendUtf8(out, kHigh1251[c - 0x80]);
    } else {
      AppendUtf8(out, 0x0410 + (c - 0xC0));
    }
  }
  return out;
}

ClassList ReadClassList(std::string_view bytes) {
  ClassList list;
  std::string text;
  // The mark is dropped before the UTF-8 test, so it never reaches the first line's name.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  if (IsUtf8(bytes)) {
    text = std::string(bytes);
  } else {
    text = FromWindows1251(bytes);
    list.windows1251 = true;
  }
  // number counts every line, blank ones included, so it matches the line numbers an editor shows
  // for the file.
  int number = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    // When the text ends in a newline, at becomes text.size() and the loop stops without producing
    // an extra empty line.
    at = end + 1;
    ++number;
    // A CRLF ending leaves a \r behind, which is removed so that it reaches neither the name nor
    // the condition.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A line holding only blanks and TABs is skipped, even when it has a TAB in it.
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    const auto tab = line.find('\t');
    if (tab == std::string::npos) {
      list.lines.push_back({number, std::move(line), std::nullopt});
    } else {
      // Only the first TAB splits the line. The name is everything before it, and the condition is
      // everything after it, further TABs included; a TAB at the very end gives an empty condition
      // rather than none.
      list.lines.push_back({number, line.substr(0, tab), line.substr(tab + 1)});
    }
  }
  return list;
}

}  // namespace oblast::grade
