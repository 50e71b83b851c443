#pragma once

#include <gtest/gtest.h>

#include <algorithm>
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

// A usage fault as the user sees it: status 2, nothing on standard output, and on standard error
// exactly two lines, the message and the hint, never the whole usage. Returns the message line.
inline std::string ExpectUsageFault(const CliRun& run) {
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  const std::string hint = "Список команд и их параметров: oblast-cli --help\n";
  EXPECT_TRUE(run.err.starts_with("oblast-cli: ")) << run.err;
  EXPECT_TRUE(run.err.ends_with(hint)) << run.err;
  const std::string message =
      run.err.substr(0, run.err.size() - std::min(run.err.size(), hint.size()));
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << run.err;
  return message;
}

}  // namespace oblast::cli
