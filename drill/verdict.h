#pragma once

// The verdict on a student's condition against a task's answer: both read as Pascal, over the
// square -R..R with its boundary. See docs/task-format.md ("Как проверяется ответ") for the
// probing and for the rounding rule.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "exact/evaluate.h"
#include "pascal/pascal.h"

namespace oblast::drill {

// What a condition or a program says at a point in exact arithmetic (numbers as written,
// + - * / exact, functions to as many digits as it takes).
struct Reply {
  enum class Kind : std::uint8_t { No = 0, Yes = 1, Runtime = 2, Silent = 3, Output = 4 };
  Kind kind = Kind::No;
  pascal::RuntimeError error = pascal::RuntimeError::None;  // Runtime
  std::string text;                                         // Output: what is written
};

// Something that answers yes, no, or "stops with a run-time error" at a point: a compiled
// condition, or a whole program of the exam.
class Membership {
 public:
  virtual ~Membership() = default;
  // As the compiled program answers with x and y read as doubles.
  virtual pascal::Answer At(double x, double y) const = 0;
  // Every point of a grid, as pascal::EvaluateGrid stores it: out[i * xs.size() + j] is the
  // Answer::Kind at (xs[j], ys[i]). The default asks At point by point.
  virtual void Grid(std::span<const double> xs, std::span<const double> ys,
                    std::span<std::uint8_t> out) const;
  // In exact arithmetic at a point given exactly; the verdict is made of these.
  virtual Reply Exact(const exact::Point& p) const = 0;
  // The same at a point of doubles, each the exact number it holds.
  virtual Reply Exact(double x, double y) const { return Exact(exact::Point::Of(x, y)); }
  // The exact readings whose comparisons draw the region's boundaries.
  virtual std::vector<const exact::Evaluator*> Readings() const { return {}; }
  // True when Grid is fast (the compiled program in lanes of doubles): its answers then stand in
  // for the exact ones away from the places where they change (the compiled program and exact
  // arithmetic part only next to a boundary), and exact arithmetic is asked everywhere else.
  virtual bool FastGrid() const { return false; }
};

// A condition compiled by the Pascal reading.
class PascalMembership : public Membership {
 public:
  explicit PascalMembership(std::shared_ptr<const pascal::CompiledExpression> condition);
  pascal::Answer At(double x, double y) const override;
  void Grid(std::span<const double> xs, std::span<const double> ys,
            std::span<std::uint8_t> out) const override;
  Reply Exact(const exact::Point& p) const override;
  Reply Exact(double x, double y) const override;
  std::vector<const exact::Evaluator*> Readings() const override { return {&exact_}; }
  bool FastGrid() const override;

 private:
  std::shared_ptr<const pascal::CompiledExpression> condition_;
  exact::Evaluator exact_;
};

// What the probing knows of the task's picture: the range and the function lines whose graphs
// bound the region (lines that do not compile are left out).
struct ProbeShape {
  int range = 5;
  std::vector<std::string> funcs;
  // Numbers worth a closer look beside the lattice, as written in either condition ("0.3"):
  // a part as small as `abs(x-0.3)<0.001` can hide between lattice lines, and x = 0.3 is a
  // boundary no lattice line meets.
  std::vector<std::string> numbers;
  // How close the lattice is: 0 is the full lattice, each step up doubles its spacing (for
  // conditions so long that the full one would keep the window waiting).
  int coarser = 0;
};

// The numbers written in a text (Pascal's number syntax), for ProbeShape::numbers.
std::vector<std::string> NumbersIn(const std::string& text);

// The probing of two condition texts, whatever language wrote them: the numbers either writes
// looked at closely, and a lattice a few times wider for conditions of thousands of characters,
// so that the verdict still comes within a second.
ProbeShape ShapeForTexts(ProbeShape shape, const std::string& target,
                          const std::string& student);

struct Counterexample {
  enum class Kind : std::uint8_t { Missing, Extra, Runtime, Silent, Output };
  Kind kind = Kind::Missing;
  double x = 0;  // the nearest doubles, for drawing
  double y = 0;
  pascal::RuntimeError error = pascal::RuntimeError::None;  // for Runtime
  // The point exactly, as short decimals ("0.3", "-1.25"); empty: x and y are exact. On a
  // boundary with no decimal point, a coordinate may be an exact expression in Pascal notation
  // ("sqrt(3)", "0.5+sqrt(0.75)"): then irrational holds the point.
  std::string xText, yText;
  std::string written;  // for Output: what the program writes
  std::shared_ptr<const exact::Irrational> irrational;
};

// The counterexample's point exactly, irrational coordinates included.
exact::Point ExactPointOf(const Counterexample& e);

// The coordinates of a counterexample as the command line prints them: "0.3", "-1.25".
std::string DecimalX(const Counterexample& e);
std::string DecimalY(const Counterexample& e);

struct Verdict {
  enum class Kind : std::uint8_t { Correct, Wrong, CompileError };
  Kind kind = Kind::Correct;
  std::optional<pascal::CompileError> error;  // for CompileError
  std::vector<Counterexample> examples;       // 1 to 5 for Wrong, the most telling first
  // Remarks for teaching (Russian), e.g. where the compiled programs print differently only
  // because a decimal is stored inexactly; never a reason for Wrong.
  std::vector<std::string> notes;
};

inline constexpr std::size_t kMaxCounterexamples = 5;

// The verdict on a condition its language refuses: wrong, with the fault's place and message.
Verdict RefusedVerdict(int line, int column, std::string message);

// The student's answers against the target's over the shape's square.
Verdict CompareRegions(const Membership& target, const Membership& student,
                       const ProbeShape& shape);
// The same for two condition texts; the target must compile (std::invalid_argument otherwise).
Verdict CompareConditions(const std::string& target, const std::string& student,
                          const ProbeShape& shape);

// The answer at the centre of every pixel of a picture of the given side and range, row by
// row from the top, as Answer::Kind (the picture's own pixel positions: x = (j - O) / k,
// y = (O - i) / k).
std::vector<std::uint8_t> AnswerRaster(const Membership& region, int size, int range);

// The point in a sentence, each coordinate as written: "(0,5; −1,25)"; an exact expression with
// its value to two places, "(0; √3 ≈ 1,73)".
std::string PointText(const Counterexample& example);
// "точка (0,5; 1) принадлежит области, а условие её не включает" and its kin. Where the program
// stops, `runtimeMessage` (the student's language's words) stands for Pascal's run-time error.
std::string DescribeCounterexample(const Counterexample& example,
                                   const std::string& runtimeMessage = {});
// What the two say at a counterexample, in words, and what the compiled program with the
// student's condition prints for that input: "ответ задачи: точка принадлежит области;
// ваше условие: не принадлежит; программа с вашим условием при вводе 0.3 0 выведет
// 'не принадлежит'".
std::string CounterexampleSentence(const Counterexample& example, const Membership& target,
                                   const Membership& student,
                                   const std::string& runtimeMessage = {});
// The point as a caption beside its ring: each coordinate to at most two decimals,
// "(0,3; −1,25)", "≈" before a rounded one; an exact expression with its value beside it,
// "(0; √3 ≈ 1,73)".
std::string TwoDecimalCaption(const Counterexample& example);
// A decimal text ("-1.25") as a Russian reader writes it: "−1,25".
std::string RussianDecimal(std::string text);
// A coordinate as a Russian reader writes it: decimal comma, no trailing zeros, at most the
// digits that tell the double apart.
std::string RussianNumber(double value);
// A coordinate as the command line prints it: %.17g in the C locale; it reads back exactly.
std::string FormatCoordinate(double value);

}  // namespace oblast::drill
