#!/usr/bin/env bash
# Picture benchmark: ReadInfo and preview times per picture for 1, 10 and 100 megapixel JPEGs
# and 100 megapixel PNG and TIFF (made once under the build folder by the benchmark), and the
# pictures vips makes from them once: progressive JPEGs of 100 and 30 megapixels (4:2:0), an interlaced
# PNG, an LZW TIFF and a tiled Deflate TIFF of 100; beside them the same 150-pixel preview made on the Linux
# side by vipsthumbnail and by ImageMagick with its shrink-on-load hint, the module's time over
# vipsthumbnail's for each 100-megapixel picture, and the machine's load.
# Usage: bench/pictures/run.sh [build folder]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
exe="$build/bench/pictures/bench_pictures.exe"
[ -f "$exe" ] || { echo "build first: $exe is missing" >&2; exit 1; }
data="$build/bench-data/pictures"
mkdir -p "$data"
win() { echo "Z:$(echo "$1" | sed 's#/#\\#g')"; }
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
# The benchmark makes its own pictures first; the others are made from them once.
bash "$root/scripts/wine-run.sh" --build "$build" "$exe" "$(win "$data")" 1 >/dev/null 2>&1 || true
extra=("100mp-prog.jpg:copy bench_100mp.jpg OUT[interlace,Q=85]"
       "30mp-prog.jpg:resize bench_100mp.jpg OUT[interlace,Q=85] 0.5477"
       "100mp-adam7.png:copy bench_100mp.png OUT[interlace]"
       "100mp-lzw.tif:tiffsave bench_100mp.png OUT --compression lzw"
       "100mp-tiles.tif:tiffsave bench_100mp.png OUT --compression deflate --tile --tile-width 256 --tile-height 256")
args=()
for e in "${extra[@]}"; do
  name=${e%%:*} cmd=${e#*:}
  [ -f "$data/$name" ] || (cd "$data" && vips ${cmd/OUT/$name})
  args+=("${name%.*}=$(win "$data/$name")")
done
# A picture without a preview says so.
ours="$data/ours.txt"
bash "$root/scripts/wine-run.sh" --build "$build" "$exe" "$(win "$data")" 3 "${args[@]}" | tr -d '\r' | tee "$ours" || true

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
for s in bench_1mp.jpg bench_10mp.jpg bench_100mp.jpg bench_100mp.png bench_100mp.tif "${extra[@]%%:*}"; do
  f="$data/$s" label=${s#bench_}
  [ -f "$f" ] || continue
  vips=$(best_ms vipsthumbnail "$f" -s 150 -o "$data/ref_vips_${label%.*}.jpg")
  magick=$(best_ms convert -define jpeg:size=300x300 "$f" -thumbnail 150x150 "$data/ref_magick_${label%.*}.bmp")
  printf '%-12s %s vipsthumbnail_ms=%s imagemagick_ms=%s\n' "${label%.*}" "${label##*.}" "$vips" "$magick"
  # The goal for the 100-megapixel pictures: information and preview within 1.5 x vipsthumbnail.
  total=$(awk -v l="${label%.*}" -v e="${label##*.}" '$1 == l && $2 == e { sub("total_ms=", "", $5); print $5 }' "$ours")
  if [[ ${label%.*} == 100mp* && -n $total ]]; then
    awk -v o="$total" -v v="$vips" -v l="${label%.*} ${label##*.}" \
      'BEGIN { printf "%-16s module/vipsthumbnail=%.2f (goal 1.5)\n", l, o / v }'
  fi
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
