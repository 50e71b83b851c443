#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/errors.h"

namespace oblast::fuzz {

// A broken promise of the code under test: print what was expected and abort, so that libFuzzer
// keeps the input as a crash.
[[noreturn]] inline void Fail(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "fuzz check failed: %s [%.*s]\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

inline void Check(bool ok, const char* what, std::string_view detail = {}) {
  if (!ok) Fail(what, detail);
}

inline constexpr std::string_view kSyntaxPrefix = "неверное выражение";

// What every failure that reaches a user must look like: a syntax error names itself, a domain
// error says nothing.
inline void CheckErrorShape(const engine::EError& e) {
  const std::string_view kind = e.Kind();
  if (kind == "syntax") {
    Check(e.Message().starts_with(kSyntaxPrefix), "syntax message prefix", e.Message());
  } else if (kind == "domain") {
    Check(e.Message().empty(), "domain error with a message", e.Message());
  } else {
    Check(kind == "range" || kind == "zero-divide" || kind == "invalid-op" || kind == "overflow",
          "unknown error kind", kind);
  }
}

// One outcome of an evaluation: a value or the kind and message of the error.
struct Outcome {
  bool failed = false;
  double value = 0;
  std::string kind;
  std::string message;

  friend bool operator==(const Outcome&, const Outcome&) = default;
};

template <typename F>
Outcome Capture(F&& evaluate) {
  Outcome outcome;
  try {
    outcome.value = evaluate().Value();
  } catch (const engine::EError& e) {
    CheckErrorShape(e);
    outcome.failed = true;
    outcome.kind = e.Kind();
    outcome.message = e.Message();
  }
  return outcome;
}

inline std::string Describe(const Outcome& o) {
  if (!o.failed) return "value " + std::to_string(o.value);
  return "error " + o.kind + " '" + o.message + "'";
}

}  // namespace oblast::fuzz
