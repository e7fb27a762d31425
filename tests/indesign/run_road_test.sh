#!/usr/bin/env bash
# scripts/run.sh on a user's own documents: Katalog.lhd beside Katalog-2.lhd, names with blanks,
# umlauts and Cyrillic letters, a link relative to a folder outside the documents' one (a newer
# file of the same name waits among the candidates), a cut document among the good ones, an
# empty and a cut picture, newer than the good files of their names, and a picture in a folder
# whose name holds U+FFFF, which XML cannot hold.
# The documents are relinked where they are, every one that opens is saved (the cut one told
# with its reason and left byte for byte), the outside link stays as it was, the originals are
# kept, and the tool's settings come back as they were. A document relinked into the U+FFFF folder
# is one that XML readers other than the program's take (written raw, it was refused as not
# well-formed), its link's path in the document's form.
. "$(dirname "$0")/run_kit.sh" road
said="$work/said.txt"
run() { bash "$here/scripts/wine-run.sh" --build "$PIX_BUILD" "$@"; }

run "$aid/LayoutSampleGen.exe" "$(win "$work/sample")" >/dev/null || fail "no sample"
docs="$work/Aufträge/Dokumente"
mkdir -p "$docs" "$work/Aufträge/außen"
cp -rp "$work/sample/documents/Links" "$docs/"
cp -p "$work/sample/documents/harbour.lhd" "$docs/Katalog.lhd"
cp -p "$work/sample/documents/quay.lhd" "$docs/Katalog-2.lhd"
cp -p "$work/sample/documents/quay.lhd" "$docs/Каталог.lhd"
cp -p "$docs/Links/logo.png" "$work/Aufträge/außen/logo.png"
sed 's#path="Links\\logo.png"#path="..\\außen\\logo.png"#' "$work/sample/documents/harbour.lhd" > "$docs/Übersicht Straße.lhd"
grep -q 'außen' "$docs/Übersicht Straße.lhd" || fail "fixture: no outside link"
head -c 1500 "$work/sample/documents/harbour.lhd" > "$docs/kaputt.lhd"
cp "$docs/Links/logo.png" "$work/sample/pictures/logo.png"   # newer, same name
# An empty and a cut file, newer than the good ones of the same names: the rules must not pick
# a file whose relink can only fail.
mkdir -p "$work/sample/pictures/defekt"
: > "$work/sample/pictures/defekt/banner.gif"
head -c 200 "$work/sample/pictures/2025/night.png" > "$work/sample/pictures/defekt/night.png"
touch -d '2030-01-01' "$work/sample/pictures/defekt/banner.gif" "$work/sample/pictures/defekt/night.png"
odd=$'sub\xef\xbf\xbfx'
mkdir -p "$work/sample/pictures/$odd"
cp "$docs/Links/seal.png" "$work/sample/pictures/$odd/lost-for-good.png"
run "$aid/JobAssist.exe" keep-settings "$(win "$work/settings-a.prf")" >/dev/null

bash "$here/scripts/run.sh" --documents "$docs" --pictures "$work/sample/pictures" --out "$work/out" > "$work/said.txt" 2>&1
status=$?
[ $status = 1 ] || fail "exit $status, not 1 (a document was skipped)"
for d in Katalog Katalog-2 Каталог "Übersicht Straße"; do
  grep -qx "saved: *$docs/$d.lhd" "$work/said.txt" || fail "$d.lhd not saved"
  cmp -s "$docs/$d.lhd" "$work/out/originals/$d.lhd" && fail "$d.lhd unchanged though it had links to relink"
done
grep -q "^skipped: *$docs/kaputt.lhd: line " "$work/said.txt" || fail "the cut document is not told with its reason"
cmp -s "$docs/kaputt.lhd" <(head -c 1500 "$work/sample/documents/harbour.lhd") || fail "the cut document changed"
grep -q 'path="\.\.\\außen\\logo.png"' "$docs/Übersicht Straße.lhd" || fail "the intact outside link changed"
grep -q "relinked: Katalog.lhd frame 22: .*\\\\pictures\\\\banner.gif$" "$work/said.txt" || fail "Katalog.lhd frame 22 is not relinked to the good banner.gif"
grep -q "relinked: Katalog.lhd frame 69: .*\\\\pictures\\\\2025\\\\night.png$" "$work/said.txt" || fail "Katalog.lhd frame 69 is not relinked to the good night.png"
grep -q "defekt\\\\" "$work/said.txt" && fail "a frame was relinked to an empty or cut file"
grep -q "relinked: Katalog.lhd frame 72: .*\\\\$odd\\\\lost-for-good.png$" "$work/said.txt" || fail "frame 72 is not relinked into $odd"
python3 - "$docs/Katalog.lhd" "$work/sample/pictures/$odd/lost-for-good.png" <<'PY' || fail "Katalog.lhd does not hold the path"
import sys
import xml.etree.ElementTree as ET
paths = [link.get("path") for link in ET.parse(sys.argv[1]).iter("link")]
want = "Z:" + sys.argv[2].replace("/", "\\").replace("\uffff", "\ufdd0FFFF")
if want not in paths:
    sys.exit(f"no link path {want!r} among {paths!r}")
PY
run "$aid/JobAssist.exe" keep-settings "$(win "$work/settings-b.prf")" >/dev/null
cmp -s "$work/settings-a.prf" "$work/settings-b.prf" || [ ! -e "$work/settings-a.prf" -a ! -e "$work/settings-b.prf" ] ||
  fail "the settings set was not put back"

# Again on the same documents, a picture the first run relinked to gone and no candidate in the
# folder searched now: the run ends by itself, rewrites nothing and says that nothing could be
# relinked, and why, where it told "frames relinked 0" as a result.
mkdir "$work/again" "$work/none"
cp -p "$docs"/*.lhd "$work/again/"
rm "$work/sample/pictures/2025/night.png"
bash "$here/scripts/run.sh" --documents "$docs" --pictures "$work/none" --out "$work/out2" > "$work/said.txt" 2>&1
status=$?
[ $status = 1 ] || fail "the second run ended with $status, not 1 (a document was skipped)"
grep -q "^nothing could be relinked: [0-9]* frames still missing (.*[0-9]* with no candidate found.*); [0-9]* intact, [0-9]* embedded$" "$work/said.txt" ||
  fail "the second run does not say that nothing could be relinked, and why"
grep -q "^frames relinked\|^every frame relinked" "$work/said.txt" && fail "the second run tells relinks it did not make"
for d in "$docs"/*.lhd; do
  cmp -s "$d" "$work/again/$(basename "$d")" || fail "$(basename "$d") was rewritten by the second run"
done
echo "PASSED"
