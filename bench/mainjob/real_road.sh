#!/usr/bin/env bash
# The main job on the road a user takes, beside a bare program doing the same work, in one run:
# bench/mainjob/large_run.sh (LargeSampleGen's case relinked by scripts/run.sh: the program, the
# plug-in, the tool's dialog, its settings and summary, everything checked against the rules),
# then twice build/bench/barejob/bare_job.exe on the same tree and the documents as the case
# wrote them (run.sh's copy of the originals): read the documents, walk the tree, match, read
# each candidate's size and pixels, one preview per relinked frame, save. Prints both with the
# load beside each, and their ratio. Beside the run, program_watch.py reads the program's journal
# and working set: the relink rate in each thousand relinks, beside the in-process relink's time
# per frame in each thousand (bench_layoutadapter.exe, run after it), and the working set after
# opening and before save-all beside the process's peak (VmHWM) and the phase that reached it;
# dialog_probe.exe sends the dialog a message every 50 ms and prints the longest answer of each
# phase and the close's, beside the longest of a bare window on a thread of its own. Last, the
# floor of a run: scripts/run.sh on one document without frames (the same programs started, the
# dialog opened and closed), and the job less that floor beside the bare program.
#   bench/mainjob/real_road.sh WORK [FRAMES [FILES]]      (WORK: a new folder)
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
. "$here/scripts/env.sh"
. "$here/bench/mainjob/case_args.sh" "$@"
load() { cut -d' ' -f1-3 /proc/loadavg; }

bash "$here/scripts/build.sh" --target bare_job bench_layoutadapter dialog_probe | tail -n 1
bare() {  # $1: the round's name; the documents as the case wrote them. Prints its own time and
  # the time of its whole start through Wine, as the real road's figure counts the program's.
  local at="$work/bare-$1" said started=$EPOCHREALTIME
  said=$(bash "$here/scripts/wine-run.sh" --build "$PIX_BUILD" "$PIX_BUILD/bench/barejob/bare_job.exe" \
    "$(win "$work/real/out/originals")" "$(win "$work/real/case/pictures")" "$(win "$at")") ||
    { echo "the bare program failed: $said" >&2; exit 1; }
  echo "$(echo "$said" | tr -d '\r' | sed -n 's/.* all \([0-9.]*\) s$/\1/p') $(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }')"
  echo "  $said" >&2
}
echo "road: scripts/run.sh on LargeSampleGen's case, $frames frames, $files files (the program, plug-in and tool as a user runs them)"
before=$(load)
python3 "$here/bench/mainjob/program_watch.py" "$work/real/out/journal.txt" "$work/real-done" > "$work/watched.txt" &
watcher=$!
bash "$here/scripts/wine-run.sh" --build "$PIX_BUILD" "$PIX_BUILD/bench/mainjob/dialog_probe.exe" "$(win "$work/real-done")" \
  > "$work/probe.txt" 2>&1 &
probe=$!
bash "$here/bench/mainjob/large_run.sh" "$work/real" "$frames" "$files" | tee "$work/real.txt"
after=$(load)
touch "$work/real-done"  # the watcher's end, should the program have written no exit line
wait "$watcher" "$probe"
cat "$work/watched.txt"
tr -d '\r' < "$work/probe.txt"
inproc=$(cd "$work" && bash "$here/scripts/wine-run.sh" --build "$PIX_BUILD" "$PIX_BUILD/bench/layoutadapter/bench_layoutadapter.exe" | tr -d '\r')
echo "reference: the relink in-process, $(grep '^road: ' <<<"$inproc" | sed 's/^road: //')"
grep -A1 '^relink through the plug-in' <<<"$inproc"
real=$(sed -n 's/.*; run.sh \([0-9.]*\) s (exit.*/\1/p' "$work/real.txt")
[ -n "$real" ] && [ -d "$work/real/out/originals" ] || { echo "the real road gave no time" >&2; exit 1; }
read -r b1 w1 < <(bare first) && l1=$(load)
read -r b2 w2 < <(bare second) && l2=$(load)
# The floor: one page, no frame, so nothing is searched, chosen, relinked or saved.
mkdir -p "$work/floor/documents"
cat > "$work/floor/documents/Leer.lhd" <<'LHD'
<?xml version="1.0" encoding="UTF-8"?>
<layout-document format="1" name="Leer" next-uid="30">
<setup page-width="595" page-height="842" />
<layers><layer uid="10" name="Bilder" /></layers>
<spreads><spread uid="20"><page uid="21" /></spread></spreads>
</layout-document>
LHD
started=$EPOCHREALTIME
bash "$here/scripts/run.sh" --documents "$work/floor/documents" --pictures "$work/floor/documents" --out "$work/floor/out" \
  > "$work/floor.txt" 2>&1 || { echo "the floor's run failed: $work/floor.txt" >&2; exit 1; }
floor=$(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }') lf=$(load)
awk -v r="$real" -v b1="$b1" -v b2="$b2" -v w1="$w1" -v w2="$w2" -v lr="$before / $after" -v l1="$l1" -v l2="$l2" \
    -v f="$floor" -v lf="$lf" 'BEGIN {
  printf "real road: run.sh %.2f s (load %s, before / after)\n", r, lr
  printf "reference: the bare same-work program %.2f s (load %s) and %.2f s (load %s); with its start through Wine %.2f and %.2f s\n", b1, l1, b2, l2, w1, w2
  m = b1 < b2 ? b2 : b1
  w = w1 < w2 ? w2 : w1
  printf "ratio: real road / bare program %.1fx (against the slower bare round), %.1fx against it with its start\n", r / m, r / w
  printf "floor: run.sh on one document without frames %.2f s (load %s); the job less it %.2f s, %.1fx the bare program (%.1fx with its start)\n", f, lf, r - f, (r - f) / m, (r - f) / w }'
