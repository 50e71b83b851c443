/*
 * Produces random condition and expression texts from a seeded Mersenne Twister, so one seed
 * always gives the same sequence of texts. Condition builds comparisons of expressions and joins
 * them with the logical words, in mixed case, with or without blanks, or across a CRLF. Expr
 * builds arithmetic from variables, constants and function calls. Both recurse with a depth that
 * drops by one each level.
 */
#pragma once

#include <initializer_list>
#include <random>
#include <string>

namespace oblast::testing {

// Random condition texts in the student's notation, some of them malformed.
class ConditionGenerator {
 public:
  explicit ConditionGenerator(unsigned seed) : rng_(seed) {}

  std::string Condition(int depth) {
    // At depth zero only cases 0 to 2 can come up, and none of them recurses into Condition, so
    // recursion always ends. Above zero, case 8 hands back a bare expression instead of a
    // comparison.
    switch (Roll(depth > 0 ? 9 : 3)) {
      case 0:
        return "(" + Expr(2) + Pick({"<", ">", "=", "<=", ">="}) + Expr(2) + ")";
      case 1:
        return "(" + Expr(1) + "<" + Expr(1) + ")";
      case 2:
        // One roll in eight takes a text from the odd list; the other seven give the fixed
        // comparison.
        return Roll(8) == 0 ? Pick({"x+", "()", "2*-x", "ab>0", "(x<foo(1))"}) : "(y>x)";
      case 3:
        return Condition(depth - 1) + " and " + Condition(depth - 1);
      case 4:
        return Condition(depth - 1) + "Or" + Condition(depth - 1);
      case 5:
        return Condition(depth - 1) + " xor " + Condition(depth - 1);
      case 6:
        return "not(" + Condition(depth - 1) + ")";
      case 7:
        return Condition(depth - 1) + "\r\nand" + Condition(depth - 1);
      default:
        return Expr(2);
    }
  }

  std::string Expr(int depth) {
    // At depth zero only the three leaf cases can come up. Above zero, 8 and 9 both land in the
    // default and split into two subexpressions.
    switch (Roll(depth > 0 ? 10 : 3)) {
      case 0:
        return Pick({"x", "y", "X", "Y"});
      case 1:
        return Pick({"0", "1", "2", "0,5", "3.25", "pi", "1e3", "1e39", "2x", "ab"});
      case 2:
        return Pick({"x", "y"});
      case 3:
        return "(" + Expr(depth - 1) + Pick({"+", "-", "*", "/"}) + Expr(depth - 1) + ")";
      case 4:
        return Pick({"sqrt", "sin", "cos", "tan", "arctan", "abs", "sqr", "foo"}) + "(" +
               Expr(depth - 1) + ")";
      case 5:
        return "sqrt(" + Expr(depth - 1) + ")";
      case 6:
        return "1/(" + Expr(depth - 1) + ")";
      case 7:
        return "-" + Expr(depth - 1);
      default:
        return Expr(depth - 1) + Pick({"+", "-", "*"}) + Expr(depth - 1);
    }
  }

 private:
  int Roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  std::string Pick(std::initializer_list<const char*> from) {
    return *(from.begin() + Roll(static_cast<int>(from.size())));
  }

  std::mt19937 rng_;
};

}  // namespace oblast::testing
