#!/usr/bin/env bash
# Picture benchmark: ReadInfo and preview times per picture for 1, 10 and 100 megapixel JPEGs
# (made once under the build folder). Usage: bench/pictures/run.sh [build folder]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
exe="$build/bench/pictures/bench_pictures.exe"
[ -f "$exe" ] || { echo "build first: $exe is missing" >&2; exit 1; }
data="$build/bench-data/pictures"
mkdir -p "$data"
bash "$root/scripts/wine-run.sh" --build "$build" "$exe" "Z:$(echo "$data" | sed 's#/#\\#g')" 3 | tr -d '\r'
