// Fuzz target: a condition text read as Pascal. Whatever the text, CompileCondition gives either
// a compiled condition or a fault whose place lies in the text and whose message is there; the
// same text gives the same verdict twice. For a condition that compiles, Evaluate agrees with
// the plainly written walk of reference_pascal.h at a grid of points, EvaluateGrid agrees with
// Evaluate at every point of it, and the trace stops with the same run-time error. The text is
// also read as a real expression of x, as a function line is.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_checks.h"
#include "fuzz/reference_pascal.h"
#include "pascal/compiled.h"
#include "pascal/lexer.h"
#include "pascal/pascal.h"

using namespace oblast;
using oblast::fuzz::Check;
using oblast::fuzz::CheckFault;

namespace {

pascal::Answer FromReference(const fuzz::RefValue& v) {
  pascal::Answer a;
  if (v.error != pascal::RuntimeError::None) {
    a.kind = pascal::Answer::Kind::Runtime;
    a.error = v.error;
  } else {
    a.kind = v.truth ? pascal::Answer::Kind::Yes : pascal::Answer::Kind::No;
  }
  return a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const pascal::CompileResult r = fuzz::CheckReadTwice(text, pascal::CompileCondition);
  Check(r.error.has_value() != (r.expression != nullptr), "neither or both of fault and code",
        text);

  const pascal::CompileResult line = pascal::CompileRealExpression(text, 'x');
  if (line.error) CheckFault(text, *line.error);
  if (line.expression) {
    for (double x : {-2.0, 0.0, 0.5, 3.0}) {
      const pascal::RealValue v = pascal::EvaluateReal(*line.expression, x, 0);
      const fuzz::RefValue ref =
          fuzz::RefEval(*line.expression->tree, line.expression->tree->root, x, 0);
      Check(v.error == ref.error, "function line: run-time error differs from the reference", text);
    }
  }

  if (!r.expression) return 0;
  const pascal::CompiledExpression& c = *r.expression;
  const std::vector<double> xs = {-3, -1, -0.5, 0, 0.1, 0.5, 1, 2, 3, 1e200};
  const std::vector<double> ys = {3, 1, 0.5, 0.1, 0, -0.5, -1, -1e-300};
  std::vector<std::uint8_t> grid(xs.size() * ys.size());
  pascal::EvaluateGrid(c, xs, ys, grid);
  for (std::size_t i = 0; i < ys.size(); ++i) {
    for (std::size_t j = 0; j < xs.size(); ++j) {
      const pascal::Answer a = pascal::Evaluate(c, xs[j], ys[i]);
      const pascal::Answer ref = FromReference(fuzz::RefEval(*c.tree, c.tree->root, xs[j], ys[i]));
      Check(a == ref, "Evaluate differs from the plain walk", text);
      Check(grid[i * xs.size() + j] == static_cast<std::uint8_t>(a.kind),
            "EvaluateGrid differs from Evaluate", text);
      const std::vector<pascal::TraceStep> steps = pascal::Trace(c, xs[j], ys[i]);
      pascal::RuntimeError stopped = pascal::RuntimeError::None;
      for (const pascal::TraceStep& s : steps) {
        Check(s.begin <= s.end && s.end <= text.size(), "trace step outside the text", text);
        if (s.error != pascal::RuntimeError::None) stopped = s.error;
      }
      if (!steps.empty()) Check(stopped == a.error, "trace stops differently", text);
    }
  }
  return 0;
}
