// tree, eval and postfix: the expression engine on its own. Records are collected first and
// written only when the command succeeds, so a failure prints its one error record alone.
// Integers go through std::to_string, which no stream locale can group into "1 000".
#include <string>

#include "app/cli/cli.h"
#include "app/cli/cli_args.h"
#include "app/cli/cli_output.h"
#include "engine/calc_tree.h"
#include "engine/errors.h"

namespace oblast::cli {

void CmdTree(const Args& args, std::ostream& out) {
  ExpectWords(args, 1, "tree EXPR");
  std::string records;
  try {
    engine::TStrArray tree;
    engine::BuildTree(args[0], tree, 1);
    for (int k = 1; k <= engine::kTreeSlots; ++k) {
      if (!tree.Node(k).empty()) {
        records += std::to_string(k) + '\t' + Escape(tree.Node(k)) + '\n';
      }
    }
    records += "MaxIndex\t" + std::to_string(tree.MaxIndex) + '\n';
  } catch (const engine::EError& e) {
    WriteError(out, e);
    return;
  }
  out << records;
}

void CmdEval(const Args& args, std::ostream& out) {
  ExpectWords(args, 3, "eval EXPR X Y");
  const engine::Real6 x = ReadReal6(args[1], "X");
  const engine::Real6 y = ReadReal6(args[2], "Y");
  try {
    engine::TStrArray tree;
    engine::BuildTree(args[0], tree, 1);
    WriteValue(out, engine::EvalTree(tree, 1, x, y));
  } catch (const engine::EError& e) {
    WriteError(out, e);
  }
}

void CmdPostfix(const Args& args, std::ostream& out) {
  ExpectWords(args, 1, "postfix EXPR");
  engine::PostfixList list;
  try {
    engine::TStrArray tree;
    engine::BuildTree(args[0], tree, 1);
    engine::TreeToPostfix(tree, 1, list);
  } catch (const engine::EError& e) {
    WriteError(out, e);
    return;
  }
  for (const std::string& entry : list) out << "entry\t" << Escape(entry) << '\n';
  out << "count\t" << std::to_string(list.size()) << '\n';
}

}  // namespace oblast::cli
