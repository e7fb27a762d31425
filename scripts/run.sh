#!/usr/bin/env bash
# The main job: the tool relinks the pictures of layout documents in the stand-in layout
# program. Sets up and builds what is missing (quick when done), writes the bundled sample
# (documents and candidate pictures, made by LayoutSampleGen) into a fresh folder, gives the
# tool's current settings set the picture folders and the automatic run (JobAssist settings,
# through the tool's own settings code), runs LayoutHost --unattended (from a copy of the
# stage) with a script that opens the documents, opens the tool's main dialog, waits while its
# automatic run searches, chooses and relinks, saves and quits. JobAssist watch stands in for
# the user at the dialog meanwhile (answers its messages, takes the screenshot and the report
# pages after the choice, presses Assign when the run stopped after the search). Then the saved
# documents are read back and a summary printed. Exits non-zero when the program, its script or
# the dialog failed, a relink failed, a document does not read back, or (on the bundled sample)
# no frame was relinked.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/env.sh"

usage() {
  cat <<'TEXT'
usage: scripts/run.sh [--documents DIR] [--pictures DIR]... [--out DIR]
  --documents DIR  relink the .lhd documents of DIR (copied first; the originals stay as they
                   are) instead of the bundled sample; their links may point anywhere
  --pictures DIR   a folder the tool searches for candidates, with its subfolders (may be given
                   more than once); default: the bundled sample's pictures, or DIR of --documents
  --out DIR        the fresh folder to work in (default: a new folder below /tmp)
Before the program starts, the tool's current settings set (in the build's Wine user's
preference file) gets these folders and the automatic run: every frame of every open document
(master pages and hidden layers too; intact and embedded pictures are left alone), search,
choice by the set's rules, relink, close. The set stays so afterwards.
TEXT
}

docs="" out="" pictures=()
while [ $# -gt 0 ]; do
  case "$1" in
    --documents) docs=$(cd "$2" && pwd); shift 2 ;;
    --pictures) pictures+=("$(cd "$2" && pwd)"); shift 2 ;;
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
aid="$PIX_BUILD/tests/indesign"

sample=0
if [ -z "$docs" ]; then
  run "$aid/LayoutSampleGen.exe" "$(win "$out/sample")" >/dev/null
  [ ${#pictures[@]} -gt 0 ] || pictures=("$out/sample/pictures")
  sample=1
else
  [ ${#pictures[@]} -gt 0 ] || pictures=("$docs")
  mkdir -p "$out/sample/documents"
  cp -r "$docs"/. "$out/sample/documents/"
fi
docs="$out/sample/documents"
rm -rf "$out/before" "$out/pages"
cp -r "$docs" "$out/before"

folders=()
for p in "${pictures[@]}"; do folders+=("$(win "$p")"); done
pages=$(run "$aid/JobAssist.exe" settings "${folders[@]}" | tr -d '\r' | tail -n 1)

script="$out/relink.lhs"
journal="$out/journal.txt"
: > "$script"
for d in "$docs"/*.lhd; do echo "open $(win "$d")" >> "$script"; done
{
  echo pump
  echo 'menu "Plug-ins:Pixtrovar:Show Pixtrovar "'
  for flag in dialog-seen dialog-chosen dialog-closed; do echo "wait-file \"$(win "$out/$flag")\""; done
  echo pump
} >> "$script"
for d in "$docs"/*.lhd; do printf 'activate %s\nsave\n' "$(basename "$d" .lhd)" >> "$script"; done
echo quit >> "$script"

# The program runs from a copy of the stage, so its workspace file stays in the work folder.
rm -rf "$out/program"
cp -r "$PIX_BUILD/stage" "$out/program"
status=0
# No time limits: the watcher and the script wait for each other's progress however long a big
# job takes; the watcher ends at the latest once the program has ended.
rm -f "$out/program-ended"
run "$aid/JobAssist.exe" watch "$(win "$out")" "$pages" "$(win "$journal")" &
watcher=$!
# What the program and its plug-in print goes beside the journal.
run "$out/program/LayoutHost.exe" --unattended --script "$(win "$script")" --journal "$(win "$journal")" \
  > "$out/program-output.txt" 2>&1 || status=$?
touch "$out/program-ended"
wait "$watcher" || status=1
[ -f "$out/dialog.txt" ] && sed 's/^/dialog: /' "$out/dialog.txt"
grep -q '^relink failed' "$out/dialog.txt" 2>/dev/null && status=1

must=()
[ $sample = 1 ] && must=(--must-relink)
python3 "$here/lhd_summary.py" "${must[@]}" "$out/before" "$docs" || status=$?
echo "journal:    $journal"
echo "script:     $script"
echo "output:     $out/program-output.txt"
[ -d "$out/pages" ] && echo "pages:      $out/pages"
[ -f "$out/dialog.png" ] && echo "screenshot: $out/dialog.png"
exit $status
