#include "app/cli/cli.h"

namespace oblast::cli {

void CmdTree(const Args&, std::ostream&) { throw UsageError("tree: not built yet"); }
void CmdEval(const Args&, std::ostream&) { throw UsageError("eval: not built yet"); }
void CmdPostfix(const Args&, std::ostream&) { throw UsageError("postfix: not built yet"); }

}  // namespace oblast::cli
