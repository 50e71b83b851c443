#include "plot/text_case.h"

namespace oblast::plot {

// In UTF-8, А–П are D0 90..9F, Р–Я D0 A0..AF, а–п D0 B0..BF, р–я D1 80..8F. The other letters of
// the Cyrillic code page (Ё, Ђ, Ѓ, Є, Ѕ, І, Ї, Ј, Љ, Њ, Ћ, Ќ, Ў, Џ) are D0 80..8F with their small
// letters at D1 90..9F, and Ґ, ґ are D2 90 and D2 91; the Windows case mapping of that code page
// changes all of them.
// Only the byte after a lead byte D0, D1 or D2 changes, and always into another continuation byte
// (80..BF), which no rule matches; so the scan needs no skipping, and a stray lead byte in
// malformed text leaves the next character to be treated on its own.

std::string LowerCaseText(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    auto& c = reinterpret_cast<unsigned char&>(out[i]);
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<unsigned char>(c - 'A' + 'a');
    } else if (c == 0xD0 && i + 1 < out.size()) {
      auto& d = reinterpret_cast<unsigned char&>(out[i + 1]);
      if (d >= 0x90 && d <= 0x9F) {
        d = static_cast<unsigned char>(d + 0x20);
      } else if (d >= 0xA0 && d <= 0xAF) {
        c = 0xD1;
        d = static_cast<unsigned char>(d - 0x20);
      } else if (d >= 0x80 && d <= 0x8F) {
        c = 0xD1;
        d = static_cast<unsigned char>(d + 0x10);
      }
    } else if (c == 0xD2 && i + 1 < out.size()) {
      auto& d = reinterpret_cast<unsigned char&>(out[i + 1]);
      if (d == 0x90) d = 0x91;
    }
  }
  return out;
}

std::string UpperCaseText(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    auto& c = reinterpret_cast<unsigned char&>(out[i]);
    if (c >= 'a' && c <= 'z') {
      c = static_cast<unsigned char>(c - 'a' + 'A');
    } else if ((c == 0xD0 || c == 0xD1 || c == 0xD2) && i + 1 < out.size()) {
      auto& d = reinterpret_cast<unsigned char&>(out[i + 1]);
      if (c == 0xD0 && d >= 0xB0 && d <= 0xBF) {
        d = static_cast<unsigned char>(d - 0x20);
      } else if (c == 0xD1 && d >= 0x80 && d <= 0x8F) {
        c = 0xD0;
        d = static_cast<unsigned char>(d + 0x20);
      } else if (c == 0xD1 && d >= 0x90 && d <= 0x9F) {
        c = 0xD0;
        d = static_cast<unsigned char>(d - 0x10);
      } else if (c == 0xD2 && d == 0x91) {
        d = 0x90;
      }
    }
  }
  return out;
}

}  // namespace oblast::plot
