#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each one briefly from its seed corpus.
# New inputs go to a scratch folder, so the corpus in the repository stays as it is. A unity
# build, as in the sanitizer round: this build exists to run the targets, not to be read.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SMOKE_SECONDS:-20}
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DOBLAST_SANITIZE=ON -DOBLAST_FUZZ=ON -DOBLAST_BUILD_UI=OFF -DOBLAST_BUILD_TESTS=OFF \
  -DOBLAST_BUILD_BENCH=OFF -DOBLAST_WERROR=ON -DCMAKE_UNITY_BUILD=ON >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target fuzzers

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for target in expr cond pass pascal program task; do
  mkdir -p "$scratch/$target"
  echo "fuzz smoke: $target (${seconds} s)"
  build-fuzz/fuzz/fuzz_$target -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
    -artifact_prefix="$scratch/$target-" -print_final_stats=1 \
    "$scratch/$target" "fuzz/corpus/$target" 2>"$scratch/$target.log" || {
    tail -n 60 "$scratch/$target.log"
    echo "fuzz smoke: $target failed; the failing input is copied to build-fuzz/"
    cp "$scratch/$target"-* "build-fuzz/" 2>/dev/null || true
    exit 1
  }
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$scratch/$target.log" || true
done
