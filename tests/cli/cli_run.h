#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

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

// A row of a table of command lines: its name in the test listing, the command line and what it
// prints on standard output.
struct CliCase {
  const char* name;
  Args args;
  std::string out;
};

// Test listings show the row by its name.
inline void PrintTo(const CliCase& c, std::ostream* os) {
  *os << c.name;
}

inline std::string CaseName(const ::testing::TestParamInfo<CliCase>& info) {
  return info.param.name;
}

// The pixel words (0xRRGGBB) of a square binary PPM written by render; size is its side.
inline std::vector<std::uint32_t> ReadPpm(const std::string& file, int& size) {
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  int w = 0, h = 0, max = 0;
  in >> magic >> w >> h >> max;
  in.get();
  EXPECT_EQ(magic, "P6");
  EXPECT_EQ(w, h);
  EXPECT_EQ(max, 255);
  size = w;
  std::vector<std::uint32_t> words;
  for (int i = 0; i < w * h; ++i) {
    const int r = in.get(), g = in.get(), b = in.get();
    words.push_back(static_cast<std::uint32_t>(r << 16 | g << 8 | b));
  }
  EXPECT_TRUE(in.good());
  return words;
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
