#pragma once

// What a condition says about one point, part by part: every comparison with its two sides and
// its truth, every and/or/xor/not with the truth of what it combines, and the answer. Two
// readings: the program's own (the tree the region fill builds, where every operand is
// evaluated) and Pascal's (the compiled program, which skips what short-circuit leaves out).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/calc_tree.h"
#include "engine/real6.h"

namespace oblast {

struct ExplainStep {
  enum class Result { True, False, Skipped, Error };
  std::string op;    // "<", "<=", "and", "not", ...
  std::string text;  // the part's text
  int depth = 0;     // how many other steps enclose this one
  // Comparisons: the two sides' values. and/or/xor/not: the truth of each operand as 0 or 1
  // (not has only a right side). Empty where a side was not computed.
  std::optional<double> left, right;
  bool logical = false;  // and/or/xor/not rather than a comparison
  Result result = Result::False;
  std::string error;  // Russian, where result is Error
};

struct Reading {
  // The condition cannot be read at all (a syntax fault, a compile error): steps are empty.
  bool faulty = false;
  std::string faultKind;  // own reading: the engine error's kind; Pascal: empty
  std::string fault;      // Russian; for Pascal "line:column: message"
  int faultLine = 0, faultColumn = 0;
  std::vector<ExplainStep> steps;  // in the order they finish: the parts before what joins them
  // The answer: belongs or not, or an error that stops the evaluation (answerError non-empty).
  bool belongs = false;
  std::string answerErrorKind;  // own: engine error kind; Pascal: run-time error code
  std::string answerError;      // Russian
};

// The program's own reading at (x, y), as the region fill reads the typed condition: rewritten,
// built into the engine's tree; the answer by the fill's own postfix path.
Reading ExplainOwn(std::string_view condition, engine::Real6 x, engine::Real6 y);

// Pascal's reading at (x, y) of the condition as typed.
Reading ExplainPascal(std::string_view condition, double x, double y);
// CPython's reading (`if CONDITION:`) and the g++ program's (`if (CONDITION)`) at (x, y): the
// compile fault's place and message, or the parts as the language evaluates them and the answer,
// or the exception (its name in answerErrorKind) or SIGFPE the program stops with.
Reading ExplainPython(std::string_view condition, double x, double y);
Reading ExplainCpp(std::string_view condition, double x, double y);

// The first place where the two readings part: the 1-based numbers of the two steps, 0 and 0
// when only the answers differ; nothing when they agree throughout.
struct Difference {
  int ownStep = 0;
  int pascalStep = 0;
};
std::optional<Difference> FirstDifference(const Reading& own, const Reading& pascal);
// Whether the two readings have the same parts in the same order (a `<` of the program's
// standing for Pascal's `<=` counts as the same part), so that they can be set side by side.
bool Aligned(const Reading& own, const Reading& pascal);

// The own reading's verdict alone, for many points of one condition: built once, then cheap.
class OwnVerdict {
 public:
  explicit OwnVerdict(std::string_view condition);
  // The error's text when the condition did not build.
  const std::string& Fault() const { return fault_; }
  enum class Answer { Belongs, Outside, Error };
  Answer At(engine::Real6 x, engine::Real6 y) const;

 private:
  bool valid_ = false;
  std::string fault_;
  engine::PostfixList list_;
};

// A part's text longer than this many bytes is shortened in its middle to "…", so that a long
// condition's parts stay readable and their total size stays linear in the condition's.
constexpr std::size_t kMaxPartText = 400;
std::string ShortPartText(std::string_view text);

// The subtree at slot k written back as text, with Pascal's words for the logical operators.
std::string TreeText(const engine::TStrArray& tree, std::int64_t k);

}  // namespace oblast
