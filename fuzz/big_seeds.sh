#!/usr/bin/env bash
# Writes megabyte seeds for a long fuzz_cond run with -max_len: libFuzzer grows its inputs only
# slowly, so texts of the size of a careless paste have to be given to it.
# Usage: fuzz/big_seeds.sh FOLDER
set -euo pipefail
out=${1:?usage: fuzz/big_seeds.sh FOLDER}
mkdir -p "$out"
python3 - "$out" <<'PY'
import sys
out, m = sys.argv[1], 1 << 20
cond = "(x<0)and(y<=2-x*x)and(y>=x)or(x>=0)and(y>=0)and(y<=2-x*x)and(x<0.5-y)"
seeds = {
    "nested": "(" * (m // 2) + cond + ")" * (m // 2),
    "blanks": " \r\n" * (m // 3) + cond,
    "digits": "(x<" + "0" * m + "1)and(y<0.5)",
    "keywords": "(x>0)or" * (m // 7) + "(y>0)",
    "name": "ab" * (m // 2) + ">0",
    "raw": "\x01" + "x\n" * (m // 4) + "+\n" * 1000,
    "raw_numbers": "\x01" + "\n".join(["1e-5", "-2.5e+3", ".", "-.5e-0"] * (m // 40)) + "\n+" * 10,
    "mixed": "sqrt(x)>1 and " * (m // 14) + "(y<1)",
}
for name, text in seeds.items():
    with open(f"{out}/{name}", "wb") as f:
        f.write(text.encode())
PY
