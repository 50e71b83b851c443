#pragma once

// Conditions of the kind students write, built at random from the usual pieces (comparisons of
// sums and products of x, y, constants and System functions, and/or/xor/not), brackets
// sometimes left out so that some do not compile. Deterministic for a seed.

#include <cstdint>
#include <random>
#include <string>

namespace oblast::pascal::testing {

// Random conditions built from the same pieces, brackets sometimes left out.
class ConditionGenerator {
 public:
  explicit ConditionGenerator(std::uint32_t seed) : rng_(seed) {}

  std::string Condition(int depth) {
    const int k = Pick(depth > 0 ? 10 : 4);
    if (k < 4) return Comparison();
    if (k < 6)
      return "(" + Condition(depth - 1) + ") " + Logic() + " (" + Condition(depth - 1) + ")";
    if (k == 6) return "not (" + Condition(depth - 1) + ")";
    if (k == 7) return Comparison() + " " + Logic() + " " + Comparison();  // the trap
    if (k == 8) return "(" + Comparison() + ")" + Logic() + "(" + Comparison() + ")";
    return "odd(" + std::string(Pick(2) ? "trunc" : "round") + "(" + Arith(1) + "))";
  }

 private:
  int Pick(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }

  std::string Logic() {
    static const char* ops[] = {"and", "or", "and", "or", "xor"};
    return ops[Pick(5)];
  }

  std::string Comparison() {
    static const char* ops[] = {"<", "<=", ">", ">=", "=", "<>"};
    return Arith(2) + ops[Pick(6)] + Arith(2);
  }

  std::string Constant() {
    static const char* consts[] = {"0",   "1",    "2",   "3",   "9", "10",  "0.5",  "0.1",  "1.5",
                                   "2.5", "0.25", "1.2", "0.3", "4", "100", "1e-3", "0.75", "pi"};
    return consts[Pick(18)];
  }

  std::string Arith(int depth) {
    const int k = Pick(depth > 0 ? 14 : 3);
    switch (k) {
      case 0:
        return "x";
      case 1:
        return "y";
      case 2:
        return Constant();
      case 3:
      case 4: {
        static const char* ops[] = {"+", "-", "*", "/"};
        return Arith(depth - 1) + ops[Pick(4)] + Arith(depth - 1);
      }
      case 5:
        return "(" + Arith(depth - 1) + ")";
      case 6:
        return "-" + Arith(depth - 1);
      case 7:
      case 8: {
        static const char* funcs[] = {"sqr", "sqrt",   "abs", "sin",  "cos",  "exp",
                                      "ln",  "arctan", "int", "frac", "sqrt", "abs"};
        return std::string(funcs[Pick(12)]) + "(" + Arith(depth - 1) + ")";
      }
      case 9:
        return std::string(Pick(2) ? "trunc" : "round") + "(" + Arith(depth - 1) + ")";
      case 10:
        return "trunc(" + Arith(depth - 1) + ") " + (Pick(2) ? "div " : "mod ") +
               std::to_string(Pick(3));
      case 11:
        return "x*x";
      case 12:
        return Constant() + "*x";
      default:
        return "y" + std::string(Pick(2) ? "-" : "+") + Constant();
    }
  }

  std::mt19937 rng_;
};

}  // namespace oblast::pascal::testing
