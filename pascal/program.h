#pragma once

// The exam's short programs as Free Pascal 3.2 compiles and runs them: a whole program
// (`var x, y: real; begin readln(x, y); ... end.`) or only its statements, with nested
// `if ... then ... else`, `begin ... end`, `write`/`writeln` of string literals and of x and y,
// `readln`, and assignments to the program's own real and boolean variables. Read on the same
// tokens and expression grammar as a condition (lexer.h, expr_parser.h), so a program answers
// exactly as the compiled program does. Anything outside that form is a fault whose message
// says it is not supported. Standard library only.
//
//   ProgramResult r = CompileProgram(source);  // r.program, or r.error (line, column, code)
//   Outcome o = r.program->Run(0.5, -1);       // what it writes, or the run-time error

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pascal/pascal.h"

namespace oblast::pascal {

// One `if` of the program, in program order.
struct ProgramCondition {
  std::string text;  // as written between `if` and `then`
  int line = 1;      // where the text starts, 1-based, columns in characters
  int column = 1;
  std::size_t begin = 0;  // byte range of the text in the source
  std::size_t end = 0;
};

// What one `if` did on the way to the output.
enum class Cell : std::uint8_t { NotChecked = 0, False = 1, True = 2, Stopped = 3 };

// What the compiled program does with one input.
struct Outcome {
  enum class Kind : std::uint8_t { Output = 0, Runtime = 1 };
  Kind kind = Kind::Output;
  std::string text;  // everything written (also before a run-time error)
  RuntimeError error = RuntimeError::None;
};

class Program {
 public:
  struct Impl;
  explicit Program(std::unique_ptr<Impl> impl);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  const std::vector<ProgramCondition>& Conditions() const;
  // The source as compiled: a whole program, or the statements wrapped into one.
  bool WholeProgram() const;
  // Runs the program with x and y as read; cells (if not empty, one per condition) tells what
  // each `if` did.
  Outcome Run(double x, double y, std::span<Cell> cells = {}) const;
  // True when every condition sees x and y exactly as read (the statements read them first, in
  // that order, or the statements work on the input): then RunWithAnswers may be given the
  // conditions' answers computed elsewhere, e.g. over a whole grid at once.
  bool DirectInput() const;
  // As Run, with answers[i] standing for condition i's answer at (x, y).
  Outcome RunWithAnswers(double x, double y, std::span<const Answer> answers,
                         std::span<Cell> cells = {}) const;
  // The compiled condition of one `if` (index in Conditions()); null in a program with variables
  // of its own, whose conditions are read over those variables.
  const CompiledExpression* Compiled(std::size_t condition) const;
  // The source wrapped into a whole program for fpc (statements only), else the source itself.
  std::string CompilableSource() const;
  // The statements as compiled (pascal/program_impl.h), for pascal/ and plain walks in tests.
  const Impl* impl() const { return impl_.get(); }

 private:
  std::unique_ptr<Impl> impl_;
};

struct ProgramResult {
  std::shared_ptr<const Program> program;  // null when it does not compile
  std::optional<CompileError> error;       // the first fault, place in the source
};

ProgramResult CompileProgram(std::string_view source);

// Pascal's `write` of a real: " 5.0000000000000000E-001".
std::string WriteReal(double value);

}  // namespace oblast::pascal
