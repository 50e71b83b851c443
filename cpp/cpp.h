#pragma once

// The condition as g++ (C++17, x86-64, -O0) compiles `if (CONDITION)` in a program that
// includes <cmath>, <cstdlib> and <iostream>, says `using namespace std;` and reads
// `double x, y; cin >> x >> y;`: the compile verdict with the first error's place and a Russian
// message, the notes on constructs that compile but mean something else than they seem to, and
// what the compiled program answers at a point. Standard library only.
//
// Doubles are IEEE doubles as the program computes them: NaN and the infinities go on silently
// (an ordered comparison with NaN is false, `!=` true, NaN as a truth value is true). The one
// fault that stops the program is SIGFPE, an integer division or remainder by zero (or of the
// least int by -1), exactly where the -O0 program divides: g++ folds `0/n`, `1/n`, `n/n`,
// `n%n`, `n%1`, `n%-1` and `0%n` without a division, and so does this reading.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace oblast::cpp {

// What kind of fault stops the compiler: one code for each message (advice.cpp).
enum class ErrorCode : std::uint8_t {
  IllegalCharacter,    // a character C++ does not know (≤, ², `@`, ...)
  UnclosedString,      // a quote left open
  BadNumber,           // `1e`, `2x` (a literal with a suffix g++ does not know)
  EmptyCondition,      // nothing between the brackets
  MissingOperand,      // an operator where a number, a variable or a bracket should be
  ReversedComparison,  // `x=>0`, `x=<0`: read as an assignment of `>0`
  MissingOperator,     // two operands side by side: `x y`
  UnclosedBracket,     // `(x>0` at the end
  ExtraBracket,        // `x>0)`
  XorOnDouble,         // `x^2`: ^ is exclusive or, not defined for double
  IntegerOnly,         // `%`, `&`, `|`, `<<`, `~` on a double
  DerefNumber,         // `x**2`: unary * on a number
  UnknownName,         // a name that is not declared: `Sqrt`, `pi`, `ln`, `х` (Cyrillic)
  NotAFunction,        // `x(1)`
  FunctionNotCalled,   // `sqrt` without brackets
  WrongArguments,      // `sqrt(x, y)`, `pow(x)`, `max(x, 1)`
  NotAssignable,       // `x+1 = y`, `1 = x`
  Unsupported,         // a construct the exam's conditions never need: `x++`, strings, ...
  Expected,            // another token where the grammar needs a given one
  NestingTooDeep,      // brackets nested beyond kMaxNesting
  // programs
  UnknownStatement,
  UndeclaredVariable,
  MissingSemicolon,
  MissingMain,
};

// The first error g++ reports. Line and column are 1-based; a column counts characters
// (code points of the UTF-8 text), not bytes or tab stops.
struct CompileError {
  int line = 1;
  int column = 1;
  std::string message;  // Russian, quotes the student's text, names the fix
  ErrorCode code = ErrorCode::Expected;
};

// A construct that compiles but is read otherwise than it seems (`y>=x^2`, `1/2*x`,
// `0<=y<=x*x`, `x=1`, `0,5<x`).
struct Note {
  int line = 1;
  int column = 1;
  std::string message;  // Russian
};

// What the compiled program answers at one point.
struct Answer {
  enum class Kind : std::uint8_t { No = 0, Yes = 1, Runtime = 2 };
  Kind kind = Kind::No;  // Runtime: SIGFPE, the only fault a C++ condition stops with
  friend bool operator==(const Answer&, const Answer&) = default;
};

// The run-time record's code and message: `SIGFPE` and a Russian sentence.
inline constexpr std::string_view kRuntimeCode = "SIGFPE";
std::string RuntimeMessage();

class CompiledCondition;  // shared, immutable, safe to use from several threads

struct CompileResult {
  std::shared_ptr<const CompiledCondition> condition;  // null when it does not compile
  std::optional<CompileError> error;
  std::vector<Note> notes;  // only for a condition that compiles
};

CompileResult CompileCondition(std::string_view text);

Answer Evaluate(const CompiledCondition& condition, double x, double y);

// One part of the condition as the compiled program evaluates it at a point, for the point
// explained: each comparison, each &&/|| and each !, in the order they finish, a part's parts
// before it. Comparisons inside arithmetic, a call or `?:` are the arithmetic's own.
struct TraceStep {
  std::size_t begin = 0, end = 0;  // the byte range of its text in the condition
  std::string op;                  // "<=", "==", "!=", "&&", "||", "!" or the words and, or, not
  int depth = 0;                   // how many other steps enclose this one
  bool evaluated = false;          // false where short-circuit skipped it
  // A comparison's two sides as computed (NaN and the infinities too); &&/||/!: the truth of
  // each operand as 0 or 1.
  std::optional<double> left, right;
  std::optional<bool> value;  // its truth; nullopt where the program died inside it (SIGFPE)
};
std::vector<TraceStep> Trace(const CompiledCondition& condition, double x, double y);

// Every point of a grid: out[i * xs.size() + j] is the answer at (xs[j], ys[i]) as its
// Answer::Kind, the same as Evaluate. Allocates per call, never per point.
void EvaluateGrid(const CompiledCondition& condition, std::span<const double> xs,
                  std::span<const double> ys, std::span<std::uint8_t> out);

}  // namespace oblast::cpp
