#pragma once

// A number node written back in Pascal notation with x and y given as numbers: the exact
// expression of a point's coordinate on a curve (pi-1, sqrt(2)), folded where it is rational.

#include <optional>
#include <string>

#include "exact/expr.h"
#include "exact/rational.h"

namespace oblast::exact {

// A rational as Pascal reads it back exactly: "0.3", "-2", "1/3".
std::string RationalText(const Rational& value);

// The node's expression at x = *x and y = *y (a null pointer: that variable must not occur);
// nullopt where it holds an operation this does not write (integer ones, Booleans) or a
// variable not given.
std::optional<std::string> PascalText(const Expr& expr, int node, const Rational* x,
                                      const Rational* y);

}  // namespace oblast::exact
