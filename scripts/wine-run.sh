#!/usr/bin/env bash
# Runs a Windows program of the build under the project's own Wine prefix and private X display.
# Usage: wine-run.sh [--build DIR] program.exe [args...]
# The first call for a build folder boots the prefix and starts Xvfb and a persistent wineserver,
# all with output on /dev/null, so that ctest's pipes are never inherited by them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# A relative build folder is taken from the current folder, as wine-env.sh takes it.
if [ "${1:-}" = "--build" ]; then PIX_BUILD=$(cd "$2" && pwd); shift 2; fi
. "$here/env.sh"
. "$here/wine-env.sh"
wine_env_up
# Under load Wine now and then fails to start a program: the loader dies from a signal before the
# program runs a line (no output, a fraction of a second). Only that failed start is repeated,
# once, and said; a program that ran and crashed answers Wine's exit code, never a signal.
started=$SECONDS
rc=0
"$WINE64" "$@" || rc=$?
if [ "$rc" -gt 128 ] && [ $((SECONDS - started)) -lt 2 ]; then
  echo "wine-run.sh: Wine did not start $1 (signal $((rc - 128))); starting it once more" >&2
  rc=0
  "$WINE64" "$@" || rc=$?
fi
exit "$rc"
