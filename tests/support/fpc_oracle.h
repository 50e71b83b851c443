#pragma once

// Free Pascal as the tests' oracle: does a program compile (and where does the compiler say it
// fails), and what does the compiled program write for given input lines.
//
// Every compile is cached in the build folder under the hash of the program's text, so a second
// run of the tests starts no compiler. Each compile works in a folder of its own and the finished
// entry (source, log, verdict, program) is renamed into its place at once: two test processes
// (ctest -j) or two threads compiling the same text never see each other's half-written files.

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace oblast::testing {

bool FpcInstalled();

// The key of a cache entry: a hash of the compiled text (and of how it is compiled).
std::string ContentHash(const std::string& text);

// In a test body: skips the test, loudly, where Free Pascal is not installed.
#define OBLAST_REQUIRE_FPC()                                                              \
  if (!::oblast::testing::FpcInstalled()) {                                               \
    std::fprintf(stderr,                                                                  \
                 "\n*** fpc (Free Pascal, Debian package fp-compiler) is not installed: " \
                 "the checks against the compiler are SKIPPED. Run scripts/setup.sh. "    \
                 "***\n\n");                                                              \
    GTEST_SKIP() << "fpc is not installed";                                               \
  }

// What the compiler said of a program.
struct FpcVerdict {
  bool compiled = false;
  std::string log;  // the compiler's messages (notes and warnings too)
  int line = 0;     // the place of the first error it names; 0 where it names none
  int column = 0;
};

struct FpcRun {
  int status = 0;   // 0, or the program's run-time error number; -1 when it did not exit
  std::string out;  // standard output, without the run-time error's own report
};

class FpcProgram {
 public:
  enum class Build {
    Verdict,  // only whether it compiles: no assembler, no linker
    Program,  // a program to run
  };

  // The program's text is compiled as `p.pas`: the compiler's messages name that file.
  explicit FpcProgram(const std::string& source, Build build = Build::Program);

  const FpcVerdict& Verdict() const { return verdict_; }

  // Runs the compiled program (Build::Program) with the lines on its standard input.
  FpcRun Run(const std::vector<std::string>& input = {}) const;

 private:
  std::string binary_;
  FpcVerdict verdict_;
};

// Runs f(i) for i in [0, n) on two threads (the compiler is the slow part).
template <class F>
void ForEachParallel(std::size_t n, F f) {
  std::atomic<std::size_t> next{0};
  auto worker = [&]() {
    for (std::size_t i = next++; i < n; i = next++) f(i);
  };
  std::thread a(worker);
  std::thread b(worker);
  a.join();
  b.join();
}

}  // namespace oblast::testing
