#pragma once

// The WebAssembly build's one seam with its standard library. Emscripten's libc++ (13) lacks a
// few C++20 pieces the shared sources use: std::bit_cast and the floating-point forms of
// std::from_chars and std::to_chars. This header, given to every file of that build with
// -include, supplies them with the same results (the C library there has no locales, so its
// readers and printers use '.' whatever happens). Newer libraries have them, and then this
// header adds nothing.

#include <bit>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000

namespace std {

template <class To, class From>
  requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
           is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}

}  // namespace std

namespace oblast_compat {

// std::from_chars over strtold: the forms it takes that from_chars refuses (blanks, '+',
// hexadecimal, a missing exponent in the scientific format) are refused first.
template <class Float>
std::from_chars_result FromChars(const char* first, const char* last, Float& value,
                                 std::chars_format format) {
  const std::string text(first, last);
  const std::size_t lead = !text.empty() && text[0] == '-' ? 1 : 0;
  if (text.size() == lead || text[lead] == '+' || text[lead] == ' ' ||
      std::isspace(static_cast<unsigned char>(text[lead])) ||
      text.find_first_of("xXpP") != std::string::npos ||
      (format == std::chars_format::scientific && text.find_first_of("eE") == std::string::npos)) {
    return {first, std::errc::invalid_argument};
  }
  char* end = nullptr;
  errno = 0;
  const long double read = std::strtold(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* ptr = first + (end - text.c_str());
  const Float result = static_cast<Float>(read);
  if (errno == ERANGE || (std::isinf(result) && !std::isinf(read))) {
    return {ptr, std::errc::result_out_of_range};
  }
  value = result;
  return {ptr, std::errc()};
}

inline std::to_chars_result Copy(char* first, char* last, const char* text) {
  const std::size_t n = std::strlen(text);
  if (static_cast<std::size_t>(last - first) < n) return {last, std::errc::value_too_large};
  std::memcpy(first, text, n);
  return {first + n, std::errc()};
}

// The shortest text that reads back as the same double: the fewest digits in %e or %f form,
// %f on a tie, as std::to_chars(first, last, value) writes it.
inline std::to_chars_result ToCharsShortest(char* first, char* last, double value) {
  char best[512] = "";
  if (!std::isfinite(value)) {
    std::snprintf(best, sizeof best, "%g", value);
    return Copy(first, last, best);
  }
  char e[64];
  for (int p = 0; p <= 17; ++p) {
    std::snprintf(e, sizeof e, "%.*e", p, value);
    if (std::strtod(e, nullptr) == value) break;
  }
  char f[512];
  for (int p = 0; p <= 400; ++p) {
    std::snprintf(f, sizeof f, "%.*f", p, value);
    if (std::strtod(f, nullptr) == value) break;
  }
  return Copy(first, last, std::strlen(f) <= std::strlen(e) ? f : e);
}

}  // namespace oblast_compat

namespace std {

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format format = chars_format::general) {
  return oblast_compat::FromChars(first, last, value, format);
}
inline from_chars_result from_chars(const char* first, const char* last, long double& value,
                                    chars_format format = chars_format::general) {
  return oblast_compat::FromChars(first, last, value, format);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
  return oblast_compat::ToCharsShortest(first, last, value);
}
// The shortest text in the one form that reads back as the same double.
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format) {
  if (format == chars_format::general || !std::isfinite(value)) {
    return oblast_compat::ToCharsShortest(first, last, value);
  }
  const bool scientific = format == chars_format::scientific;
  char text[512];
  for (int p = 0; p <= (scientific ? 17 : 400); ++p) {
    std::snprintf(text, sizeof text, scientific ? "%.*e" : "%.*f", p, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  return oblast_compat::Copy(first, last, text);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
  char text[512];
  const char* pattern = format == chars_format::scientific ? "%.*e"
                     : format == chars_format::fixed    ? "%.*f"
                                                        : "%.*g";
  std::snprintf(text, sizeof text, pattern, precision, value);
  return oblast_compat::Copy(first, last, text);
}

}  // namespace std

#endif
