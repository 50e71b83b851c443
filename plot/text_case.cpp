#include "plot/text_case.h"

namespace oblast {

// In UTF-8, А–П are D0 90..9F, Р–Я D0 A0..AF, а–п D0 B0..BF, р–я D1 80..8F, Ё D0 81, ё D1 91.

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
      } else if (d == 0x81) {
        c = 0xD1;
        d = 0x91;
      }
      ++i;
    } else if (c >= 0xC0) {
      ++i;  // the first continuation byte of another letter is never a lead byte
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
    } else if ((c == 0xD0 || c == 0xD1) && i + 1 < out.size()) {
      auto& d = reinterpret_cast<unsigned char&>(out[i + 1]);
      if (c == 0xD0 && d >= 0xB0 && d <= 0xBF) {
        d = static_cast<unsigned char>(d - 0x20);
      } else if (c == 0xD1 && d >= 0x80 && d <= 0x8F) {
        c = 0xD0;
        d = static_cast<unsigned char>(d + 0x20);
      } else if (c == 0xD1 && d == 0x91) {
        c = 0xD0;
        d = 0x81;
      }
      ++i;
    } else if (c >= 0xC0) {
      ++i;
    }
  }
  return out;
}

}  // namespace oblast
