#!/usr/bin/env bash
# Folder-scanner benchmark: generates a tree of 10^5 files in 10^3 folders (once), walks it
# natively with find and under Wine with the folder scanner, and prints files per second of
# both with their ratio. Usage: bench/folderscan/run.sh [build folder]   (default: build/)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
exe="$build/bench/folderscan/bench_folderscan.exe"
[ -f "$exe" ] || { echo "build first: $exe is missing" >&2; exit 1; }

tree="$build/bench-data/folderscan"
if [ ! -f "$tree.complete" ]; then
  rm -rf "$tree"
  python3 - "$tree" <<'PY'
import os, sys
root = sys.argv[1]
for a in range(10):              # 10 top folders, each with 99 subfolders: 1000 folders
    top = os.path.join(root, "top%02d" % a)
    folders = [top] + [os.path.join(top, "sub%02d" % b) for b in range(99)]
    for folder in folders:
        os.makedirs(folder, exist_ok=True)
        for f in range(100):     # 100 files each: 10^5 files
            open(os.path.join(folder, "file%03d.jpg" % f), "wb").close()
open(root + ".complete", "w").close()
PY
fi

# Native walk: best of three.
best=""
for _ in 1 2 3; do
  t0=$(date +%s.%N)
  n=$(find "$tree" -type f | wc -l)
  t1=$(date +%s.%N)
  best=$(awk -v a="$t0" -v b="$t1" -v m="$best" 'BEGIN { t = b - a; if (m == "" || t < m) m = t; print m }')
done
native_fps=$(awk -v n="$n" -v t="$best" 'BEGIN { printf "%.0f", n / t }')
printf 'native_find      files=%d seconds=%.3f files_per_second=%s\n' "$n" "$best" "$native_fps"

winpath="Z:$(echo "$tree" | sed 's#/#\\#g')"
out=$(bash "$root/scripts/wine-run.sh" --build "$build" "$exe" "$winpath" 3 | tr -d '\r')
echo "$out"
scan_fps=$(echo "$out" | sed -n 's/^folder_scanner.*files_per_second=\([0-9]*\).*/\1/p')
awk -v a="$native_fps" -v b="$scan_fps" 'BEGIN { printf "ratio            native_find/folder_scanner=%.1f\n", a / b }'
