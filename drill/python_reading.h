#pragma once

// A condition read by the Python reading, judged as a Pascal one is: in exact arithmetic over the
// task's square. The Python tree is read again as an exact expression: a chain of comparisons is
// the `and` of its links, `**` with a whole exponent a product, `//` and `%` the floor of the
// exact quotient, CPython's exceptions the undefined operations where they stop.

#include <memory>
#include <optional>
#include <string>

#include "drill/verdict.h"
#include "exact/expr.h"
#include "python/python.h"

namespace oblast::drill {

// The condition as an exact expression; nullopt where it holds what exact arithmetic cannot read
// (a name CPython does not know, strings, bitwise operators, a fractional power other than 0.5).
std::optional<exact::Expr> PythonExact(const python::CompiledCondition& condition);

class PythonMembership : public Membership {
 public:
  explicit PythonMembership(std::shared_ptr<const python::CompiledCondition> condition);
  ~PythonMembership() override;
  pascal::Answer At(double x, double y) const override;
  void Grid(std::span<const double> xs, std::span<const double> ys,
            std::span<std::uint8_t> out) const override;
  Reply Exact(const exact::Point& p) const override;
  Reply Exact(double x, double y) const override;
  std::vector<const exact::Evaluator*> Readings() const override;
  bool FastGrid() const override { return true; }

 private:
  std::shared_ptr<const python::CompiledCondition> condition_;
  std::unique_ptr<exact::Evaluator> exact_;  // null: answered at the doubles
};

// The verdict on a Python condition against a Pascal answer (which must compile).
Verdict ComparePythonCondition(const std::string& target, const std::string& student,
                               const ProbeShape& shape);

// What CPython raises at a runtime counterexample: the exception at its doubles, or the one the
// undefined operation stands for (ZeroDivisionError, ValueError).
python::Answer PythonRuntimeAt(const std::string& student, const Counterexample& example);
// The same for a compiled condition at (x, y) where exact arithmetic meets `error`.
python::Answer PythonStopAt(const python::CompiledCondition& condition, double x, double y,
                            pascal::RuntimeError error);

}  // namespace oblast::drill
