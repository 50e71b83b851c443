#pragma once

// The exam's whole programs in C++ as g++ compiles and runs them: `#include` lines, `using
// namespace std;`, `int main() { double x, y; cin >> x >> y; ... }` (x and y double or int, an
// int read as cin reads it: up to the decimal point) with nested `if`/`else`
// (with or without braces, the dangling `else` belonging to the nearest `if`), `cout <<` of
// string literals, `endl`, x and y, `printf` of a string literal, and `return 0;`. The
// conditions are read by the same grammar as a lone condition (parser.h) and evaluated on the
// program's own x and y, which an assignment in a condition changes for what follows. Anything
// outside that form is a fault whose message says so. Standard library only.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cpp/cpp.h"

namespace oblast::cpp {

// One `if` of the program, in program order.
struct ProgramCondition {
  std::string text;  // as written between the brackets of `if ( )`
  int line = 1;      // where it starts; columns in characters
  int column = 1;
};

// What the compiled program does with one input.
struct Outcome {
  enum class Kind : std::uint8_t { Output = 0, Runtime = 1 };
  Kind kind = Kind::Output;
  // Everything written. A program killed by SIGFPE writes nothing: cout's buffer dies with it.
  std::string text;
};

class Program {
 public:
  struct Impl;
  explicit Program(std::unique_ptr<Impl> impl);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // What a condition answered on the way to the output.
  enum class Checked : std::uint8_t { NotChecked = 0, False = 1, True = 2, Stopped = 3 };

  const std::vector<ProgramCondition>& Conditions() const;
  // Runs the program with `X Y` typed on one line, each the shortest decimal of the double.
  // checked[i], where given, says what condition i of Conditions() answered.
  Outcome Run(double x, double y, std::span<Checked> checked = {}) const;
  // True when every condition sees x and y exactly as typed: both double, read first by one
  // `cin >> x >> y`, read nowhere else and changed by no condition. Then RunWithAnswers may be
  // given the conditions' answers computed elsewhere (in exact arithmetic, say).
  bool DirectInput() const;
  // As Run, with answers[i] standing for what condition i answers at (x, y).
  Outcome RunWithAnswers(double x, double y, std::span<const Answer> answers) const;

 private:
  std::unique_ptr<Impl> impl_;
};

struct ProgramResult {
  std::shared_ptr<const Program> program;  // null when it does not compile
  std::optional<CompileError> error;
  std::vector<Note> notes;
};

ProgramResult CompileProgram(std::string_view source);

}  // namespace oblast::cpp
