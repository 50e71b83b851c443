#pragma once

#include <sstream>
#include <string>

#include "app/cli/cli.h"

namespace oblast::cli {

// One command line run in-process, with what it wrote to each stream.
struct CliRun {
  int status;
  std::string out;
  std::string err;
};

inline CliRun RunWith(const Args& args) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunCli(args, out, err);
  return {status, out.str(), err.str()};
}

}  // namespace oblast::cli
