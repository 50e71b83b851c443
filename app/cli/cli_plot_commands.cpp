#include "app/cli/cli.h"

namespace oblast::cli {

void CmdRewrite(const Args&, std::ostream&) { throw UsageError("rewrite: not built yet"); }
void CmdEvalPostfix(const Args&, std::ostream&) { throw UsageError("evalpostfix: not built yet"); }
void CmdCheck(const Args&, std::ostream&) { throw UsageError("check: not built yet"); }
void CmdRender(const Args&, std::ostream&) { throw UsageError("render: not built yet"); }

}  // namespace oblast::cli
