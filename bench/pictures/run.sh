#!/usr/bin/env bash
# Picture benchmark: ReadInfo and preview times per picture for 1, 10 and 100 megapixel JPEGs
# and 100 megapixel PNG and TIFF
# (made once under the build folder), and beside them the same 150-pixel preview made on the
# Linux side by vipsthumbnail and by ImageMagick with its shrink-on-load hint.
# Usage: bench/pictures/run.sh [build folder]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
exe="$build/bench/pictures/bench_pictures.exe"
[ -f "$exe" ] || { echo "build first: $exe is missing" >&2; exit 1; }
data="$build/bench-data/pictures"
mkdir -p "$data"
bash "$root/scripts/wine-run.sh" --build "$build" "$exe" "Z:$(echo "$data" | sed 's#/#\\#g')" 3 | tr -d '\r'

# Best of three runs of a command, in milliseconds.
best_ms() {
  local best=
  for _ in 1 2 3; do
    local t0 t1
    t0=$(date +%s%N); "$@" >/dev/null 2>&1; t1=$(date +%s%N)
    local ms=$(( (t1 - t0) / 1000000 ))
    [ -z "$best" ] || [ "$ms" -lt "$best" ] && best=$ms
  done
  echo "$best"
}
echo "reference previews of the same files (150 pixels, Linux side):"
for s in 1mp.jpg 10mp.jpg 100mp.jpg 100mp.png 100mp.tif; do
  f="$data/bench_$s"
  [ -f "$f" ] || continue
  vips=$(best_ms vipsthumbnail "$f" -s 150 -o "$data/ref_vips_${s%.*}.jpg")
  magick=$(best_ms convert -define jpeg:size=300x300 "$f" -thumbnail 150x150 "$data/ref_magick_${s%.*}.bmp")
  printf '%-6s %s vipsthumbnail_ms=%s imagemagick_ms=%s\n' "${s%.*}" "${s#*.}" "$vips" "$magick"
done
