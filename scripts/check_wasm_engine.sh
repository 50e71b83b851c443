#!/bin/sh
# The engine under WebAssembly against the desktop: builds tests/wasm/engine_values.cpp with the
# engine's sources once with em++ (software extended type) and once natively (the x87), runs the
# table tests/wasm/expressions.tsv through both (node for the first) and, when an oblast-cli is
# given, through `oblast-cli eval` as well; any difference in a 6-byte result fails.
#
#   scripts/check_wasm_engine.sh [path/to/oblast-cli]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
sources="$root/tests/wasm/engine_values.cpp $root/engine/*.cpp"
table="$root/tests/wasm/expressions.tsv"

# Debian's emscripten finds its acorn through NODE_PATH.
NODE_PATH=${NODE_PATH:-/usr/share/nodejs} em++ -std=c++20 -O2 -I"$root" -fexceptions \
  -include "$root/web/compat/libcxx_compat.h" -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sSINGLE_FILE=1 \
  -o "$out/engine_values.js" $sources
c++ -std=c++20 -O2 -I"$root" -o "$out/engine_values" $sources

node "$out/engine_values.js" "$table" > "$out/wasm.txt"
"$out/engine_values" "$table" > "$out/native.txt"
if [ $# -ge 1 ]; then
  grep -v '^#' "$table" | while IFS="$(printf '\t')" read -r expr x y; do
    "$1" eval "$expr" "$x" "$y" | cut -f1,2
  done > "$out/cli.txt"
  diff "$out/native.txt" "$out/cli.txt"
fi
diff "$out/native.txt" "$out/wasm.txt"
echo "$(wc -l < "$out/wasm.txt") expressions: the same 6-byte results under WebAssembly"
