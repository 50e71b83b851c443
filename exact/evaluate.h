#pragma once

// The value of a condition at a point in exact arithmetic: numbers are exact rationals, + - * /
// exact, the functions refined to as many digits as a comparison needs. Fast where it can be:
// every point is first tried in intervals of doubles, and only a comparison those cannot decide
// is taken again with rationals and binary floats of a few hundred bits, then of some twelve
// hundred; two sides that even that cannot tell apart are equal (sqrt(2)*sqrt(2) = 2).

#include <cstdint>
#include <memory>
#include <optional>

#include "exact/expr.h"
#include "exact/poly.h"
#include "exact/rational.h"

namespace oblast::exact {

// Where the evaluation stops: an operation undefined in mathematics, as the Pascal program's
// run-time errors group them.
enum class Fault : std::uint8_t {
  None,
  IntDivByZero,  // div or mod by zero
  DivByZero,     // a number other than zero divided by zero, ln(0)
  InvalidOp,     // 0/0, the square root of a negative number, ln of a negative number
};

struct Result {
  enum class Kind : std::uint8_t { No, Yes, Fault };
  Kind kind = Kind::No;
  Fault fault = Fault::None;
  friend bool operator==(const Result&, const Result&) = default;
};

// The coordinates of a point that are no rationals (0; sqrt(3)), each a constant expression
// whose value is known to any precision, and the boundaries the point is known to lie on.
struct Irrational {
  Expr x, y;  // root -1: that coordinate is the point's rational
  // Polynomials (as ComparisonPoly scales them) that vanish at the point: a comparison with
  // such a boundary is equal there by construction, never by computing.
  std::vector<Poly> zeros;
};

// A point given exactly, with the nearest doubles (ToDouble of the values).
struct Point {
  Rational x, y;  // where a coordinate is irrational: its nearest double
  double dx = 0, dy = 0;
  bool exactDoubles = false;  // dx and dy are x and y
  std::shared_ptr<const Irrational> irrational;
  static Point Of(const Rational& x, const Rational& y);
  static Point Of(double x, double y);  // a double is an exact number
  // A point with irrational coordinates; dx and dy must be their nearest doubles.
  static Point Of(std::shared_ptr<const Irrational> at, const Rational& x, const Rational& y,
                  double dx, double dy);
};

class Evaluator {
 public:
  explicit Evaluator(Expr expr);
  ~Evaluator();
  Evaluator(Evaluator&&) noexcept;
  Evaluator& operator=(Evaluator&&) noexcept;

  const Expr& Tree() const;

  // The condition (a Boolean root) at a point.
  Result At(const Point& p) const;
  // The same at a point of doubles, each the exact number it stores.
  Result At(double x, double y) const;

  // The exact value of a number node where it is rational and defined (no function with an
  // irrational result, no fault); nullopt otherwise.
  std::optional<Rational> RationalValue(int node, const Point& p) const;
  // The value of a number node as a double, computed exactly and rounded once; nullopt where
  // it is undefined.
  std::optional<double> ApproxValue(int node, const Point& p) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace oblast::exact
