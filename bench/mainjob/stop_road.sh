#!/usr/bin/env bash
# Stop's answer on the real road: LargeSampleGen's case (as large_run.sh writes it) relinked by
# scripts/run.sh once per phase of the dialog, a fresh copy of its documents each time, while
# dialog_probe.exe presses Start/Stop in that phase (0 the frame scan ... 5 the relink) and prints
# the time from the press to the dialog's idle look and to its list's last change, beside the
# longest answer of a bare window on a thread of its own in the same run; the load beside each.
#   bench/mainjob/stop_road.sh WORK [FRAMES [FILES]]      (WORK: a new folder; PIX_STOP_PHASES="2 4": those only)
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
. "$here/scripts/env.sh"
. "$here/bench/mainjob/case_args.sh" "$@"
load() { cut -d' ' -f1-3 /proc/loadavg; }

bash "$here/scripts/build.sh" --target LargeSampleGen dialog_probe | tail -n 1
bash "$here/scripts/wine-run.sh" --build "$PIX_BUILD" "$PIX_BUILD/mainjob/LargeSampleGen.exe" "$(win "$work/case")" "$frames" "$files" \
  > /dev/null || { echo "the case could not be written" >&2; exit 1; }
echo "road: scripts/run.sh on LargeSampleGen's case, $frames frames, $files files, Start/Stop pressed in one phase a run"
for phase in ${PIX_STOP_PHASES:-0 1 2 3 4 5}; do
  run="$work/stop$phase"
  mkdir -p "$run" && cp -a "$work/case/documents" "$run/documents"
  before=$(load)
  bash "$here/scripts/wine-run.sh" --build "$PIX_BUILD" "$PIX_BUILD/bench/mainjob/dialog_probe.exe" "$(win "$run/done")" "$phase" \
    > "$run/probe.txt" 2>&1 &
  probe=$!
  bash "$here/scripts/run.sh" --documents "$run/documents" --pictures "$work/case/pictures" --out "$run/out" > "$run/said.txt" 2>&1
  touch "$run/done"
  wait "$probe"
  said=$(tr -d '\r' < "$run/probe.txt")
  stop=$(grep '^stop in' <<<"$said" || echo "phase $phase: not reached before it ended")
  echo "$stop (load $before / $(load))"
  echo "  reference: $(grep '^answers' <<<"$said" | sed 's/.*beside a bare window/a bare window/')"
done
