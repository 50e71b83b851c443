#pragma once

#include <string>

#include "drill/verdict.h"

namespace oblast::cli {

// The drill's verdict on the exam's program in FILE against a target condition that compiles:
// the program's fault as the verdict's compile error, or correct / wrong with counterexamples.
// An unreadable file is a UsageError.
drill::Verdict JudgeProgramFile(const std::string& target, const std::string& file,
                                const drill::TProbeShape& shape);

}  // namespace oblast::cli
