#!/usr/bin/env bash
# Builds the .deb with CPack, reads its control fields, unpacks it into a scratch root with
# dpkg -x (no root needed) and runs the packaged oblast-cli from there with no display and no
# library path of ours: what a user gets after installing the package.
#   check_deb.sh CPACK BUILD_DIR SCRATCH_DIR WITH_UI(ON|OFF)
set -euo pipefail
cpack=$1
build=$2
scratch=$3
withUi=$4

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

rm -rf "$scratch"
mkdir -p "$scratch"
"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack -G DEB failed"; }
shopt -s nullglob
debs=("$scratch"/out/*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one .deb, found ${#debs[@]}"
deb=${debs[0]}
[ "$(basename "$deb")" = "oblast_1.0.5.20_$(dpkg --print-architecture).deb" ] ||
  fail "unexpected package file name $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = oblast ] || fail "Package: $(field Package)"
[ "$(field Version)" = 1.0.5.20 ] || fail "Version: $(field Version)"
[ "$(field Section)" = education ] || fail "Section: $(field Section)"
[ "$(field Maintainer)" = "oblast authors" ] || fail "Maintainer: $(field Maintainer)"
[ -n "$(field Description)" ] || fail "no Description"

# The Qt libraries must come from the dependencies: the scratch root below has none of its own.
depends=$(field Depends)
required=(libc6 libstdc++6 libqt6core6 libqt6gui6)
[ "$withUi" = ON ] && required+=(libqt6widgets6 qt6-qpa-plugins)
names=" $(sed -E 's/ \([^)]*\)//g; s/,//g' <<<"$depends") "
for name in "${required[@]}"; do
  [[ "$names" == *" $name "* ]] || fail "Depends lacks $name: $depends"
done

if [ "$withUi" = ON ]; then
  recommends=" $(sed 's/,//g' <<<"$(field Recommends)") "
  [[ "$recommends" == *" fonts-liberation "* ]] ||
    fail "the window's fonts are not recommended: Recommends: $(field Recommends)"
  [[ "$recommends" == *" qt6-translations-l10n "* ]] ||
    fail "Qt's Russian texts are not recommended: Recommends: $(field Recommends)"
fi

root=$scratch/root
dpkg -x "$deb" "$root"
programs=("$root/usr/bin/oblast-cli")
[ "$withUi" = ON ] && programs+=("$root/usr/bin/oblast")
for program in "${programs[@]}"; do
  [ -x "$program" ] || fail "$program missing from the package"
  # Every library a packaged program links must be found on the system, not in our build tree.
  if LD_LIBRARY_PATH="" ldd "$program" | grep -q "not found"; then
    LD_LIBRARY_PATH="" ldd "$program" >&2
    fail "$program links a library that is not installed"
  fi
done

# No display, no platform plugin choice, no library path: the command line must just work.
out=$scratch/task.png
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LD_LIBRARY_PATH \
  "$root/usr/bin/oblast-cli" render --size 300 --out "$out" >"$scratch/render.out" 2>"$scratch/render.err" ||
  { cat "$scratch/render.err" >&2; fail "the packaged oblast-cli render failed"; }
[ "$(tail -n 1 "$scratch/render.out")" = done ] || fail "render did not end with 'done'"
[ ! -s "$scratch/render.err" ] || { cat "$scratch/render.err" >&2; fail "render wrote to standard error"; }
# The PNG header: signature, then IHDR with width and height as big-endian words.
header=$(od -An -tx1 -N24 "$out" | tr -d ' \n')
[ "${header:0:16}" = 89504e470d0a1a0a ] || fail "$out is not a PNG"
[ "${header:32:16}" = 0000012c0000012c ] || fail "$out is not 300 x 300 (IHDR ${header:32:16})"

echo "package $(basename "$deb"): $(stat -c %s "$deb") bytes; Depends: $depends"
