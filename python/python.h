#pragma once

// The condition as CPython 3 reads `if CONDITION:` in a program that begins `import math`,
// `from math import *` and `x, y = map(float, input().split())`: the compile verdict with the
// SyntaxError's place and a Russian message, and what the program does at a point: it answers,
// or it stops with the exception CPython raises there. Standard library only.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace oblast::python {

// A SyntaxError: line and column 1-based, the column in characters of the condition's text.
struct CompileError {
  int line = 1;
  int column = 1;
  std::string message;  // Russian
  std::string kind = "SyntaxError";
};

// The exceptions a condition can raise.
enum class Exception : std::uint8_t {
  None,
  ZeroDivisionError,
  ValueError,
  OverflowError,
  TypeError,
  NameError,
  AttributeError,
};
std::string_view ExceptionName(Exception e);

// What the program does at one point: answers, or raises (its name and the Russian advice).
struct Answer {
  enum class Kind : std::uint8_t { No = 0, Yes = 1, Raises = 2 };
  Kind kind = Kind::No;
  Exception exception = Exception::None;
  std::string message;
  friend bool operator==(const Answer&, const Answer&) = default;
};

class CompiledCondition;  // shared, immutable, safe to use from several threads

struct CompileResult {
  std::shared_ptr<const CompiledCondition> condition;  // null when it does not compile
  std::optional<CompileError> error;
};

CompileResult CompileCondition(std::string_view text);

Answer Evaluate(const CompiledCondition& condition, double x, double y);
// Evaluate's kind alone, faster where the condition raises: the advice is not written.
Answer::Kind EvaluateKind(const CompiledCondition& condition, double x, double y);

// One part of the condition as the program evaluates it at a point, for the point explained:
// each link of a comparison chain (`0<=y<=x*x` is two), each and/or (`a and b and c` folded
// from the left, as `(a and b) and c`) and each not, in the order they finish, a part's parts
// before it. Comparisons inside arithmetic or a call are the arithmetic's own.
struct TraceStep {
  std::size_t begin = 0, end = 0;  // the byte range of its text in the condition
  std::string op;                  // "<=", "==", "!=", "and", "not", "in", ...
  int depth = 0;                   // how many other steps enclose this one
  bool evaluated = false;          // false where short-circuit or a false link skipped it
  // A comparison's sides where they are numbers; and/or/not: the truth of each operand as 0 or 1.
  std::optional<double> left, right;
  std::optional<bool> value;  // its truth; nullopt where it raised
};
std::vector<TraceStep> Trace(const CompiledCondition& condition, double x, double y);

// Every point of a grid: out[i * xs.size() + j] is the Answer::Kind at (xs[j], ys[i]).
void EvaluateGrid(const CompiledCondition& condition, std::span<const double> xs,
                  std::span<const double> ys, std::span<std::uint8_t> out);

}  // namespace oblast::python
