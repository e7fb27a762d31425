#!/usr/bin/env bash
# The main job as a user runs it on a large case: LargeSampleGen writes several documents with
# FRAMES frames in all and a FILES-file picture tree (default 10^4 and 10^5) into WORK, then
# scripts/run.sh --documents --pictures --out relinks them, and the summary checks every frame
# against the file the set's rules pick (expected-links.tsv). Prints the job's time beside a
# plain walk of the same picture tree (find) and a plain parse of the documents (python's XML).
#   bench/mainjob/large_run.sh WORK [FRAMES [FILES [one]]]      (WORK: a new folder)
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
. "$here/scripts/env.sh"
. "$here/bench/mainjob/case_args.sh" "$@"
seconds() { date +%s.%N; }

bash "$here/scripts/build.sh" --target LargeSampleGen | tail -n 1
echo "road: scripts/run.sh as a user runs it (program, plug-in, tool, settings, summary); load $(cut -d' ' -f1-3 /proc/loadavg)"
t0=$(seconds)
bash "$here/scripts/wine-run.sh" --build "$PIX_BUILD" "$PIX_BUILD/mainjob/LargeSampleGen.exe" "$(win "$work/case")" "$frames" "$files" $kind ||
  { echo "the case could not be written" >&2; exit 1; }
t1=$(seconds)
bash "$here/scripts/run.sh" --documents "$work/case/documents" --pictures "$work/case/pictures" --out "$work/out" > "$work/said.txt" 2>&1
status=$?
t2=$(seconds)
# Every frame against what the rules pick; the cut document is expected to be skipped.
python3 "$here/scripts/lhd_summary.py" --journal "$work/out/journal.txt" --dialog "$work/out/dialog.txt" --expect "$work/case/expected-links.tsv" \
  "$work/out/originals" "$work/case/documents" > "$work/checked.txt"
t3=$(seconds)
find "$work/case/pictures" -type f | wc -l > /dev/null
t4=$(seconds)
python3 -c 'import sys, glob, xml.etree.ElementTree as ET; [ET.parse(p) for p in glob.glob(sys.argv[1] + "/*.lhd") if "kaputt" not in p]' "$work/out/originals"
t5=$(seconds)
grep -v '^  relinked: ' "$work/said.txt" | tail -n 25
echo "--- check against the rules:"
grep -v '^  \(relinked\|still missing\): ' "$work/checked.txt" | tail -n 12
awk -v f="$frames" -v n="$files" -v g="$t0" -v h="$t1" -v r="$t2" -v c="$t3" -v w="$t4" -v p="$t5" -v s="$status" 'BEGIN {
  printf "frames %d, files %d: case written in %.1f s; run.sh %.2f s (exit %d); check %.1f s\n", f, n, h - g, r - h, s, c - r
  printf "reference: find over the tree %.2f s, XML parse of the documents %.2f s\n", w - c, p - w }'
