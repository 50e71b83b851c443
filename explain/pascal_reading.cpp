// Pascal's reading of a point: the compiled program's trace, put in the order the parts finish
// (as the program's own reading lists them) and with the truth of what each and/or/not joins.
#include <algorithm>
#include <utility>

#include "explain/point_explain.h"
#include "pascal/pascal.h"

namespace oblast {

namespace {

bool Contains(const pascal::TraceStep& outer, const pascal::TraceStep& inner) {
  return outer.begin <= inner.begin && inner.end <= outer.end &&
         (outer.end - outer.begin) > (inner.end - inner.begin);
}

ExplainStep::Result ResultOf(const pascal::TraceStep& step) {
  if (!step.evaluated) return ExplainStep::Result::Skipped;
  if (step.value) return *step.value ? ExplainStep::Result::True : ExplainStep::Result::False;
  return ExplainStep::Result::Error;
}

}  // namespace

Reading ExplainPascal(std::string_view condition, double x, double y) {
  Reading reading;
  const pascal::CompileResult compiled = pascal::CompileCondition(condition);
  if (!compiled.expression) {
    reading.faulty = true;
    if (compiled.error) {
      reading.faultLine = compiled.error->line;
      reading.faultColumn = compiled.error->column;
      reading.fault = compiled.error->message;
    }
    return reading;
  }
  std::vector<pascal::TraceStep> trace = pascal::Trace(*compiled.expression, x, y);
  // Ordered by where each part starts, an enclosing part before the parts inside it; then each
  // part's parent is the nearest earlier part that encloses it.
  std::stable_sort(trace.begin(), trace.end(),
                   [](const pascal::TraceStep& a, const pascal::TraceStep& b) {
                     if (a.begin != b.begin) return a.begin < b.begin;
                     return a.end - a.begin > b.end - b.begin;
                   });
  const std::size_t n = trace.size();
  std::vector<int> parent(n, -1);
  std::vector<std::vector<std::size_t>> children(n);
  std::vector<std::size_t> roots;
  std::vector<std::size_t> open;  // the chain of parts enclosing the current one
  for (std::size_t i = 0; i < n; ++i) {
    while (!open.empty() && !Contains(trace[open.back()], trace[i])) open.pop_back();
    if (!open.empty()) parent[i] = static_cast<int>(open.back());
    open.push_back(i);
    if (parent[i] < 0) {
      roots.push_back(i);
    } else {
      children[static_cast<std::size_t>(parent[i])].push_back(i);
    }
  }
  auto record = [&](std::size_t i, int depth) {
    const pascal::TraceStep& t = trace[i];
    ExplainStep s;
    s.op = t.op;
    s.text = ShortPartText(condition.substr(t.begin, t.end - t.begin));
    s.depth = depth;
    s.logical = t.op == "and" || t.op == "or" || t.op == "xor" || t.op == "not";
    s.result = ResultOf(t);
    if (s.logical) {
      auto truth = [&](std::size_t c) -> std::optional<double> {
        if (!trace[c].value) return std::nullopt;
        return *trace[c].value ? 1.0 : 0.0;
      };
      if (t.op == "not") {
        if (!children[i].empty()) s.right = truth(children[i].front());
      } else if (children[i].size() == 2) {
        s.left = truth(children[i][0]);
        s.right = truth(children[i][1]);
      }
    } else {
      s.left = t.left;
      s.right = t.right;
    }
    if (t.error != pascal::RuntimeError::None) s.error = pascal::RuntimeMessage(t.error);
    if (s.result == ExplainStep::Result::Error && s.error.empty()) {
      s.error = "программа остановилась";
    }
    reading.steps.push_back(std::move(s));
  };
  // Each part after the parts inside it, without recursion: a long chain of `or` nests deep.
  std::vector<std::pair<std::size_t, std::size_t>> stack;  // part, next child to visit
  for (std::size_t root : roots) {
    stack.emplace_back(root, 0);
    while (!stack.empty()) {
      auto& [part, next] = stack.back();
      if (next < children[part].size()) {
        const std::size_t child = children[part][next++];
        stack.emplace_back(child, 0);
        continue;
      }
      record(part, static_cast<int>(stack.size()) - 1);
      stack.pop_back();
    }
  }

  const pascal::Answer answer = pascal::Evaluate(*compiled.expression, x, y);
  reading.belongs = answer.kind == pascal::Answer::Kind::Yes;
  if (answer.kind == pascal::Answer::Kind::Runtime) {
    reading.answerErrorKind = std::to_string(static_cast<int>(answer.error));
    reading.answerError = pascal::RuntimeMessage(answer.error);
  }
  return reading;
}

}  // namespace oblast
