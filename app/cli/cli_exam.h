#pragma once

#include <string>

#include "core/exam_sheet.h"

namespace oblast::cli {

// The drill's verdict on the exam's program in FILE against a task whose answer compiles: the
// program's fault as the verdict's compile error, or correct / wrong with counterexamples. An
// unreadable file is a UsageError.
drill::Verdict JudgeProgramFile(const drill::Task& task, const std::string& file);

}  // namespace oblast::cli
