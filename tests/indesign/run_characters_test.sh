#!/usr/bin/env bash
# scripts/run.sh relinks a frame to a picture in a folder whose name holds U+FFFF, which XML
# cannot hold: the saved document is one that XML readers other than the program's take (written
# raw, it was refused as not well-formed and no relink was listed), and its link's path, read in
# the document's form, is the file's.
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
. "$here/scripts/env.sh"
work=$(mktemp -d /tmp/pixtrovar-chars.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; echo "--- run.sh said:"; cat "$work/said.txt"; exit 1; }
win() { echo "Z:${1//\//\\}"; }

bash "$here/scripts/wine-run.sh" --build "$PIX_BUILD" "$PIX_BUILD/mainjob/LayoutSampleGen.exe" "$(win "$work/sample")" >/dev/null ||
  fail "no sample"
docs="$work/documents" odd=$'sub\xef\xbf\xbfx'
mkdir -p "$docs"
cp -rp "$work/sample/documents/Links" "$work/sample/documents/harbour.lhd" "$docs/"
mv "$work/sample/pictures/2025" "$work/sample/pictures/$odd"

bash "$here/scripts/run.sh" --documents "$docs" --pictures "$work/sample/pictures" --out "$work/out" > "$work/said.txt" 2>&1
status=$?
[ $status = 0 ] || fail "exit $status, not 0"
grep -q "relinked: harbour.lhd frame 69: .*\\\\$odd\\\\night.png$" "$work/said.txt" || fail "frame 69 is not relinked to $odd/night.png"
python3 - "$docs/harbour.lhd" "$work/sample/pictures/$odd/night.png" <<'PY' || fail "the saved document does not hold the path"
import sys
import xml.etree.ElementTree as ET
paths = [link.get("path") for link in ET.parse(sys.argv[1]).iter("link")]
want = "Z:" + sys.argv[2].replace("/", "\\").replace("\uffff", "\ufdd0FFFF")
if want not in paths:
    sys.exit(f"no link path {want!r} among {paths!r}")
PY
echo "PASSED"
