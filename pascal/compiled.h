#pragma once

// What a compiled condition or real expression holds (private to pascal/).

#include <memory>

#include "pascal/expr_parser.h"
#include "pascal/pascal.h"

namespace oblast::pascal {

struct GridProgram;  // the lane-wise form for EvaluateGrid (grid_eval.cpp)
std::shared_ptr<const GridProgram> BuildGridProgram(const Tree& tree);

class CompiledExpression {
 public:
  std::shared_ptr<const Tree> tree;
  std::shared_ptr<const GridProgram> grid;
  char variable = 0;  // 0 for a condition over x and y; 'x' or 'y' for a real expression
  bool isCondition = false;
};

// The variables of a condition: x and y, both real (double).
const Symbols& ConditionSymbols();

}  // namespace oblast::pascal
