// The tests' Free Pascal oracle itself: what it reports of a program that compiles and of one
// that does not, what a run gives back, and two compiles of the same new text at once.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/fpc_oracle.h"

namespace oblast::testing {
namespace {

// A text no earlier run has compiled: the cache must not answer for it.
std::string Fresh(const std::string& program) {
  return "{ " + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
         " }\n" + program;
}

TEST(FpcOracle, RunsWithInputLinesAndReportsRuntimeErrors) {
  OBLAST_REQUIRE_FPC();
  const FpcProgram sum(
      "var a, b: real; n: integer;\nbegin\n  n := 0;\n  while not eof do begin\n"
      "    readln(a, b); n := n + 1; writeln(n, ':', a + b:0:2)\n  end;\n"
      "  n := n div (n - 2); writeln('after')\nend.\n");
  ASSERT_TRUE(sum.Verdict().compiled) << sum.Verdict().log;
  EXPECT_EQ(sum.Verdict().line, 0);
  const FpcRun three = sum.Run({"1 2", "0.5 -3", "10 0.25"});
  EXPECT_EQ(three.status, 0);
  EXPECT_EQ(three.out, "1:3.00\n2:-2.50\n3:10.25\nafter\n");
  // two lines: n div 0 stops the program with run-time error 200; its report is not output
  const FpcRun two = sum.Run({"1 1", "2 2"});
  EXPECT_EQ(two.status, 200);
  EXPECT_EQ(two.out, "1:2.00\n2:4.00\n");
}

TEST(FpcOracle, RefusedProgramNamesTheFirstErrorsPlace) {
  OBLAST_REQUIRE_FPC();
  const struct {
    const char* program;
    int line, column;
  } cases[] = {
      {"var x: real;\nbegin\n  x := 1;\n  if x > 0 write('a')\nend.\n", 4, 12},
      // after a warning on the same line: the place is the error's
      {"var x: real; b: boolean;\nbegin\n  b := x + 1;\nend.\n", 3, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    for (const FpcProgram::Build build : {FpcProgram::Build::Verdict, FpcProgram::Build::Program}) {
      const FpcVerdict v = FpcProgram(c.program, build).Verdict();
      EXPECT_FALSE(v.compiled);
      EXPECT_EQ(v.line, c.line) << v.log;
      EXPECT_EQ(v.column, c.column) << v.log;
      EXPECT_NE(v.log.find("Error"), std::string::npos) << v.log;
    }
  }
}

// Two compiles of the same text at once (two threads here, two test programs under ctest -j):
// each sees a whole entry, never the other's half-written one.
TEST(FpcOracle, SameTextCompiledTwiceAtOnce) {
  OBLAST_REQUIRE_FPC();
  for (int round = 0; round < 3; ++round) {
    const std::string text = Fresh("begin\n  writeln('ok')\nend.\n");
    std::vector<FpcRun> runs(2);
    std::vector<bool> compiled(2);
    ForEachParallel(2, [&](std::size_t i) {
      const FpcProgram p(text);
      compiled[i] = p.Verdict().compiled;
      runs[i] = p.Run();
    });
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_TRUE(compiled[i]);
      EXPECT_EQ(runs[i].status, 0);
      EXPECT_EQ(runs[i].out, "ok\n");
    }
  }
}

}  // namespace
}  // namespace oblast::testing
