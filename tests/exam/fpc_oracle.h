#pragma once

// Free Pascal as the oracle: a program is compiled once (kept in the build folder under the
// hash of its text) and run once per point with the point on standard input.

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace oblast::exam::testing {

inline bool HaveFpc() {
  return std::system("command -v fpc >/dev/null 2>&1") == 0;
}

struct FpcRun {
  int status = 0;  // 0, or the run-time error number
  std::string out;
};

struct FpcCompile {
  bool ok = false;
  int line = 0;  // of the first error, when it failed
  int column = 0;
  std::string log;
};

class FpcProgram {
 public:
  explicit FpcProgram(const std::string& source) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(OBLAST_FPC_CACHE);
    fs::create_directories(dir);
    std::string name = "p";  // appended: GCC 12 at -O3 warns falsely on "p" + ...
    name += std::to_string(std::hash<std::string>{}(source));
    const fs::path pas = dir / (name + ".pas");
    binary_ = (dir / name).string();
    const fs::path log = dir / (name + ".log");
    if (!fs::exists(binary_) && !fs::exists(log)) {
      std::ofstream(pas, std::ios::binary) << source;
      const std::string command = "cd '" + dir.string() + "' && fpc -v0e '" +
                                  pas.filename().string() + "' > '" + log.filename().string() +
                                  "' 2>&1";
      (void)std::system(command.c_str());
    }
    compile_.ok = fs::exists(binary_);
    if (!compile_.ok) {
      std::ifstream in(log);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      compile_.log = text;
      // "name.pas(5,10) Error: ..."
      const std::size_t at = text.find(".pas(");
      if (at != std::string::npos)
        std::sscanf(text.c_str() + at + 5, "%d,%d", &compile_.line, &compile_.column);
    }
  }

  const FpcCompile& Compile() const { return compile_; }

  FpcRun Run(const std::string& input) const {
    FpcRun run;
    const std::string command = "printf '%s\\n' '" + input + "' | '" + binary_ + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // the run-time error's own lines are not the program's output
    if (run.status != 0) {
      const std::size_t at = run.out.find("Runtime error");
      if (at != std::string::npos) run.out.erase(at);
    }
    return run;
  }

 private:
  std::string binary_;
  FpcCompile compile_;
};

}  // namespace oblast::exam::testing
