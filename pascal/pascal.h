#pragma once

// The condition as Free Pascal 3.2 reads `if CONDITION then` in a program with `var x, y: real;`
// (default mode, x86-64): the compile verdict with the first fault's place and a Russian message,
// and what the compiled program answers at a point. Standard library only.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace oblast::pascal {

// The first fault the compiler meets. Line and column are 1-based; a column counts characters
// (code points of the UTF-8 text), not bytes.
struct CompileError {
  int line = 1;
  int column = 1;
  std::string message;  // Russian, names the fix where there is one
};

// A place where the program's own picture reads a condition that compiles differently from
// Pascal (a `<=` drawn as `<`, an operand evaluated that Pascal would skip, ...).
struct Note {
  int line = 1;
  int column = 1;
  std::string message;  // Russian
};

// Run-time errors as Free Pascal numbers them on x86-64.
enum class RuntimeError : std::uint8_t {
  None = 0,
  IntDivByZero = 200,
  FloatOverflow = 205,
  InvalidOp = 207,
  FloatDivByZero = 208,
};
std::string RuntimeMessage(RuntimeError error);  // Russian

// What the compiled program answers at one point.
struct Answer {
  enum class Kind : std::uint8_t { No = 0, Yes = 1, Runtime = 2 };
  Kind kind = Kind::No;
  RuntimeError error = RuntimeError::None;  // set when kind == Runtime
  friend bool operator==(const Answer&, const Answer&) = default;
};

// A compiled condition or real expression; shared, immutable, safe to use from several threads.
class CompiledExpression;

// One step of an evaluation at a point, for explaining it: every comparison and every
// and/or/not/xor in source order, with what the compiled program did with it.
struct TraceStep {
  std::size_t begin = 0;  // byte range of the step's text in the condition
  std::size_t end = 0;
  std::string op;                           // "<=", "and", "not", ...
  bool evaluated = false;                   // false where short-circuit skipped it
  std::optional<double> left, right;        // the two sides of a comparison, as computed
  std::optional<bool> value;                // its truth, when evaluated and it did not stop
  RuntimeError error = RuntimeError::None;  // the program stopped inside this step
};

struct CompileResult {
  std::shared_ptr<const CompiledExpression> expression;  // null when it does not compile
  std::optional<CompileError> error;
  std::vector<Note> notes;  // only for a condition that compiles
};

// A boolean condition over the real variables x and y.
CompileResult CompileCondition(std::string_view text);

// A real expression of one real variable (`x` for a `y=` line, `y` for an `x=` line), for the
// function list: `y=x^2` or `y=2x` is refused with the fix.
CompileResult CompileRealExpression(std::string_view text, char variable);

// The value of a real expression at a point, or the run-time error that stops the program.
struct RealValue {
  double value = 0;
  RuntimeError error = RuntimeError::None;
};
RealValue EvaluateReal(const CompiledExpression& expression, double x, double y);

Answer Evaluate(const CompiledExpression& condition, double x, double y);
std::vector<TraceStep> Trace(const CompiledExpression& condition, double x, double y);

// Every point of a grid: out[i * xs.size() + j] is the answer at (xs[j], ys[i]), stored as
// its Answer::Kind; runtime errors' codes come from Evaluate at that point. Allocates nothing
// per point.
void EvaluateGrid(const CompiledExpression& condition, std::span<const double> xs,
                  std::span<const double> ys, std::span<std::uint8_t> out);

}  // namespace oblast::pascal
