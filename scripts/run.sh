#!/usr/bin/env bash
# The main job: the tool relinks the pictures of layout documents in the stand-in layout
# program. Sets up and builds what is missing (quick when done), writes the bundled sample
# (documents and candidate pictures, made by LayoutSampleGen) into a fresh folder, runs
# LayoutHost --unattended (from a copy of the stage) with a script that opens the documents,
# chooses the tool's command, saves and quits, reads the saved documents back and prints a
# summary. Exits non-zero when the program or its script failed, a document does not read back
# or a link was changed to a file that does not exist.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/env.sh"

usage() {
  cat <<'TEXT'
usage: scripts/run.sh [--documents DIR] [--out DIR]
  --documents DIR  relink the .lhd documents of DIR (copied first; the originals stay as they
                   are) instead of the bundled sample; their links may point anywhere
  --out DIR        the fresh folder to work in (default: a new folder below /tmp)
The candidate folders the tool searches are those of its current settings set (its settings
dialog); the bundled sample's candidates lie in <out>/sample/pictures.
TEXT
}

docs="" out=""
while [ $# -gt 0 ]; do
  case "$1" in
    --documents) docs=$(cd "$2" && pwd); shift 2 ;;
    --out) out=$2; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
  esac
done

bash "$here/setup.sh" >/dev/null
bash "$here/build.sh" >/dev/null
out=${out:-$(mktemp -d /tmp/pixtrovar-run.XXXXXX)}
mkdir -p "$out"
out=$(cd "$out" && pwd)
win() { echo "Z:${1//\//\\}"; }
run() { bash "$here/wine-run.sh" --build "$PIX_BUILD" "$@"; }

if [ -z "$docs" ]; then
  run "$PIX_BUILD/tests/indesign/LayoutSampleGen.exe" "$(win "$out/sample")" >/dev/null
  docs="$out/sample/documents"
else
  mkdir -p "$out/sample/documents"
  cp -r "$docs"/. "$out/sample/documents/"
  docs="$out/sample/documents"
fi
cp -r "$docs" "$out/before"

script="$out/relink.lhs"
journal="$out/journal.txt"
: > "$script"
for d in "$docs"/*.lhd; do echo "open $(win "$d")" >> "$script"; done
cat >> "$script" <<'LHS'
pump
menu "Plug-ins:Pixtrovar:Show Pixtrovar "
pump
LHS
for d in "$docs"/*.lhd; do printf 'activate %s\nsave\n' "$(basename "$d" .lhd)" >> "$script"; done
echo quit >> "$script"

# The program runs from a copy of the stage, so its workspace file stays in the work folder.
rm -rf "$out/program"
cp -r "$PIX_BUILD/stage" "$out/program"
status=0
run "$out/program/LayoutHost.exe" --unattended --script "$(win "$script")" --journal "$(win "$journal")" || status=$?

python3 "$here/lhd_summary.py" "$out/before" "$docs" || status=$?
echo "journal: $journal"
echo "script:  $script"
exit $status
