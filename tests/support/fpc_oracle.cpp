#include "tests/support/fpc_oracle.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

extern char** environ;

namespace oblast::testing {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The first error's place, from lines such as "p.pas(5,10) Error: ..." or
// "p.pas(4,30) Fatal: Syntax error, ...".
void FindPlace(FpcVerdict& v) {
  std::istringstream lines(v.log);
  for (std::string line; std::getline(lines, line);) {
    if (line.find(") Error:") == std::string::npos && line.find(") Fatal:") == std::string::npos)
      continue;
    const std::size_t open = line.find(".pas(");
    if (open == std::string::npos) continue;
    int l = 0, c = 0;
    if (std::sscanf(line.c_str() + open + 5, "%d,%d)", &l, &c) == 2) {
      v.line = l;
      v.column = c;
      return;
    }
  }
}

// The entry's folder, compiled on demand: a folder that is there is a whole entry.
fs::path Entry(const std::string& source, FpcProgram::Build build) {
  const fs::path cache = OBLAST_FPC_CACHE;
  const bool program = build == FpcProgram::Build::Program;
  const fs::path entry = cache / ContentHash(source + (program ? "\nprogram" : "\nverdict"));
  if (fs::exists(entry / "verdict")) return entry;

  static std::atomic<unsigned> calls{0};
  const fs::path work = cache / ("work-" + entry.filename().string() + "-" +
                                 std::to_string(getpid()) + "-" + std::to_string(calls++));
  fs::create_directories(work);
  { std::ofstream(work / "p.pas", std::ios::binary) << source; }
  // -s stops after writing the assembly: a verdict alone needs no assembler or linker.
  const int status = std::system(
      ("cd '" + work.string() + "' && fpc -vnw " + (program ? "" : "-s ") + "p.pas > fpc.log 2>&1")
          .c_str());
  const bool compiled = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                        (!program || fs::exists(work / "p"));
  for (const fs::directory_entry& file : fs::directory_iterator(work)) {
    const std::string name = file.path().filename().string();
    if (name != "p.pas" && name != "fpc.log" && name != "p") fs::remove(file.path());
  }
  { std::ofstream(work / "verdict", std::ios::binary) << (compiled ? "compiled" : "refused"); }
  std::error_code taken;
  fs::rename(work, entry, taken);  // fails where another compile stored the same entry first
  if (taken) fs::remove_all(work);
  return entry;
}

}  // namespace

// FNV-1a, 64 bits, as 16 hex digits: enough to tell a few thousand program texts apart.
std::string ContentHash(const std::string& text) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

bool FpcInstalled() {
  static const bool installed = std::system("command -v fpc >/dev/null 2>&1") == 0;
  return installed;
}

FpcProgram::FpcProgram(const std::string& source, Build build) {
  const fs::path entry = Entry(source, build);
  verdict_.compiled = ReadAll(entry / "verdict") == "compiled";
  verdict_.log = ReadAll(entry / "fpc.log");
  FindPlace(verdict_);
  binary_ = (entry / "p").string();
}

FpcRun FpcProgram::Run(const std::vector<std::string>& input) const {
  FpcRun run;
  // The input from a nameless file: a pipe both ways could fill up and hang on long outputs.
  // Both ends closed on exec: a program started on another thread must not hold this pipe open.
  std::FILE* in = std::tmpfile();
  int out[2];
  if (in == nullptr || fcntl(fileno(in), F_SETFD, FD_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
    if (in != nullptr) std::fclose(in);
    run.status = -1;
    return run;
  }
  for (const std::string& line : input) {
    std::fputs(line.c_str(), in);
    std::fputc('\n', in);
  }
  std::fflush(in);
  std::rewind(in);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_adddup2(&files, fileno(in), 0);
  posix_spawn_file_actions_adddup2(&files, out[1], 1);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(binary_.c_str()), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, binary_.c_str(), &files, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&files);
  close(out[1]);
  std::fclose(in);
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
    run.out.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  if (spawned != 0) {
    run.status = -1;
    return run;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (run.status != 0) {
    const std::size_t at = run.out.find("Runtime error");
    if (at != std::string::npos) run.out.erase(at);
  }
  return run;
}

}  // namespace oblast::testing
