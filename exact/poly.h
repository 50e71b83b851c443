#pragma once

// Polynomials in x and y with exact coefficients: what a comparison of + - * / on x, y and
// numbers draws as its boundary (a line, a parabola, a circle, an ellipse).

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "exact/expr.h"
#include "exact/rational.h"

namespace oblast::exact {

// (power of x, power of y) -> coefficient; no zero coefficients.
using Poly = std::map<std::pair<int, int>, Rational>;

inline constexpr int kMaxPolyDegree = 4;

// The polynomial a number node computes, where it is one of degree at most kMaxPolyDegree
// (+ - * and sqr on x, y and numbers, division by a number); nullopt otherwise.
std::optional<Poly> PolyOf(const Expr& expr, int node);

// The boundary of a comparison node of numbers, left - right, scaled so that its last
// coefficient is 1 (the same curve written otherwise gives the same polynomial); nullopt where
// it is no polynomial or is constant.
std::optional<Poly> ComparisonPoly(const Expr& expr, int node);

// The coefficients of a polynomial along a line: x = v (free y) or y = v (free x); c[k] is the
// coefficient of the free variable to the power k.
std::vector<Rational> AlongLine(const Poly& poly, const Rational& v, bool freeIsY);

}  // namespace oblast::exact
