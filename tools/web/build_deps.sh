#!/usr/bin/env bash
# Builds the libraries the web build links, for wasm, into a cache outside the source tree:
# Box2D from Debian's source package, and the header-only ones (nlohmann-json, glm, stb, CLI11)
# taken from the machine's Debian packages. Prints the sysroot folder it filled.
#   tools/web/build_deps.sh [CACHE]      (default: $CHALICE_WEB_CACHE or ~/.cache/chalice-web)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cache="${1:-${CHALICE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/chalice-web}}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

sysroot="$cache/sysroot"
stamp="$sysroot/.box2d-2.4.1"
mkdir -p "$sysroot/include" "$cache/src" "$cache/build"

# Header-only libraries: the Debian packages' own headers, linked in without the rest of
# /usr/include (whose C library headers must not shadow Emscripten's).
for dir in nlohmann glm stb CLI; do
  if [[ ! -d "/usr/include/$dir" ]]; then
    echo "build_deps: /usr/include/$dir is missing (install the web build's packages first)" >&2
    exit 1
  fi
  ln -sfn "/usr/include/$dir" "$sysroot/include/$dir"
done

if [[ ! -e "$stamp" ]]; then
  "$here/fetch_debian_source.sh" "$cache" "$cache/src" box2d
  src=$(compgen -G "$cache/src/box2d-*/" | head -1)
  emcmake cmake -S "$src" -B "$cache/build/box2d" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_DOCS=OFF \
    -DCMAKE_INSTALL_PREFIX="$sysroot" >"$cache/build/box2d.log" 2>&1
  cmake --build "$cache/build/box2d" -j "${CHALICE_JOBS:-6}" >>"$cache/build/box2d.log" 2>&1
  cmake --install "$cache/build/box2d" >>"$cache/build/box2d.log" 2>&1
  touch "$stamp"
fi
echo "$sysroot"
