#!/usr/bin/env bash
# Picture benchmark: the image module's 150-pixel preview (information included) of every format
# it decodes at 25, 100 and 268 megapixels, beside vipsthumbnail's preview of the same file, in
# interleaved rounds (module, then vipsthumbnail, picture after picture, round after round), with
# the machine's load. Per picture: the median and the spread (fastest-slowest) of each, the
# module's median over vipsthumbnail's, the module's peak memory and what it wrote to disk, and
# vipsthumbnail's peak memory. The pictures (blurred noise, like a photo's detail) are made once
# by vips under <build>/bench-data/pictures; the module answers through image_answers.exe, one
# process a picture and round, which times the answer itself.
# Usage: bench/pictures/run.sh [build folder [rounds [sizes...]]]   (sizes: 25 100 268)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
rounds=${2:-3}
shift $(( $# > 2 ? 2 : $# ))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(25 100 268)
exe="$build/tests/ZFK_Images_standin/image_answers.exe"
[ -f "$exe" ] || { echo "build first: $exe is missing" >&2; exit 1; }
data="$build/bench-data/pictures"
mkdir -p "$data"
win() { echo "Z:$(echo "$1" | sed 's#/#\\#g')"; }

# The side of a square picture of about n megapixels (268: 16384, the module's largest).
side() { case $1 in 268) echo 16384 ;; *) python3 -c "import math; print(round(math.sqrt($1e6)))" ;; esac; }
# A BMP of the picture: vips writes the rows bottom up as raw bytes, the header goes in front.
bmp() {
  local src=$1 out=$2 w h
  w=$(vipsheader -f width "$src") h=$(vipsheader -f height "$src")
  vips flip "$src" "$data/flipped.v" vertical
  vips rawsave "$data/flipped.v" "$data/rows.raw"
  python3 - "$w" "$h" "$data/rows.raw" "$out" <<'EOF'
import struct, sys
w, h, raw, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4]
pad = (4 - w * 3 % 4) % 4
with open(raw, "rb") as f, open(out, "wb") as o:
    size = (w * 3 + pad) * h
    o.write(b"BM" + struct.pack("<IHHI", 54 + size, 0, 0, 54) +
            struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, size, 11811, 11811, 0, 0))
    for _ in range(h):
        row = bytearray(f.read(w * 3))
        row[0::3], row[2::3] = row[2::3], row[0::3]  # RGB to BGR
        o.write(bytes(row) + b"\0" * pad)
EOF
  rm -f "$data/flipped.v" "$data/rows.raw"
}
make_pictures() {
  local mp=$1 s src
  s=$(side "$mp") src="$data/src-$mp.v"
  [ -f "$data/$mp-strips.tif" ] && return 0
  echo "making the $mp-megapixel pictures ($s x $s)" >&2
  vips gaussnoise "$data/noise.v" "$s" "$s" --sigma 60 --mean 128
  vips gaussblur "$data/noise.v" "$data/blur.v" 1.5
  vips cast "$data/blur.v" "$data/gray.v" uchar
  vips bandjoin "$data/gray.v $data/gray.v $data/gray.v" "$data/rgb0.v"
  # Colour that changes over the picture, so the channels differ.
  vips linear "$data/rgb0.v" "$src" "0.9 0.7 1.0" "0 40 -10" --uchar
  rm -f "$data/noise.v" "$data/blur.v" "$data/gray.v" "$data/rgb0.v"
  vips copy "$src" "$data/$mp-baseline.jpg[Q=85]"
  vips copy "$src" "$data/$mp-progressive.jpg[Q=85,interlace]"
  vips copy "$src" "$data/$mp.png"
  vips copy "$src" "$data/$mp-adam7.png[interlace]"
  vips tiffsave "$src" "$data/$mp-deflate.tif" --compression deflate
  vips tiffsave "$src" "$data/$mp-lzw.tif" --compression lzw
  vips gifsave "$src" "$data/$mp.gif" --effort 1 || echo "no GIF of $mp megapixels" >&2
  bmp "$src" "$data/$mp.bmp"
  vips tiffsave "$src" "$data/$mp-tiles.tif" --compression deflate --tile --tile-width 256 --tile-height 256
  # Strips of 8 rows, as small as most writers make them (ImageMagick's are a few kilobytes).
  vips tiffsave "$src" "$data/$mp-strips.tif" --compression deflate --tile-height 8
  rm -f "$src"
}
pictures=()
for mp in "${sizes[@]}"; do
  make_pictures "$mp"
  for kind in baseline.jpg progressive.jpg .png adam7.png deflate.tif lzw.tif strips.tif tiles.tif .gif .bmp; do
    f="$data/$mp-$kind"; f=${f/-./.}
    [ -f "$f" ] && pictures+=("$f")
  done
