/*
 * Runs g++ over batches of conditions or programs for the tests, with each batch cached under the
 * hash of a key that holds all of its inputs. Entry builds a missing batch through a callback that
 * writes its files in a work folder, then renames that folder into the cache. The callers then
 * read the verdicts, answers or runs back from those files. GppVerdicts checks syntax only,
 * against a precompiled header. GppAnswers compiles one program holding a function per condition,
 * and GppProgramRuns compiles and runs whole programs from a shell script.
 */
#include "tests/support/gpp_oracle.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "tests/support/fpc_oracle.h"

namespace oblast::testing {
namespace {

namespace fs = std::filesystem;

// The shared head of the verdict files (as head.h) and of the answers program.
constexpr const char* kHead =
    "#include <cmath>\n#include <cstdlib>\n#include <iostream>\nusing namespace std;\n";

// prefix + number, appended (a literal + std::to_string trips GCC 12's -Wrestrict).
std::string Numbered(const char* prefix, std::size_t k) {
  std::string s(prefix);
  s.append(std::to_string(k));
  return s;
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The entry for a batch, made by `make(folder)` on demand in a folder of its own and renamed
// into place whole, so that two test processes never see each other's half-made entries.
template <class Make>
fs::path Entry(const std::string& key, Make make) {
  const fs::path cache = OBLAST_GPP_CACHE;
  const fs::path entry = cache / ContentHash(key);
  // "done" is written only after make returns, so an entry that has it is whole.
  if (fs::exists(entry / "done")) return entry;
  // The work folder is named after the process only; remove_all clears what an earlier,
  // interrupted build with the same process id left behind.
  const fs::path work = cache / ("work-" + entry.filename().string() + "-" + std::to_string(getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  make(work);
  { std::ofstream(work / "done") << "done"; }
  std::error_code taken;
  // The rename fails where another process stored the same entry first; its entry is kept and this
  // copy is dropped.
  fs::rename(work, entry, taken);
  if (taken) fs::remove_all(work);
  return entry;
}

// `if (` stands at column 3 of line 8 in each verdict file: the condition starts at column 7.
constexpr int kConditionLine = 8;
// Column 3 plus the four characters of "if (" gives 7.
constexpr int kConditionColumn = 7;

// The headers come precompiled (head.h.gch beside the files): each file then costs g++ little
// more than its own lines. The include stands for kHead's four lines.
std::string VerdictSource(const std::string& condition) {
  return std::string("#include \"head.h\"\n\n\n\n") + "int main() {\n  double x, y;\n  cin >> x >> y;\n  if (" +
         condition + ")\n    cout << \"1\";\n}\n";
}

}  // namespace

bool GppInstalled() {
  static const bool installed = std::system("command -v g++ >/dev/null 2>&1") == 0;
  return installed;
}

std::vector<GppVerdict> GppVerdicts(const std::vector<std::string>& conditions) {
  std::string key = "verdicts, headers precompiled\n";
  // Each condition is closed by "\n\x01", so the same characters split into other conditions give
  // another key, as long as no condition holds \x01.
  for (const std::string& c : conditions) key += c + "\n\x01";
  const fs::path entry = Entry(key, [&](const fs::path& work) {
    std::ofstream(work / "head.h", std::ios::binary) << kHead;
    std::string command = "cd '" + work.string() +
                          "' && g++ -std=c++17 -Wall -x c++-header head.h -o head.h.gch && "
                          "g++ -std=c++17 -fsyntax-only -Wall";
    for (std::size_t k = 0; k < conditions.size(); ++k) {
      std::string name = "c";
      name += std::to_string(k);
      name += ".cpp";
      std::ofstream(work / name, std::ios::binary) << VerdictSource(conditions[k]);
      command += " " + name;
    }
    // The exit status is not looked at: the verdicts come from gpp.log alone.
    std::system((command + " > gpp.log 2>&1").c_str());
  });
  std::vector<GppVerdict> verdicts(conditions.size());
  // A condition counts as compiled unless the log names an error in its own file.
  for (GppVerdict& v : verdicts) v.compiled = true;
  std::istringstream log(ReadAll(entry / "gpp.log"));
  for (std::string line; std::getline(log, line);) {
    std::size_t k = 0;
    int l = 0, c = 0;
    char kind[16] = {};
    // A line such as "c3.cpp:8:12: error: ..." gives k = 3, l = 8, c = 12 and kind "error:"; lines
    // of other kinds, such as notes and warnings, are still added to that condition's log.
    if (std::sscanf(line.c_str(), "c%zu.cpp:%d:%d: %15s", &k, &l, &c, kind) != 4) continue;
    if (k >= verdicts.size()) continue;
    GppVerdict& v = verdicts[k];
    v.log += line + "\n";
    // Only the first error of a file sets the place.
    if (std::string(kind) != "error:" || !v.compiled) continue;
    v.compiled = false;
    // Columns in characters, and the end just after the last one written.
    std::string_view text = conditions[k];
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    int chars = 0;
    // Counts UTF-8 characters, skipping continuation bytes (10xxxxxx), after dropping trailing
    // spaces.
    for (unsigned char ch : text) chars += (ch & 0xC0) != 0x80;
    v.line = 1;
    v.column = l != kConditionLine || c - kConditionColumn + 1 > chars ? chars + 1
                                                                      : c - kConditionColumn + 1;
  }
  return verdicts;
}

std::vector<std::string> GppAnswers(const std::vector<std::string>& conditions,
                                    const std::vector<std::pair<double, double>>& points) {
  std::string source = std::string(kHead) +
                       "#include <csetjmp>\n#include <csignal>\n#include <cstdio>\n"
                       "static sigjmp_buf fault;\n"
                       "static void OnFpe(int) { siglongjmp(fault, 1); }\n";
  for (std::size_t k = 0; k < conditions.size(); ++k)
    source += "static int c" + std::to_string(k) + "(double x, double y) {\n  if (" +
              conditions[k] + ")\n    return 1;\n  return 0;\n}\n";
  source += "static int (*const kConditions[])(double, double) = {";
  for (std::size_t k = 0; k < conditions.size(); ++k) {
    source += 'c';
    source += std::to_string(k);
    source += ',';
  }
  // The loop index is volatile so that it keeps its value across siglongjmp. The handler is set
  // again before each point, and a SIGFPE jumps back to print 'F' for that point.
  source +=
      "};\nint main() {\n  static double xs[100000], ys[100000];\n  int n = 0;\n"
      "  while (n < 100000 && scanf(\"%la %la\", &xs[n], &ys[n]) == 2) ++n;\n"
      "  for (const auto c : kConditions) {\n"
      "    for (volatile int i = 0; i < n; i = i + 1) {\n"
      "      signal(SIGFPE, OnFpe);\n"
      "      if (sigsetjmp(fault, 1)) { putchar('F'); continue; }\n"
      "      putchar('0' + c(xs[i], ys[i]));\n"
      "    }\n    putchar('\\n');\n  }\n}\n";
  std::string input;
  for (const auto& [x, y] : points) {
    char line[96];
    // The %a hex form lets the program read each double back bit for bit.
    std::snprintf(line, sizeof line, "%a %a\n", x, y);
    input += line;
  }
  // The key holds the whole source and the points, so a change to either builds a new entry.
  const fs::path entry = Entry("answers\n" + source + input, [&](const fs::path& work) {
    std::ofstream(work / "a.cpp", std::ios::binary) << source;
    std::ofstream(work / "points", std::ios::binary) << input;
    std::system(("cd '" + work.string() +
                 "' && g++ -std=c++17 -O0 -w a.cpp -o a > gpp.log 2>&1 && ./a < points > answers")
                    .c_str());
  });
  std::vector<std::string> answers;
  std::istringstream lines(ReadAll(entry / "answers"));
  // One line per condition, with one character per point.
  for (std::string line; std::getline(lines, line);) answers.push_back(line);
  return answers;
}

std::vector<std::vector<GppRun>> GppProgramRuns(const std::vector<std::string>& programs,
                                                const std::vector<std::string>& inputs) {
  std::string key = "programs\n";
  for (const std::string& p : programs) key += p + "\n\x01";
  // Inputs are closed by \x02 and programs by \x01, so moving a text from one list to the other
  // changes the key.
  for (const std::string& i : inputs) key += i + "\n\x02";
  const fs::path entry = Entry(key, [&](const fs::path& work) {
    std::string script;
    for (std::size_t i = 0; i < inputs.size(); ++i)
      std::ofstream(work / (Numbered("in", i)), std::ios::binary) << inputs[i] << "\n";
    for (std::size_t k = 0; k < programs.size(); ++k) {
      const std::string p = Numbered("p", k);
      std::ofstream(work / (p + ".cpp"), std::ios::binary) << programs[k];
      script += "if g++ -std=c++17 -O0 -w " + p + ".cpp -o " + p + " 2>/dev/null; then\n";
      for (std::size_t i = 0; i < inputs.size(); ++i) {
        const std::string run = p + Numbered("_", i);
        script += "  ./" + p + " < " + Numbered("in", i) + " > " + run + ".out 2>/dev/null; echo $? > " +
                  run + ".status\n";
      }
      script += "fi\n";
    }
    std::ofstream(work / "run.sh") << script;
    std::system(("cd '" + work.string() + "' && sh run.sh > /dev/null 2>&1").c_str());
  });
  std::vector<std::vector<GppRun>> runs(programs.size());
  for (std::size_t k = 0; k < programs.size(); ++k) {
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      const std::string run = Numbered("p", k) + Numbered("_", i);
      GppRun r;
      r.compiled = fs::exists(entry / (run + ".status"));
      if (r.compiled) {
        r.out = ReadAll(entry / (run + ".out"));
        r.sigfpe = std::atoi(ReadAll(entry / (run + ".status")).c_str()) == 128 + SIGFPE;
      }
      runs[k].push_back(r);
    }
  }
  return runs;
}

}  // namespace oblast::testing
