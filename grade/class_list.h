#pragma once

// A teacher's class list: one "name<TAB>condition" a line, as a spreadsheet or an editor saves
// it, in UTF-8 (with or without a byte-order mark) or in Windows-1251.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace oblast::grade {

struct ClassLine {
  int number = 0;                        // the line's number in the file, from 1
  std::string name;                      // UTF-8; for a line without a TAB, the whole line
  std::optional<std::string> condition;  // none: the line has no TAB
};

struct ClassList {
  std::vector<ClassLine> lines;  // blank lines left out
  bool windows1251 = false;      // the bytes were not UTF-8 and were read as Windows-1251
};

// The lines of a list's bytes. A leading byte-order mark, line ends (LF or CRLF) and blank lines
// are no part of any student.
ClassList ReadClassList(std::string_view bytes);

// True when the bytes are well-formed UTF-8.
bool IsUtf8(std::string_view bytes);
// Windows-1251 bytes as UTF-8 (the one byte it leaves undefined becomes U+FFFD).
std::string FromWindows1251(std::string_view bytes);

}  // namespace oblast::grade
