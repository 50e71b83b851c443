/*
 * Drives a CPython interpreter as a subprocess to answer the tests' questions. Conditions or whole
 * scripts are written one per line as hex, the points as hex floats, and an embedded Python
 * program reads both files and writes one tab-separated line per entry, in the order of the
 * entries. The answer file is named by the std::hash of the script text, the table and the points,
 * so an unchanged question reuses it without starting Python. Inputs go to files tagged with the
 * process id, and the output is renamed into the cache only after the interpreter exits with
 * status zero.
 */
#include "python_oracle.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace oblast::testing {

namespace {

constexpr const char* kScript = R"(import sys
points = [tuple(float.fromhex(v) for v in line.split()) for line in open(sys.argv[2], encoding='utf-8')]
g = {}
exec('import math\nfrom math import *', g)
out = open(sys.argv[3], 'w', encoding='utf-8')
for cond in [bytes.fromhex(line.strip()).decode('utf-8') for line in open(sys.argv[1])]:
    try:
        code = compile('if ' + cond + ':\n    r = 1\nelse:\n    r = 0\n', 'p.py', 'exec')
    except SyntaxError as e:
        out.write('err\t%d\t%d\t%s\n' % (e.lineno, e.offset - (3 if e.lineno == 1 else 0), type(e).__name__))
        continue
    answers = []
    for x, y in points:
        g['x'], g['y'] = x, y
        try:
            exec(code, g)
            answers.append(str(g['r']))
        except Exception as e:
            answers.append(type(e).__name__)
    out.write('ok\t' + '\t'.join(answers) + '\n')
)";

// Each script runs with fresh globals and stdin set to the typed input: "X Y" on one line when its
// text contains "split", otherwise X and Y on two lines, using repr of each float. Printed text is
// hex-encoded behind an "h" so tabs or line breaks in it cannot split the answer line; after an
// exception, the partial output is followed by "!" and the exception's class name. A script that
// does not compile records only its line.
constexpr const char* kScriptRunner = R"(import sys, io, contextlib
points = [tuple(float.fromhex(v) for v in line.split()) for line in open(sys.argv[2])]
out = open(sys.argv[3], 'w', encoding='utf-8')
for text in [bytes.fromhex(line.strip()).decode('utf-8') for line in open(sys.argv[1])]:
    try:
        code = compile(text, 'p.py', 'exec')
    except SyntaxError as e:
        out.write('err\t%d\n' % e.lineno)
        continue
    answers = []
    for x, y in points:
        typed = '%r %r\n' % (x, y) if 'split' in text else '%r\n%r\n' % (x, y)
        sys.stdin = io.StringIO(typed)
        buf = io.StringIO()
        try:
            with contextlib.redirect_stdout(buf):
                exec(code, {})
            answers.append('h' + buf.getvalue().encode('utf-8').hex())
        except Exception as e:
            answers.append('h' + (buf.getvalue() + '!' + type(e).__name__).encode('utf-8').hex())
    out.write('ok\t' + '\t'.join(answers) + '\n')
)";

// "%a" prints the exact binary value (0.5 becomes 0x1p-1), which float.fromhex reads back to the
// same double, so points reach Python without rounding.
std::string Hex(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a", v);
  return buf;
}

}  // namespace

// std::system returns 0 only when the shell ran python3 and it exited with 0; the empty result
// tells callers to skip the oracle.
std::string PythonInterpreter() {
  if (std::filesystem::exists("/usr/bin/python3")) return "/usr/bin/python3";
  if (std::system("python3 -c '' >/dev/null 2>&1") == 0) return "python3";
  return {};
}

namespace {

// Two lowercase hex digits per byte; reading the bytes as unsigned char keeps UTF-8 bytes above
// 0x7f, such as those of Cyrillic letters, as positive values like "d1".
std::string HexText(const std::string& text) {
  std::string out;
  for (unsigned char b : text) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", b);
    out += hex;
  }
  return out;
}

// Reads the digits two at a time; a lone trailing digit is ignored.
std::string FromHex(const std::string& hex) {
  std::string out;
  for (std::size_t k = 0; k + 1 < hex.size(); k += 2) out += static_cast<char>(std::stoi(hex.substr(k, 2), nullptr, 16));
  return out;
}

