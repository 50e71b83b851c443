#pragma once

#include <cstdio>
#include <ostream>
#include <string>

#include "engine/real6.h"

namespace oblast {

// A 6-byte real that differs is shown by its storage bytes and its exact decimal value, so a
// difference in the last bit can be seen.
inline std::string Describe(engine::Real6 v) {
  std::string text;
  char buf[8];
  for (std::uint8_t b : v.Bytes()) {
    std::snprintf(buf, sizeof buf, "%02x ", b);
    text += buf;
  }
  char value[64];
  std::snprintf(value, sizeof value, "(%.17g)", v.Value());
  return text + value;
}

inline void PrintTo(engine::Real6 v, std::ostream* os) {
  *os << Describe(v);
}

inline engine::Real6 FromHex(const char* hex) {
  std::array<std::uint8_t, 6> bytes{};
  for (int i = 0; i < 6; ++i) {
    unsigned b = 0;
    std::sscanf(hex + 2 * i, "%2x", &b);
    bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(b);
  }
  return engine::Real6::FromBytes(bytes);
}

}  // namespace oblast
