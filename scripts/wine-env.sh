#!/usr/bin/env bash
# The Wine side of a build folder (sourced): prefix, display, server. Everything lives under
# $PIX_BUILD/wine so that several checkouts on one machine never share a prefix or a display.
# Wine is installed here without its preloader, which reserves the fixed low addresses a Windows
# process needs before Linux maps anything. With address randomisation a mapping now and then
# lands on the shared user data page and the start fails ("failed to map the shared user data:
# c0000018", exit code 1, nothing written; a hidden error under WINEDEBUG=-all). Without
# randomisation the layout is the same at every start; the programs Wine starts inherit it.
# (Set with the other variables: run directly, this file reads env.sh only after its own top.)

wine_env_vars() {
  WINE_LAUNCH=(setarch "$HOSTTYPE" -R "$WINE64")   # bash knows the machine: no uname started
  PIX_WINE=$PIX_BUILD/wine
  export WINEPREFIX=$PIX_WINE/prefix
  export WINEARCH=win64
  export WINEDEBUG=${WINEDEBUG:--all}
  export LANG=C.UTF-8 LC_ALL=C.UTF-8   # ANSI code page 1252
}

# The prefix's server and display are started, restarted and stopped under one lock: a program
# started while a test run's set-up killed the server would otherwise find it gone, or start a
# persistent one that the set-up then waits on for ever. What is started under the lock and may
# outlive it (the display, the server, the programs that start it) is given no copy of the lock's
# descriptor (9>&-), so a killed set-up never leaves the lock held by them.
wine_env_lock() { [ -d "$PIX_WINE" ] || mkdir -p "$PIX_WINE"; exec 9>"$PIX_WINE/lock"; flock 9; }
wine_env_unlock() { flock -u 9; exec 9>&-; }

wine_env_up() {
  wine_env_vars
  wine_env_lock
  wine_env_start
  wine_env_unlock
}

wine_env_start() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    # A server of a prefix never booted serves nothing yet; a persistent one would keep the wait
    # below from ever ending.
    "$WINESERVER64" -k >/dev/null 2>&1 </dev/null || true
    WINEDLLOVERRIDES="mscoree=;mshtml=" "${WINE_LAUNCH[@]}" wineboot -i >/dev/null 2>&1 </dev/null 9>&- || true
    # Xvfb has no window manager: unmanaged windows spare a 2 s wait each time one goes away.
    "${WINE_LAUNCH[@]}" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 </dev/null 9>&- || true
    "$WINESERVER64" -w
  fi
  # Wine draws the caption buttons with Marlett's glyphs; without the font they read as letters.
  local marlett=/usr/share/wine/fonts/marlett.ttf fonts="$WINEPREFIX/drive_c/windows/Fonts"
  if [ -f "$marlett" ] && [ ! -f "$fonts/marlett.ttf" ]; then mkdir -p "$fonts" && cp "$marlett" "$fonts/"; fi
  local disp=""
  # Read by the shell itself: each program started costs a few milliseconds, at every run.
  if [ -f "$PIX_WINE/xvfb.pid" ] && kill -0 "$(<"$PIX_WINE/xvfb.pid")" 2>/dev/null; then
    disp=$(<"$PIX_WINE/xvfb.display")
  else
    local fifo="$PIX_WINE/xvfb.fd"
    rm -f "$fifo"; mkfifo "$fifo"
    setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 </dev/null 9>&- &
    echo $! >"$PIX_WINE/xvfb.pid"
    read -r disp <"$fifo"; rm -f "$fifo"
    disp=":$disp"; echo "$disp" >"$PIX_WINE/xvfb.display"
  fi
  export DISPLAY=$disp
  # -p answers 2 when this prefix's server already runs; a new one gets a warm-up start.
  if "$WINESERVER64" -p >/dev/null 2>&1 </dev/null 9>&-; then
    "${WINE_LAUNCH[@]}" cmd /c exit >/dev/null 2>&1 </dev/null 9>&- || true
  fi
}

wine_env_down() {
  wine_env_vars
  [ -d "$PIX_WINE" ] || return 0
  wine_env_lock
  "$WINESERVER64" -k >/dev/null 2>&1 || true
  if [ -f "$PIX_WINE/xvfb.pid" ]; then kill "$(cat "$PIX_WINE/xvfb.pid")" 2>/dev/null || true; fi
  rm -f "$PIX_WINE/xvfb.pid" "$PIX_WINE/xvfb.display"
  wine_env_unlock
}

# An idle server left from earlier manual runs makes every start slower: a test run begins from a
# fresh one (the display is kept).
wine_env_fresh() {
  wine_env_vars
  wine_env_lock
  if [ -d "$WINEPREFIX" ]; then
    "$WINESERVER64" -k >/dev/null 2>&1 </dev/null || true
    "$WINESERVER64" -w >/dev/null 2>&1 </dev/null || true
  fi
  wine_env_start
  wine_env_unlock
}

# Run directly: wine-env.sh up|fresh|down BUILD_DIR
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  PIX_BUILD=$(cd "$2" && pwd)
  . "$(dirname "$0")/env.sh"
  case $1 in up) wine_env_up ;; fresh) wine_env_fresh ;; down) wine_env_down ;; *) echo "usage: wine-env.sh up|fresh|down BUILD_DIR" >&2; exit 2 ;; esac
fi
