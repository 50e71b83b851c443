#pragma once

// Free Pascal as the oracle of the Pascal reading: does a condition compile, and what does the
// compiled program answer at a point. Every compile and run is cached in the build folder under
// the hash of its program text, so that a second run of the tests starts no compiler at all.

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace oblast::pascal::testing {

inline bool FpcInstalled() {
  return std::system("command -v fpc >/dev/null 2>&1") == 0;
}

inline std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// FNV-1a, 64 bits, as 16 hex digits: enough to tell a few thousand program texts apart.
inline std::string ContentHash(const std::string& text) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

// Runs a shell command line; true when it exits with status 0.
inline bool Run(const std::string& command) {
  const int status = std::system(command.c_str());
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct FpcResult {
  bool compiled = false;
  std::string log;     // the compiler's messages
  std::string output;  // what the program wrote, when asked to run it
};

// Compiles (and, with run, runs) one program in its own folder under cacheDir.
inline FpcResult CompileAndRun(const std::filesystem::path& cacheDir, const std::string& program,
                               bool run) {
  namespace fs = std::filesystem;
  const std::string key = ContentHash(program + (run ? "\nrun" : "\ncompile"));
  const fs::path verdict = cacheDir / (key + ".verdict");
  const fs::path log = cacheDir / (key + ".log");
  const fs::path output = cacheDir / (key + ".out");
  FpcResult r;
  if (fs::exists(verdict)) {
    r.compiled = ReadAll(verdict) == "compiled";
    r.log = ReadAll(log);
    r.output = ReadAll(output);
    return r;
  }
  // The folder is this call's own: two test programs (ctest -j) or two threads may compile the
  // same text at once, and one must not remove the folder the other is still compiling in.
  static std::atomic<unsigned> calls{0};
  const fs::path work = cacheDir / ("work-" + key + "-" + std::to_string(getpid()) + "-" +
                                    std::to_string(calls.fetch_add(1)));
  fs::create_directories(work);
  { std::ofstream(work / "p.pas", std::ios::binary) << program; }
  const std::string dir = work.string();
  // A verdict alone needs no assembler or linker (-s stops after writing the assembly).
  r.compiled = Run("cd '" + dir + "' && fpc -vnw " + std::string(run ? "" : "-s ") +
                   "p.pas > fpc.log 2>&1");
  r.log = ReadAll(work / "fpc.log");
  if (r.compiled && run) {
    Run("cd '" + dir + "' && ./p > out.txt 2>&1");
    r.output = ReadAll(work / "out.txt");
  }
  // Each file is written beside its place and renamed into it, the verdict last: a verdict that
  // is there means the whole entry is, whoever wrote it.
  const auto store = [&](const fs::path& to, const std::string& text) {
    const fs::path part = work / to.filename();
    std::ofstream(part, std::ios::binary) << text;
    fs::rename(part, to);
  };
  store(log, r.log);
  store(output, r.output);
  store(verdict, r.compiled ? "compiled" : "refused");
  fs::remove_all(work);
  return r;
}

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

}  // namespace oblast::pascal::testing
