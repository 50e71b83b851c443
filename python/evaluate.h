#pragma once

#include "python/python.h"
#include "python/syntax.h"
#include "python/value.h"

namespace oblast::python {

// The expression at node `root` of the tree at (x, y): its truth, or the exception it raises.
// The value of node `index` at (x, y); throws Raised.
Value EvaluateValue(const Tree& tree, int index, double x, double y);

Answer EvaluateTree(const Tree& tree, int root, double x, double y);
// Only yes, no or raises: the raise's name and advice are not written.
Answer::Kind EvaluateTreeKind(const Tree& tree, int root, double x, double y);

}  // namespace oblast::python
