#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, if any are missing.
# `setup.sh web` installs what the browser edition needs instead: Emscripten, Chromium (for the
# browser round of the tests), Node.js and npm, and the page's npm packages from web/'s lock file.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-translations-l10n libgl-dev
  clang libclang-rt-dev
  xvfb xauth xdotool imagemagick
  fonts-liberation fonts-dejavu-core
  desktop-file-utils appstream dpkg-dev file
  fp-compiler python3-numpy qt6-svg-dev
  nlohmann-json3-dev libboost-dev
)
if [ "${1:-}" = web ]; then
  packages=(cmake ninja-build ccache emscripten chromium nlohmann-json3-dev fonts-dejavu-core)
  # Node.js and npm only where they are missing: some machines carry a newer Node.js whose own
  # package brings npm, and Debian's npm package would then conflict with it.
  command -v node >/dev/null 2>&1 || packages+=(nodejs)
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The page's build tools (esbuild, TypeScript) and the browser driver of its tests, exactly as
# web/package-lock.json pins them; again only when the lock file changed.
if [ "${1:-}" = web ] && ! cmp -s web/package-lock.json web/node_modules/.oblast-lock.json; then
  echo "setup: installing the page's npm packages (npm ci in web/)"
  (cd web && npm ci --no-audit --no-fund && cp package-lock.json node_modules/.oblast-lock.json)
fi
