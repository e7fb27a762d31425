#!/usr/bin/env bash
# Configures (once) and builds the whole tree into $PIX_BUILD (default: build/).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/env.sh"
if [ ! -f "$PIX_BUILD/build.ninja" ]; then
  cmake -S "$PIX_ROOT" -B "$PIX_BUILD" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$PIX_ROOT/cmake/toolchain-mingw64.cmake" -DPIX_DEPS="$PIX_DEPS" \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
fi
cmake --build "$PIX_BUILD" "$@"
