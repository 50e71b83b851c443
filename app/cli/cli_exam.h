#pragma once

#include <string>

namespace oblast::cli {

// The exam's program in FILE, as it stands; an unreadable file is a UsageError.
std::string ReadProgramFile(const std::string& path);

}  // namespace oblast::cli
