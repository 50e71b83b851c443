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

#include "pascal/pascal.h"

namespace oblast::drill {

// Something that answers yes, no, or "stops with a run-time error" at a point: a compiled
// condition, or a whole program of the exam.
class TMembership {
 public:
  virtual ~TMembership() = default;
  virtual pascal::Answer At(double x, double y) const = 0;
  // Every point of a grid, as pascal::EvaluateGrid stores it: out[i * xs.size() + j] is the
  // Answer::Kind at (xs[j], ys[i]). The default asks At point by point.
  virtual void Grid(std::span<const double> xs, std::span<const double> ys,
                    std::span<std::uint8_t> out) const;
  // True when the point lies exactly on one of its own boundaries: some comparison evaluated
  // there has two exactly equal sides. False when that cannot be told.
  virtual bool OnOwnBoundary(double /*x*/, double /*y*/) const { return false; }
};

// A condition compiled by the Pascal reading.
class TConditionMembership : public TMembership {
 public:
  explicit TConditionMembership(std::shared_ptr<const pascal::CompiledExpression> condition)
      : condition_(std::move(condition)) {}
  pascal::Answer At(double x, double y) const override;
  void Grid(std::span<const double> xs, std::span<const double> ys,
            std::span<std::uint8_t> out) const override;
  bool OnOwnBoundary(double x, double y) const override;

 private:
  std::shared_ptr<const pascal::CompiledExpression> condition_;
};

// What the probing knows of the task's picture: the range and the function lines whose graphs
// bound the region (lines that do not compile are left out).
struct TProbeShape {
  int range = 5;
  std::vector<std::string> funcs;
  // Coordinates worth a closer look beside the lattice, e.g. the numbers written in either
  // condition: a part as small as `abs(x-0.3)<0.001` can hide between lattice lines.
  std::vector<double> coordinates;
};

// The numbers written in a text (Pascal's number syntax), for TProbeShape::coordinates.
std::vector<double> NumbersIn(const std::string& text);

struct Counterexample {
  enum class Kind : std::uint8_t { Missing, Extra, Runtime };
  Kind kind = Kind::Missing;
  double x = 0;
  double y = 0;
  pascal::RuntimeError error = pascal::RuntimeError::None;  // for Runtime
};

struct Verdict {
  enum class Kind : std::uint8_t { Correct, Wrong, CompileError };
  Kind kind = Kind::Correct;
  std::optional<pascal::CompileError> error;  // for CompileError
  std::vector<Counterexample> examples;       // 1 to 5 for Wrong, the most telling first
};

inline constexpr std::size_t kMaxCounterexamples = 5;

// The student's answers against the target's over the shape's square.
Verdict CompareRegions(const TMembership& target, const TMembership& student,
                       const TProbeShape& shape);
// The same for two condition texts; the target must compile (std::invalid_argument otherwise).
Verdict CompareConditions(const std::string& target, const std::string& student,
                          const TProbeShape& shape);

// The answer at the centre of every pixel of a picture of the given side and range, row by
// row from the top, as Answer::Kind (the picture's own pixel positions: x = (j - O) / k,
// y = (O - i) / k).
std::vector<std::uint8_t> AnswerRaster(const TMembership& region, int size, int range);

// "точка (0,5; 1) принадлежит области, а условие её не включает" and its kin.
std::string DescribeCounterexample(const Counterexample& example);
// A coordinate as a Russian reader writes it: decimal comma, no trailing zeros, at most the
// digits that tell the double apart.
std::string RussianNumber(double value);
// A coordinate as the command line prints it: %.17g in the C locale; it reads back exactly.
std::string FormatCoordinate(double value);

}  // namespace oblast::drill
