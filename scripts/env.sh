# Shared settings of the project's scripts (sourced).
# The folder is cut from the path by the shell itself: every script and test run sources this.
_pix_here=${BASH_SOURCE[0]%/*}
[ "$_pix_here" != "${BASH_SOURCE[0]}" ] || _pix_here=.
PIX_ROOT=$(cd "$_pix_here/.." && pwd)
unset _pix_here
PIX_BUILD=${PIX_BUILD:-$PIX_ROOT/build}
# Cross-built dependencies are cached per Debian source version, outside any build folder.
PIX_DEPS=${PIX_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/pixtrovar/deps-bookworm}
WINE64=/usr/lib/wine/wine64
WINESERVER64=/usr/lib/wine/wineserver64
export PIX_ROOT PIX_BUILD PIX_DEPS WINE64 WINESERVER64
# The compiler cache is shared by every clone on the machine: paths under the tree are hashed as
# relative ones, so a second clone or a work tree of another branch compiles only what differs.
export CCACHE_BASEDIR="$PIX_ROOT" CCACHE_NOHASHDIR=1
# The big libraries compile against a precompiled Windows header, which ccache caches only so.
export CCACHE_SLOPPINESS=pch_defines,time_macros
