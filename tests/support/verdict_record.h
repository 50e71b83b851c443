#pragma once

// The first word of a verdict as the command line prints it: correct, error, or the record word
// of its first counterexample.

#include <string>

#include "drill/verdict.h"

namespace oblast::testing {

inline std::string FirstRecord(const drill::Verdict& v) {
  if (v.kind == drill::Verdict::Kind::Correct) return "correct";
  if (v.kind == drill::Verdict::Kind::CompileError) return "error";
  switch (v.examples.front().kind) {
    case drill::Counterexample::Kind::Missing: return "missing";
    case drill::Counterexample::Kind::Extra: return "extra";
    case drill::Counterexample::Kind::Runtime: return "runtime";
    case drill::Counterexample::Kind::Silent: return "silent";
    case drill::Counterexample::Kind::Output: return "output";
  }
  return "";
}

}  // namespace oblast::testing
