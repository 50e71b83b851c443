#!/usr/bin/env bash
# Builds the browser edition into build-web/site/: the core compiled to WebAssembly with
# Emscripten (build-web/cmake/), the page bundled with esbuild, the service worker with the list
# of the site's files. Expects what scripts/setup.sh web installs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
out=$root/build-web
site=$out/site
# Debian's emscripten finds its JavaScript tools (acorn) through Node's shared folder.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
emcmake cmake -S "$root" -B "$out/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build "$out/cmake" -j "$(nproc)" --target oblast_core

[ -d "$here/node_modules/esbuild" ] || (cd "$here" && npm ci --no-audit --no-fund)
esbuild=$here/node_modules/.bin/esbuild
(cd "$here" && node_modules/.bin/tsc --noEmit -p .)

rm -rf "$site"
mkdir -p "$site"
cp "$out/cmake/web/oblast_core.js" "$out/cmake/web/oblast_core.wasm" "$site/"
cp "$here/style.css" "$here/manifest.webmanifest" "$site/"
cp "$root/resources/icons/oblast.svg" "$site/icon.svg"
# The tab's icon inside the page: the browser fetches a linked one apart from the page, and again
# once the service worker takes the page over, so it would travel twice on a first visit.
node -e '
const fs = require("fs");
const [page, icon, out] = process.argv.slice(1);
const data = "data:image/svg+xml;base64," + fs.readFileSync(icon).toString("base64");
fs.writeFileSync(out, fs.readFileSync(page, "utf8").replace("href=\"icon.svg\"", `href="${data}"`));
' "$here/index.html" "$root/resources/icons/oblast.svg" "$site/index.html"
# The window's help, one text for both.
cp "$root/resources/help/help.html" "$site/help.html"
"$esbuild" "$here/src/main.ts" --bundle --format=esm --target=es2020 --minify \
  --external:./oblast_core.js --outfile="$site/app.js" --log-level=warning

# The service worker caches every file of the site, under a version that changes with them.
files=$(cd "$site" && ls | sort)
version=$(cd "$site" && cat $files | sha256sum | cut -c1-16)
list=$(for f in $files; do printf '"./%s",' "$f"; done)
"$esbuild" "$here/src/sw.ts" --bundle --format=iife --target=es2020 --minify \
  --define:OBLAST_FILES="[${list%,}]" --define:OBLAST_VERSION="\"$version\"" \
  --outfile="$site/sw.js" --log-level=warning

# The module precompressed beside itself, for a host that serves .br or .gz as they stand (the
# service worker's list names the plain files: the browser undoes the encoding).
node -e '
const fs = require("fs"), zlib = require("zlib");
const file = process.argv[1], data = fs.readFileSync(file);
fs.writeFileSync(file + ".br", zlib.brotliCompressSync(data, { params: {
  [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length } }));
fs.writeFileSync(file + ".gz", zlib.gzipSync(data, { level: 9 }));
' "$site/oblast_core.wasm"

total=$(cat $(ls "$site"/* | grep -v -e '\.br$' -e '\.gz$') | wc -c)
echo "web: site built in $site ($total bytes; oblast_core.wasm $(stat -c %s "$site/oblast_core.wasm")," \
  "$(stat -c %s "$site/oblast_core.wasm.br") as .br, $(stat -c %s "$site/oblast_core.wasm.gz") as .gz)"