// Runs `script` over the table and the points once; the path of its (cached) answer.
std::filesystem::path Answered(const char* script, const std::string& table, const std::string& pts) {
  // The same script, table and points always give the same key, and so the same cache file.
  const std::string key = std::to_string(std::hash<std::string>{}(std::string(script) + table + pts));
  const std::filesystem::path dir = OBLAST_PYTHON_CACHE;
  std::filesystem::create_directories(dir);
  const std::filesystem::path answer = dir / (key + ".txt");
  if (std::filesystem::exists(answer)) return answer;
  // The process id keeps concurrent test processes from writing the same temporary files.
  const std::string tag = key + "." + std::to_string(::getpid());
  const auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  };
  const std::string runner = write(tag + ".py", script);
  const std::string in = write(tag + ".in", table);
  const std::string ps = write(tag + ".pts", pts);
  const std::string out = (dir / (tag + ".out")).string();
  const std::string command = PythonInterpreter() + " -W ignore " + runner + " " + in + " " + ps + " " + out;
  // On a failed run the empty path opens no stream, so the caller reads no lines and returns no
  // verdicts.
  if (std::system(command.c_str()) != 0) return {};
  std::filesystem::rename(out, answer);
  return answer;
}

}  // namespace

// One verdict per script, in order. Only a compiling script gets outputs, one per point, each
// field losing its leading "h" before it is decoded; a failing one gets only its line.
std::vector<PythonScriptVerdict> AskPythonScripts(const std::vector<std::string>& scripts,
                                                  const std::vector<std::pair<double, double>>& points) {
  std::string table, pts;
  for (const std::string& s : scripts) table += HexText(s) + "\n";
  for (auto [x, y] : points) pts += Hex(x) + " " + Hex(y) + "\n";
  std::vector<PythonScriptVerdict> verdicts;
  std::ifstream in(Answered(kScriptRunner, table, pts));
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream ss(line);
    std::string f;
    while (std::getline(ss, f, '\t')) fields.push_back(f);
    PythonScriptVerdict v;
    v.compiles = fields.at(0) == "ok";
    if (!v.compiles) v.line = std::stoi(fields.at(1));
    for (std::size_t k = 1; v.compiles && k < fields.size(); ++k) v.outputs.push_back(FromHex(fields[k].substr(1)));
    verdicts.push_back(std::move(v));
  }
  return verdicts;
}

// Same caching as Answered, with kScript. An "ok" line holds one answer per point; an "err" line
// holds the line, the column and the error's kind.
std::vector<PythonVerdict> AskPython(const std::vector<std::string>& conditions,
                                     const std::vector<std::pair<double, double>>& points) {
  std::ostringstream table, pts;
  for (const std::string& c : conditions) {
    // each condition as the hex of its bytes: a line break in one stays inside it
    for (unsigned char b : c) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", b);
      table << hex;
    }
    table << '\n';
  }
  for (auto [x, y] : points) pts << Hex(x) << ' ' << Hex(y) << '\n';
  const std::string key = std::to_string(std::hash<std::string>{}(std::string(kScript) + table.str() + pts.str()));
  const std::filesystem::path dir = OBLAST_PYTHON_CACHE;
  std::filesystem::create_directories(dir);
  const std::filesystem::path answer = dir / (key + ".txt");
  if (!std::filesystem::exists(answer)) {
    const std::string tag = key + "." + std::to_string(::getpid());
    const auto write = [&](const std::string& name, const std::string& text) {
      std::ofstream(dir / name, std::ios::binary) << text;
      return (dir / name).string();
    };
    const std::string script = write(tag + ".py", kScript);
    const std::string in = write(tag + ".in", table.str());
    const std::string ps = write(tag + ".pts", pts.str());
    const std::string out = (dir / (tag + ".out")).string();
    const std::string command = PythonInterpreter() + " -W ignore " + script + " " + in + " " + ps + " " + out;
    if (std::system(command.c_str()) != 0) return {};
    std::filesystem::rename(out, answer);
  }
  std::vector<PythonVerdict> verdicts;
  std::ifstream in(answer);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream ss(line);
    std::string f;
    while (std::getline(ss, f, '\t')) fields.push_back(f);
    PythonVerdict v;
    v.compiles = fields.at(0) == "ok";
    if (v.compiles) {
      v.answers.assign(fields.begin() + 1, fields.end());
    } else {
      v.line = std::stoi(fields.at(1));
      v.column = std::stoi(fields.at(2));
      v.kind = fields.at(3);
    }
    verdicts.push_back(std::move(v));
  }
  return verdicts;
}

}  // namespace oblast::testing
