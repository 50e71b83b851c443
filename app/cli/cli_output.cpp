/*
 * Formats the tab-separated records the command line prints. It escapes text fields, shows a
 * 6-byte real as hex bytes beside its decimal value, writes error records, and prints short
 * round-trip numbers.
 */
#include "app/cli/cli_output.h"

#include <charconv>

namespace oblast::cli {

std::string Escape(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  // Only bytes below 0x20 and the backslash change, so multibyte UTF-8 text passes as it is. For
  // example, a tab becomes \t, and byte 0x1b becomes \x1b.
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (byte < 0x20) {
          out += "\\x";
          out += kHex[byte >> 4];
          out += kHex[byte & 0xf];
        } else {
          out += c;
        }
    }
  }
  return out;
}

void WriteValue(std::ostream& out, engine::Real6 v) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  // Two lowercase hex digits per byte, in the order Bytes() gives them.
  for (std::uint8_t b : v.Bytes()) {
    hex += kHex[b >> 4];
    hex += kHex[b & 0xf];
  }
  // to_chars prints as %.17g does in the C locale, whatever locale the process runs under.
  char decimal[64];
  const auto end =
      std::to_chars(decimal, decimal + sizeof decimal, v.Value(), std::chars_format::general, 17);
  out << "value\t" << hex << '\t' << std::string_view(decimal, end.ptr - decimal) << '\n';
}

void WriteError(std::ostream& out, const engine::EError& e) {
  out << "error\t" << e.Kind() << '\t' << Escape(e.Message()) << '\n';
}

std::string ShortNumber(double v) {
  char text[64];
  // Adding 0.0 turns -0.0 into +0.0, so "-0" is never printed. to_chars without a precision gives
  // the shortest text that reads back to the same double.
  const auto end = std::to_chars(text, text + sizeof text, v + 0.0);
  return std::string(text, end.ptr);
}

}  // namespace oblast::cli
