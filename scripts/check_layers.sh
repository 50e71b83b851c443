#!/usr/bin/env bash
# The core is the only door: the front ends (the window's features in ui/, the page's bindings in
# web/, the command line in app/) include the core's headers (core/) and their own, never a
# layer under the core (engine/, plot/, pascal/, python/, cpp/, exact/, explain/, drill/,
# exam/, worksheet/).
# Prints each include that breaks the rule and fails; silent when all is well.
#
# The exceptions, each for what the core does not hold:
#   ui/window/                       the main window: its own build pass over plot/, which it
#                                    hosts (pumping events, painting, the progress bar, boxes)
#   app/cli/cli_engine_commands.cpp  tree, eval, postfix: the engine's own view of an expression
#   app/cli/cli_plot_commands.cpp    rewrite, evalpostfix, check and render: the engine's postfix
#                                    language and the plot pass the command line hosts
#   app/cli/cli_args.*, cli_output.* X and Y read by the engine's number syntax, and the engine's
#                                    values and error kinds written as records
#   worksheet/worksheet_paint.h,     the worksheet and a class's A4 sheets drawn with Qt (PDF,
#   worksheet/class_sheet.h          print, the SVG's words measured in Qt's font), which the
#                                    Qt-free core cannot hold; their geometry comes from the core
set -euo pipefail
cd "$(dirname "$0")/.."

lower='engine|plot|pascal|python|cpp|exact|explain|drill|exam|worksheet'
found=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($lower)/" ui web app \
          --include='*.h' --include='*.cpp' || true)
found=$(printf '%s\n' "$found" | grep -v \
  -e '^ui/window/' \
  -e '^app/cli/cli_engine_commands\.cpp:[0-9]*:#include "engine/' \
  -e '^app/cli/cli_plot_commands\.cpp:[0-9]*:#include "\(engine\|plot\)/' \
  -e '^app/cli/cli_\(args\|output\)\.\(h\|cpp\):[0-9]*:#include "engine/' \
  -e ':[0-9]*:#include "worksheet/\(worksheet_paint\|class_sheet\)\.h"' \
  -e '^$' || true)
if [[ -n "$found" ]]; then
  echo "A front end includes a layer under the core (only core/ is its door):" >&2
  printf '%s\n' "$found" >&2
  exit 1
fi
