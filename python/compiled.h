#pragma once

// What a compiled condition holds (private to the Python reading).

#include <memory>

#include "python/python.h"
#include "python/syntax.h"

namespace oblast::python {

struct GridPlan;  // grid_eval.cpp: the condition in lanes of doubles, where it fits

class CompiledCondition {
 public:
  Tree tree;
  std::shared_ptr<const GridPlan> plan;  // null: point by point
};

std::shared_ptr<const GridPlan> PlanGrid(const Tree& tree);

}  // namespace oblast::python
