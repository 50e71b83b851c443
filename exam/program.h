#pragma once

// The exam's program: a short Pascal program that reads x and y and writes whether the point
// belongs, through nested if ... then ... else. Read as Free Pascal 3.2 compiles it; every
// condition goes through the Pascal reading of pascal/, so a program answers exactly as the
// compiled program does. Standard library and pascal/ only.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pascal/pascal.h"

namespace oblast::exam {

// One `if` of the program, in program order.
struct ProgramCondition {
  std::string text;  // as written between `if` and `then`, trimmed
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
  pascal::RuntimeError error = pascal::RuntimeError::None;
};

// The output sorted as the map colours it.
enum class OutputClass : std::uint8_t {
  Belongs = 0,
  NotBelongs = 1,
  Nothing = 2,
  Runtime = 3,
  Other = 4
};
OutputClass Classify(const Outcome& outcome);
// The written text without its trailing line breaks and spaces.
std::string TrimmedText(std::string_view text);

struct ProgramResult;

class Program {
 public:
  struct Node;
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  const std::vector<ProgramCondition>& Conditions() const { return conditions_; }
  // The source as compiled: a whole program, or the statements wrapped into one.
  bool WholeProgram() const { return whole_; }
  // Runs the program with x and y as read; cells (if not empty, one per condition) tells what
  // each `if` did.
  Outcome Run(double x, double y, std::span<Cell> cells = {}) const;
  // True when every condition sees x and y exactly as read (the statements read them first, in
  // that order, or the statements work on the input): then RunWithAnswers may be given the
  // conditions' answers computed elsewhere, e.g. over a whole grid at once.
  bool DirectInput() const;
  // As Run, with answers[i] standing for condition i's answer at (x, y).
  Outcome RunWithAnswers(double x, double y, std::span<const pascal::Answer> answers,
                         std::span<Cell> cells = {}) const;
  // The compiled condition of one `if` (index in Conditions()); null in a program with variables
  // of its own, whose conditions are read over those variables.
  const pascal::CompiledExpression* Compiled(std::size_t condition) const;
  // The source wrapped into a whole program for fpc (statements only), else the source itself.
  std::string CompilableSource() const { return compilable_; }

 private:
  friend struct ProgramParser;
  friend ProgramResult CompileProgram(std::string_view source);
  Program();
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::vector<ProgramCondition> conditions_;
  bool whole_ = true;
  std::string compilable_;
};

struct ProgramResult {
  std::shared_ptr<const Program> program;     // null when it does not compile
  std::optional<pascal::CompileError> error;  // the first fault, place in the source
};

// A whole program (`var x, y: real; begin readln(x, y); ... end.`) or only its statements.
// Anything outside the exam's form is a fault whose message says it is not supported.
ProgramResult CompileProgram(std::string_view source);

// Pascal's `write` of a real: " 5.0000000000000000E-001".
std::string WriteReal(double value);

}  // namespace oblast::exam
