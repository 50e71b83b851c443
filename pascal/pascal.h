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

// What kind of fault stops the compiler: one code for each message of the advice table
// (advice.cpp), so that callers and tests tell faults apart without reading Russian.
enum class ErrorCode : std::uint8_t {
  // characters and tokens
  IllegalCharacter,  // a character Pascal does not know (≤, ², a Russian letter, ...)
  UnclosedComment,   // `{`, `(*` without its end
  UnclosedString,    // a quote left open at the end of its line
  MissingExponent,   // `1e`
  MissingHexDigits,  // `$` without digits
  // expressions
  EmptyCondition,           // nothing to read
  UnexpectedEnd,            // the text stops after an operator
  MissingOperand,           // an operator where a number, variable or bracket should be
  OperandBeforeKeyword,     // `x> and y`
  MissingOperator,          // two operands side by side: `x y`, `2 (x)`
  MissingMultiply,          // `2x`
  DecimalComma,             // `0,5`
  StrayComma,               // a comma elsewhere
  Power,                    // `x^2`
  PowerStars,               // `x**2`
  ReversedComparison,       // `=>`, `=<`
  DoubleEquals,             // `==`
  NotEqualSign,             // `<>=`, `><`
  TwoComparisons,           // two comparison signs side by side
  ChainedComparison,        // `-1<=x<=2`
  UnbracketedLogic,         // `x>0 and y>0`: and/or/xor between comparisons without brackets
  NotBindsTightly,          // `not x>0`
  BooleanOperand,           // arithmetic on a comparison
  StringOperand,            // a quoted string in arithmetic or a comparison
  IntegerOnly,              // div, mod on reals
  OddNeedsInteger,          // odd(x)
  OrdNeedsOrdinal,          // ord(x)
  NumberArgument,           // sin(x>0)
  OneArgument,              // sqrt(x, y)
  MissingArgument,          // `sqrt x`
  VariableCalled,           // `x(1)`
  UnknownName,              // a name that is neither a variable nor a function
  FunctionNeedsUnit,        // tg, power, max, ...: not in the System unit
  UnclosedBracket,          // `(x>0` at the end of the condition
  ExpectedCloseBracket,     // something else where `)` should stand
  ExtraBracket,             // `)` without its `(`
  OperandBeforeBracket,     // `(x+)`: an operand missing before `)`
  MisplacedSign,            // `=` or `:=` after a whole condition
  SemicolonInCondition,     // `;` inside a condition
  Expected,                 // another token where the grammar needs a given one
  NotACondition,            // a condition that is a number or a string
  NotANumber,               // a function line that is a truth value
  ConstantDivByZero,        // `1 div 0`
  ConstantOverflow,         // a constant expression beyond the integers
  IntegerTooBig,            // an integer literal beyond 64 bits
  NumberTooBigForRounding,  // trunc(1e30) folded
  NestingTooDeep,           // brackets nested beyond kMaxNesting
  ExpressionTooLong,        // a chain of operations beyond kMaxDepth
  // programs
  Unsupported,      // while, for, procedures, ...: not in the exam's programs
  UnsupportedType,  // a variable of another type than real or boolean
  InputNotReal,     // x or y declared boolean
  DuplicateVariable,
  UnknownIdentifier,   // a variable that is not declared
  ElseAfterSemicolon,  // `...; else`
  MissingEnd,          // the text ends inside `begin`
  MissingSemicolon,    // two statements without `;`
  ExpectedStatement,
  UnknownStatement,  // a name that is no statement: `print('a')`
  WriteItem,         // write of something else than strings and x, y
  WriteFormat,       // write(x:5)
  CharacterCode,     // #13 in a string
  ReadTwice,
  ReadOnlyInput,      // read of another variable than x and y
  ReadBoth,           // readln(x) alone
  AssignInput,        // x := ...
  IncompatibleTypes,  // a real assigned to a boolean, ...
  MissingDot,         // `end` without the final point
  TrailingText,       // text after the statements
  ExpectedProgramName,
};

// The first fault the compiler meets. Line and column are 1-based; a column counts characters
// (code points of the UTF-8 text), not bytes.
struct CompileError {
  int line = 1;
  int column = 1;
  std::string message;  // Russian, names the fix where there is one
  ErrorCode code = ErrorCode::Expected;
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
