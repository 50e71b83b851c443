#pragma once

// The exam's programs under Free Pascal (tests/support/fpc_oracle.h): each condition reported as
// it is checked, the region points the compiled program is asked about.

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "exam/output_class.h"
#include "exam/regions.h"
#include "tests/support/fpc_oracle.h"

namespace oblast::exam::testing {

using oblast::testing::FpcProgram;
using oblast::testing::FpcRun;

std::string Num(double v);

// The program with every condition wrapped in a function that reports it: "#2=1;" when the
// second condition was checked and was true. Whole programs only: the function goes before the
// main `begin`, which the fixtures start on a line of its own.
std::string Traced(const std::string& source, const Program& program);

struct TracedRun {
  int status = 0;
  std::string text;                  // the program's own output
  std::map<int, std::string> cells;  // condition number -> да / нет
};

TracedRun RunTraced(const FpcProgram& fpc, double x, double y);

// Points of a 1/16 grid (exact in decimal and in binary) well inside a region.
std::vector<std::pair<double, double>> PointsInside(const RegionMap& map, int region,
                                                    std::size_t count);

}  // namespace oblast::exam::testing
