#!/usr/bin/env bash
# Runs a Windows program of the build under the project's own Wine prefix and private X display.
# Usage: wine-run.sh [--build DIR] [--started FILE] program.exe [args...]
# The first call for a build folder boots the prefix and starts Xvfb and a persistent wineserver,
# all with output on /dev/null, so that ctest's pipes are never inherited by them. FILE is one the
# program writes once it runs (its journal): a program killed after writing it is not started
# again (see below).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# A relative build folder is taken from the current folder, as wine-env.sh takes it.
if [ "${1:-}" = "--build" ]; then PIX_BUILD=$(cd "$2" && pwd); shift 2; fi
started_file=""
if [ "${1:-}" = "--started" ]; then started_file=$2; shift 2; fi
. "$here/env.sh"
. "$here/wine-env.sh"
wine_env_up
program=$1
started=$SECONDS
# A Windows process that starts another one (a system service on first use, the desktop window)
# hands it its standard handles, and Wine's server keeps them as long as that process lives: the
# caller's pipes would then stay open after the program ended and ctest would wait for ever. Off
# a terminal, the program writes into files that are passed on when it ends.
if [ -t 1 ]; then
  run_program() { "${WINE_LAUNCH[@]}" "$@"; }
else
  out=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX")
  err="$out.err"
  child=""
  # A failed run that wrote nothing says how it ended, so a start that failed otherwise than by
  # a signal can be told from the program's own failure in the test log.
  pass_on() {
    local code=$1
    if [ "$code" -ne 0 ] && [ ! -s "$out" ] && [ ! -s "$err" ]; then
      echo "wine-run.sh: $program ended with exit code $code after $((SECONDS - started)) s and wrote nothing" >&2
    fi
    if [ -s "$out" ]; then cat "$out"; fi
    if [ -s "$err" ]; then cat "$err" >&2 2>/dev/null || true; fi
    rm -f "$out" "$err"
  }
  # A run stopped from outside says so: its exit code would otherwise pass for the program's.
  trap 'if [ -n "$child" ]; then kill "$child" 2>/dev/null || true; fi
        echo "wine-run.sh: $program stopped by a signal after $((SECONDS - started)) s" >&2; pass_on 0; exit 143' TERM INT
  run_program() {
    local code=0
    "${WINE_LAUNCH[@]}" "$@" >"$out" 2>"$err" &
    child=$!
    wait "$child" || code=$?
    child=""
    pass_on "$code"
    return "$code"
  }
fi
# Under load Wine now and then fails to start a program: the loader dies from a signal before the
# program runs a line (no output, a fraction of a second). Only that failed start is repeated,
# once, and said; a program that ran and crashed answers Wine's exit code, never a signal. A
# program that wrote its FILE has run: killed, even a moment after its start (while it saved),
# it is not run a second time, which would find its own work done and pass for a clean run.
stamp() { stat -c '%i %s %y' "$started_file" 2>/dev/null || true; }
ran() {
  if [ -n "$started_file" ]; then [ "$(stamp)" != "$before" ]; else [ $((SECONDS - started)) -ge 2 ]; fi
}
before=$(stamp)
rc=0
run_program "$@" || rc=$?
if [ "$rc" -gt 128 ] && ! ran; then
  echo "wine-run.sh: Wine did not start $1 (signal $((rc - 128))); starting it once more" >&2
  rc=0
  run_program "$@" || rc=$?
fi
if [ "$rc" -gt 128 ]; then echo "wine-run.sh: $1 was killed by signal $((rc - 128)) after $((SECONDS - started)) s" >&2; fi
exit "$rc"
