// Fuzz target: an expression text goes through BuildTree, TreeToPostfix and EvalTree.
//
// Whatever the text, the parser either builds a tree that keeps the tree's own promises or
// raises one of the engine's errors, and on short texts it builds exactly what the plainly
// written rules build (reference_parser.h); the listing and the evaluator then run within the
// tree's 1000 slots and raise nothing but the engine's errors.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/calc_tree.h"
#include "engine/real6.h"
#include "fuzz/fuzz_checks.h"
#include "tests/support/reference_parser.h"

using namespace oblast;
using oblast::fuzz::Check;

namespace {

constexpr std::size_t kReferenceLimit = 8192;

bool IsTrimmed(const std::string& s) {
  return s.empty() ||
         (static_cast<unsigned char>(s.front()) > 32 && static_cast<unsigned char>(s.back()) > 32);
}

void CheckTree(const engine::TStrArray& tree) {
  Check(tree.MaxIndex >= 0 && tree.MaxIndex <= engine::kTreeSlots, "MaxIndex out of 0..1000");
  int filled = 0;
  for (int k = 1; k <= engine::kTreeSlots; ++k) {
    const std::string& node = tree.Nodes[k];
    if (node.empty()) continue;
    ++filled;
    Check(k <= tree.MaxIndex, "a filled slot above MaxIndex");
    Check(IsTrimmed(node), "an untrimmed node", node);
    // A node is stored before anything below it, so every filled slot hangs under a filled one.
    Check(k == 1 || !tree.Nodes[k / 2].empty(), "a filled slot under an empty one", node);
  }
  Check(tree.Node(0).empty() && tree.Node(engine::kTreeSlots + 1).empty() && tree.Node(-1).empty() &&
            tree.Node(INT64_MAX).empty(),
        "a slot outside 1..1000 reads as filled");
  (void)filled;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto tree = std::make_unique<engine::TStrArray>();
  std::string error;  // kind and message, empty when the parse succeeded
  try {
    engine::BuildTree(text, *tree, 1);
  } catch (const engine::EError& e) {
    oblast::fuzz::CheckErrorShape(e);
    error =
        std::string(e.Kind()) + ": " + (e.Kind() == std::string_view("range") ? "" : e.Message());
  }

  // The plain rules recurse once per enclosing pair, which a long run's large inputs would make
  // deep and slow; the fast parser's answer on those is checked by the invariants alone.
  if (size <= kReferenceLimit) {
    auto expected = std::make_unique<engine::TStrArray>();
    std::string expectedError;
    try {
      oblast::reference::RefBuildTree(text, *expected, 1);
    } catch (const engine::EError& e) {
      expectedError =
          std::string(e.Kind()) + ": " + (e.Kind() == std::string_view("range") ? "" : e.Message());
    }
    Check(error == expectedError, "BuildTree fails otherwise than the plain rules",
          error + " / expected " + expectedError);
    if (error.empty()) {
      Check(tree->MaxIndex == expected->MaxIndex, "MaxIndex differs from the plain rules",
            std::to_string(tree->MaxIndex) + " / expected " + std::to_string(expected->MaxIndex));
      for (int k = 1; k <= engine::kTreeSlots; ++k) {
        Check(tree->Nodes[k] == expected->Nodes[k], "a slot differs from the plain rules",
              std::to_string(k) + ": " + tree->Nodes[k] + " / expected " + expected->Nodes[k]);
      }
    }
  }
  if (!error.empty()) return 0;
  CheckTree(*tree);

  engine::PostfixList list;
  engine::TreeToPostfix(*tree, 1, list);
  int filled = 0;
  for (int k = 1; k <= engine::kTreeSlots; ++k) filled += tree->Nodes[k].empty() ? 0 : 1;
  Check(static_cast<int>(list.size()) <= filled, "more postfix entries than filled slots");
  for (const auto& entry : list) Check(!entry.empty(), "an empty postfix entry");

  static const long double kPoints[][2] = {{0.0L, 0.0L},       {0.5L, 0.25L},   {-1.0L, 2.0L},
                                           {1.0L, 1.0000005L}, {-20.0L, 20.0L}, {1e30L, -1e-30L}};
  for (const auto& p : kPoints) {
    const engine::Real6 x = engine::Real6::FromExtended(p[0]);
    const engine::Real6 y = engine::Real6::FromExtended(p[1]);
    const auto first = oblast::fuzz::Capture([&] { return engine::EvalTree(*tree, 1, x, y); });
    // The evaluator keeps no state: the same point gives the same outcome again.
    const auto again = oblast::fuzz::Capture([&] { return engine::EvalTree(*tree, 1, x, y); });
    Check(first == again, "EvalTree differs on a second call", oblast::fuzz::Describe(again));
  }
  return 0;
}
