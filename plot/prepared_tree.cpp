/*
 * Compiles a tree held in array slots, where node k has children 2k and 2k+1, into a flat postfix
 * list of steps, then runs that list per sample on a stack of doubles sized while compiling.
 * Compile emits the left child, then the right child, then the node. Leaves become loads of x, y
 * or a parsed constant, with unparsable or too-large text stored as a mark. Inner nodes become
 * binary, function or zero steps.
 */
#include "plot/prepared_tree.h"

#include <cmath>

#include "engine/arithmetic.h"
#include "engine/errors.h"
#include "plot/lane_ops.h"

namespace oblast::plot {

namespace {

// Compares without allocating, folding only ASCII lower-case letters of text to upper case.
bool EqualsUpper(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c =
        text[i] >= 'a' && text[i] <= 'z' ? static_cast<char>(text[i] - 'a' + 'A') : text[i];
    if (c != upper[i]) return false;
  }
  return true;
}

}  // namespace

PreparedTree::PreparedTree(const engine::TStrArray& tree) {
  Compile(tree, 1, 1);
}

void PreparedTree::Compile(const engine::TStrArray& tree, std::int64_t k, std::size_t depth) {
  // depth is the number of values held once this node's value is pushed, so stack_ ends as deep as
  // Evaluate ever needs.
  if (stack_.size() < depth) stack_.resize(depth);
  const std::string& text = tree.Node(k);
  // Only the left child's slot is checked, so an inner node whose right child is empty compiles
  // that child as the leaf value 0.
  const bool inner =
      k >= 1 && k <= engine::kTreeSlots / 2 && 2 * k <= tree.MaxIndex && !tree.Node(2 * k).empty();
  if (!inner) {
    Step leaf{Kind::Value, BinaryOp::Other, FunctionOp::Abs, 0.0};
    if (EqualsUpper(text, "X")) {
      leaf.kind = Kind::X;
    } else if (EqualsUpper(text, "Y")) {
      leaf.kind = Kind::Y;
    } else if (EqualsUpper(text, "PI")) {
      leaf.value = engine::Pi6().Value();
    } else if (!text.empty()) {
      // A leaf that is no number (or too large a one) fails whenever it is reached.
      try {
        const auto number = engine::ParseLeafNumber(text);
        leaf.value = number ? number->Value() : kFaultMark;
      } catch (const engine::EArithmeticError&) {
        leaf.value = kArithmeticMark;
      } catch (const engine::EError&) {
        leaf.value = kFaultMark;
      }
    }
    steps_.push_back(leaf);
    return;
  }
  Compile(tree, 2 * k, depth);
  // The right child sits one level deeper, because the left child's value is still held under it.
  Compile(tree, 2 * k + 1, depth + 1);
  Step node{Kind::Zero, BinaryOp::Other, FunctionOp::Abs, 0.0};
  FunctionOp function;
  if (!text.empty() && engine::IsOperatorChar(text.front())) {
    node.kind = Kind::Binary;
    node.binary = BinaryOpFor(text.front());
  } else if (FunctionOpFor(text, function)) {
    node.kind = Kind::Function;
    node.function = function;
  }
  steps_.push_back(node);
}

double PreparedTree::Evaluate(double x, double y) {
  double* stack = stack_.data();
  std::size_t top = 0;  // values held
  for (const Step& step : steps_) {
    switch (step.kind) {
      case Kind::Value:
        stack[top++] = step.value;
        break;
      case Kind::X:
        stack[top++] = x;
        break;
      case Kind::Y:
        stack[top++] = y;
        break;
      case Kind::Binary:
        --top;
        stack[top - 1] = LaneBinary(step.binary, stack[top - 1], stack[top]);
        break;
      case Kind::Function: {
        // The right child of a function node is evaluated too; its failure counts.
        --top;
        const double r = stack[top];
        const double l = stack[top - 1];
        stack[top - 1] = std::isnan(l) ? l : std::isnan(r) ? r : LaneFunction(step.function, l);
        break;
      }
      case Kind::Zero:
        --top;
        stack[top - 1] = LaneFirstFault(stack[top - 1], stack[top]);
        break;
    }
  }
  return stack[0];
}

}  // namespace oblast::plot
