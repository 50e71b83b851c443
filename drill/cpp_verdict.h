#pragma once

// The verdict on a condition written in C++ against a task's answer in Pascal: the student's
// condition in exact arithmetic as g++ types it (integers divide as integers), NaN and the
// infinities as the compiled program has them, and SIGFPE the only run-time counterexample.

#include <memory>
#include <optional>
#include <string>

#include "cpp/cpp.h"
#include "drill/verdict.h"

namespace oblast::drill {

// A condition compiled by the C++ reading. Its run-time stop, SIGFPE, is given as Pascal's
// integer division by zero in the verdict's records (the same fault).
class CppMembership : public Membership {
 public:
  explicit CppMembership(std::shared_ptr<const cpp::CompiledCondition> condition);
  ~CppMembership() override;
  pascal::Answer At(double x, double y) const override;
  void Grid(std::span<const double> xs, std::span<const double> ys,
            std::span<std::uint8_t> out) const override;
  Reply Exact(const exact::Point& p) const override;
  std::vector<const exact::Evaluator*> Readings() const override;
  bool FastGrid() const override { return true; }

 private:
  std::shared_ptr<const cpp::CompiledCondition> condition_;
  std::optional<exact::Evaluator> exact_;
};

// The student's C++ condition against the Pascal target (which must compile:
// std::invalid_argument otherwise). A C++ condition that does not compile is its error record,
// the place and the Russian message g++'s first error gets.
Verdict CompareCppCondition(const std::string& target, const std::string& student,
                            const ProbeShape& shape);

}  // namespace oblast::drill
