#include "pascal/compiled.h"

namespace oblast::pascal {

struct GridProgram {};

std::shared_ptr<const GridProgram> BuildGridProgram(const Tree&) {
  return nullptr;
}

void EvaluateGrid(const CompiledExpression& condition, std::span<const double> xs,
                  std::span<const double> ys, std::span<std::uint8_t> out) {
  for (std::size_t i = 0; i < ys.size(); ++i) {
    for (std::size_t j = 0; j < xs.size(); ++j) {
      out[i * xs.size() + j] = static_cast<std::uint8_t>(Evaluate(condition, xs[j], ys[i]).kind);
    }
  }
}

}  // namespace oblast::pascal