done

# One round of one picture: the module's milliseconds, peak MB and MB written; then vipsthumbnail's
# milliseconds and peak MB ("failed" where it made no thumbnail: no reference, then).
module_run() {
  bash "$root/scripts/wine-run.sh" --build "$build" "$exe" "$(win "$data")" "$(win "$1")" | tr -d '\r' |
    awk -F'\t' 'NF == 9 && $9 != 0 { bad = 1 } /^work_ms/ { w = $2 } /^peak_mb/ { p = $2 } /^written_mb/ { d = $2 }
                END { print (bad || w == "" ? "failed" : w), (p == "" ? 0 : p), (d == "" ? "-" : d) }'
}
vips_run() {
  local t0 t1 peak
  t0=$(date +%s%N)
  if ! /usr/bin/time -f %M -o "$data/vips.time" vipsthumbnail "$1" -s 150 -o "$data/ref.jpg" >/dev/null 2>&1; then
    echo "failed 0"
    return
  fi
  t1=$(date +%s%N)
  peak=$(tail -n1 "$data/vips.time")
  echo "$(( (t1 - t0) / 1000000 )) $(( peak / 1024 ))"
}
results="$data/rounds.txt"
: >"$results"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for r in $(seq "$rounds"); do
  for f in "${pictures[@]}"; do
    echo "$(basename "$f") $(module_run "$f") $(vips_run "$f") $(cut -d' ' -f1 /proc/loadavg)" >>"$results"
  done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$results" "$rounds" <<'EOF'
import statistics, sys
rows = {}
for line in open(sys.argv[1]):
    name, ms, peak, written, vms, vpeak, load = line.split()
    rows.setdefault(name, []).append((ms, int(peak or 0), written, vms, int(vpeak), float(load)))
print("%d interleaved rounds; medians, (fastest-slowest), the module's peak and disk writes at their largest"
      % int(sys.argv[2]))
print("%-22s %8s %13s %8s %13s %6s %8s %10s %9s %9s" % ("picture", "module", "spread", "vips", "spread", "ratio",
                                                        "peak_mb", "written_mb", "vips_mb", "load"))
for name, all_runs in rows.items():
    runs = [r for r in all_runs if r[0] != "failed"]
    if len(runs) < len(all_runs):
        print("%-22s no preview in %d of %d rounds" % (name, len(all_runs) - len(runs), len(all_runs)))
    if not runs:
        continue
    # A round whose vipsthumbnail failed has no reference: it is left out of the reference's figures.
    refs = [r for r in runs if r[3] != "failed"]
    if len(refs) < len(runs):
        print("%-22s vipsthumbnail failed in %d of %d rounds" % (name, len(runs) - len(refs), len(runs)))
    ms = [int(r[0]) for r in runs]
    if not refs:
        print("%-22s %8d %6d-%-6d %8s %13s %6s %8d" % (name, statistics.median(ms), min(ms), max(ms), "-", "", "-",
                                                      max(r[1] for r in runs)))
        continue
    vms = [int(r[3]) for r in refs]
    written = [r[2] for r in runs if r[2] != "-"]
    loads = [r[5] for r in runs]
    print("%-22s %8d %6d-%-6d %8d %6d-%-6d %6.2f %8d %10s %9d %4.0f-%-4.0f" % (
        name, statistics.median(ms), min(ms), max(ms), statistics.median(vms), min(vms), max(vms),
        statistics.median(ms) / statistics.median(vms), max(r[1] for r in runs),
        max(int(w) for w in written) if written else "-", max(r[4] for r in refs), min(loads), max(loads)))
EOF
