#!/usr/bin/env bash
# The main job on the road a user takes, beside a bare program doing the same work, in one run:
# bench/mainjob/large_run.sh (LargeSampleGen's case relinked by scripts/run.sh: the program, the
# plug-in, the tool's dialog, its settings and summary, everything checked against the rules),
# then two references in turns, twice each, on the same tree and the documents as the case wrote
# them (run.sh's copy of the originals): build/bench/barejob/bare_job.exe (Mini-XML and the
# picture libraries) and plain_job.exe (the system alone, nothing shared with the job): read the
# documents, walk the tree, match, read each candidate's size and pixels, one preview per
# relinked frame, save. Prints each with the load beside it, and the ratio to the better one. Beside the run, program_watch.py reads the program's journal
# and working set: the relink rate in each thousand relinks, beside the in-process relink's time
# per frame in each thousand (bench_layoutadapter.exe, run after it), and the working set after
# opening and before save-all beside the process's peak (VmHWM) and the phase that reached it;
# dialog_probe.exe sends the dialog a message every 50 ms and prints the longest answer of each
# phase and the close's, beside the longest of a bare window on a thread of its own. Last, the
# floor of a run: scripts/run.sh on one document without frames (the same programs started, the
# dialog opened and closed), and the job less that floor beside the bare program.
#   bench/mainjob/real_road.sh WORK [FRAMES [FILES [one]]]      (WORK: a new folder)
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
. "$here/scripts/env.sh"
. "$here/bench/mainjob/case_args.sh" "$@"
load() { cut -d' ' -f1-3 /proc/loadavg; }

bash "$here/scripts/build.sh" --target bare_job plain_job bench_layoutadapter dialog_probe | tail -n 1
reference() {  # $1: the program, $2: the round's name; the documents as the case wrote them. Prints
  # its own time and the time of its whole start through Wine, as the real road's figure counts the program's.
  local at="$work/$1-$2" said started=$EPOCHREALTIME
  said=$(bash "$here/scripts/wine-run.sh" --build "$PIX_BUILD" "$PIX_BUILD/bench/barejob/$1.exe" \
    "$(win "$work/real/out/originals")" "$(win "$work/real/case/pictures")" "$(win "$at")") ||
    { echo "the reference $1 failed: $said" >&2; exit 1; }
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
bash "$here/bench/mainjob/large_run.sh" "$work/real" "$frames" "$files" $kind | tee "$work/real.txt"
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
read -r b1 w1 < <(reference bare_job first) && l1=$(load)
read -r p1 v1 < <(reference plain_job first) && k1=$(load)
read -r b2 w2 < <(reference bare_job second) && l2=$(load)
read -r p2 v2 < <(reference plain_job second) && k2=$(load)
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
    -v p1="$p1" -v p2="$p2" -v v1="$v1" -v v2="$v2" -v k1="$k1" -v k2="$k2" -v f="$floor" -v lf="$lf" 'BEGIN {
  printf "real road: run.sh %.2f s (load %s, before / after)\n", r, lr
  printf "reference: the bare same-work program %.2f s (load %s) and %.2f s (load %s); with its start through Wine %.2f and %.2f s\n", b1, l1, b2, l2, w1, w2
  printf "reference: the plain same-work program %.2f s (load %s) and %.2f s (load %s); with its start through Wine %.2f and %.2f s\n", p1, k1, p2, k2, v1, v2
  # The better reference: the faster program, each by its slower round.
  mb = b1 < b2 ? b2 : b1; mp = p1 < p2 ? p2 : p1
  wb = w1 < w2 ? w2 : w1; wp = v1 < v2 ? v2 : v1
  better = mb < mp ? "bare" : "plain"
  m = mb < mp ? mb : mp
  w = mb < mp ? wb : wp
  printf "ratio: real road / the better reference (%s) %.1fx (against its slower round), %.1fx against it with its start\n", better, r / m, r / w
  printf "floor: run.sh on one document without frames %.2f s (load %s); the job less it %.2f s, %.1fx the better reference (%.1fx with its start)\n", f, lf, r - f, (r - f) / m, (r - f) / w }'
