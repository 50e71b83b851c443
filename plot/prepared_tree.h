#pragma once

#include <vector>

#include "engine/calc_tree.h"
#include "plot/postfix_ops.h"

namespace oblast::plot {

// An expression tree made ready for the thousands of samples of one function graph: the leaves
// are read once, and a sample runs a short list of steps instead of walking the strings of the
// tree. It follows EvalTree rule for rule (which nodes count as inner, both children evaluated
// left first, an empty node as 0, an inner node of other text as 0) and computes every value as
// the engine does.
//
// It never throws: a sample's result is a value, the domain mark (square root of a negative
// number) or the fault mark (any other error), see lane_ops.h. At a fault the caller runs
// EvalTree itself, which raises the very error.
class PreparedTree {
 public:
  explicit PreparedTree(const engine::TStrArray& tree);

  double Evaluate(double x, double y);

 private:
  enum class Kind : std::uint8_t { Value, X, Y, Binary, Function, Zero };
  struct Step {
    Kind kind;
    BinaryOp binary;
    FunctionOp function;
    double value;
  };

  void Compile(const engine::TStrArray& tree, std::int64_t k, std::size_t depth);

  std::vector<Step> steps_;
  std::vector<double> stack_;
};

}  // namespace oblast::plot
