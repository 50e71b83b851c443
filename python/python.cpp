/*
 * Turns a condition's text into a shared compiled form, holding the parser's tree and a grid plan
 * built from that tree. Evaluate and EvaluateKind both walk the tree from its root at one point.
 */
#include "python/python.h"

#include "python/compiled.h"
#include "python/evaluate.h"

namespace oblast::python {

CompileResult CompileCondition(std::string_view text) {
  CompileResult out;
  Parsed parsed = ParseCondition(text);
  // On a SyntaxError the result carries only the error, with its condition left null.
  if (parsed.error) {
    out.error = std::move(parsed.error);
    return out;
  }
  auto compiled = std::make_shared<CompiledCondition>();
  compiled->tree = std::move(parsed.tree);
  compiled->plan = PlanGrid(compiled->tree);
  out.condition = std::move(compiled);
  return out;
}

Answer Evaluate(const CompiledCondition& condition, double x, double y) {
  return EvaluateTree(condition.tree, condition.tree.root, x, y);
}

Answer::Kind EvaluateKind(const CompiledCondition& condition, double x, double y) {
  return EvaluateTreeKind(condition.tree, condition.tree.root, x, y);
}

}  // namespace oblast::python
