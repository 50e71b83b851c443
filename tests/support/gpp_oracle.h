#pragma once

// g++ as the tests' oracle for the C++ reading, in batches: one g++ run decides whether each of
// many conditions compiles (and where its first error is), one compiled program answers each
// compiled condition at many points. Both are cached in the build folder under the hash of the
// batch, so a second run of the tests starts no compiler.

#include <string>
#include <vector>

namespace oblast::testing {

bool GppInstalled();

#define OBLAST_REQUIRE_GPP()                                                               \
  if (!::oblast::testing::GppInstalled()) {                                                \
    std::fprintf(stderr, "\n*** g++ is not installed: the checks against the compiler are " \
                         "SKIPPED. Run scripts/setup.sh. ***\n\n");                        \
    GTEST_SKIP() << "g++ is not installed";                                                \
  }

// What g++ says of `if (CONDITION)` in the student's program: compiled, or the place of its
// first error within the condition (line 1, columns in characters; a place past the
// condition's end is just after its last character).
struct GppVerdict {
  bool compiled = false;
  int line = 0;
  int column = 0;
  std::string log;
};
std::vector<GppVerdict> GppVerdicts(const std::vector<std::string>& conditions);

// The answers of the -O0 program at each point, per condition: '1', '0', or 'F' where it dies
// of SIGFPE. Every condition must compile.
std::vector<std::string> GppAnswers(const std::vector<std::string>& conditions,
                                    const std::vector<std::pair<double, double>>& points);

// Whole programs compiled by g++ -O0 and run with each input (the text typed, one line): what
// each writes, and whether SIGFPE killed it. A program that does not compile has no runs.
struct GppRun {
  bool compiled = false;
  bool sigfpe = false;
  std::string out;
};
std::vector<std::vector<GppRun>> GppProgramRuns(const std::vector<std::string>& programs,
                                                const std::vector<std::string>& inputs);

}  // namespace oblast::testing
