#!/usr/bin/env bash
# The main job: the tool relinks the pictures of layout documents in the stand-in layout
# program. Sets up and builds what the job needs (quick when done, with its progress shown),
# keeps a copy of the documents (file times kept) in the work folder, gives the tool's current
# settings set the picture folders and the automatic run (JobAssist settings, through the tool's
# own settings code; the set is put back afterwards), runs LayoutHost --unattended (from a copy
# of the stage) with a script that opens the documents where they are (one that does not open is
# skipped with its reason), opens the tool's main dialog, waits while its automatic run
# searches, chooses and relinks, saves every document it opened by handle and quits. JobAssist
# watch stands in for the user at the dialog meanwhile. Then the summary (scripts/lhd_summary.py).
# Exits non-zero when the program, its script or the dialog failed, a relink failed, a document
# was skipped or does not read back, or (on the job's sample) a frame is not linked to the
# file it must be.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/env.sh"

usage() {
  cat <<'TEXT'
usage: scripts/run.sh [--documents DIR] [--pictures DIR]... [--out DIR]
  --documents DIR  relink the .lhd documents of DIR where they are, instead of the job's
                   sample: their links keep pointing where they point (relative ones too, inside
                   or outside DIR); the originals are kept first in OUT/originals (file times
                   kept) for you to go back to
  --pictures DIR   a folder the tool searches for candidates, with its subfolders (may be given
                   more than once); default: the job's sample's pictures, or DIR of --documents
  --out DIR        the work folder: new or empty (default: a new folder below /tmp); journal,
                   script, the dialog's screenshot and pages, and the originals go there
While the program runs, the tool's current settings set (in the build's Wine user's preference
file) has these folders and the automatic run: every frame of every open document (master
pages and hidden layers too; intact and embedded pictures are left alone), search, choice by
the set's rules, relink, close. The set is put back as it was afterwards. A document with
nothing relinked is not rewritten; one that cannot be opened is told with its reason and left
as it is, and the others are still relinked and saved.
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

if [ -n "$out" ] && [ -d "$out" ] && [ -n "$(ls -A "$out")" ]; then
  echo "run.sh: the work folder $out is not empty: give a new or empty one" >&2
  exit 2
fi
echo "run.sh: setting up the tools (only the first run takes long)"
bash "$here/setup.sh" | sed 's/^/  /'
echo "run.sh: building the program, the plug-in, the tool and the job's aids"
bash "$here/build.sh" --target LayoutHost layoutrt PixtrovarPlugin Pixtrovar ZFK_Images LayoutSampleGen JobAssist | sed 's/^/  /'
out=${out:-$(mktemp -d /tmp/pixtrovar-run.XXXXXX)}
mkdir -p "$out"
out=$(cd "$out" && pwd)
win() { echo "Z:${1//\//\\}"; }
quoted() { local w; w=$(win "$1"); echo "\"${w//\"/\\\"}\""; }
run() { bash "$here/wine-run.sh" --build "$PIX_BUILD" "$@"; }
aid="$PIX_BUILD/mainjob"

sample=0
if [ -z "$docs" ]; then
  echo "run.sh: writing the job's sample to $out/sample"
  run "$aid/LayoutSampleGen.exe" "$(win "$out/sample")" >/dev/null
  [ ${#pictures[@]} -gt 0 ] || pictures=("$out/sample/pictures")
  docs="$out/sample/documents"
  sample=1
else
  [ ${#pictures[@]} -gt 0 ] || pictures=("$docs")
fi
# The documents are relinked where they are, so every link that is intact stays intact; the
# originals go to the work folder first, with their times.
mkdir -p "$out/originals"
shopt -s nullglob
documents=("$docs"/*.lhd)
shopt -u nullglob
[ ${#documents[@]} -gt 0 ] || { echo "run.sh: no .lhd document in $docs" >&2; exit 2; }
cp -p "${documents[@]}" "$out/originals/"

folders=()
for p in "${pictures[@]}"; do folders+=("$(win "$p")"); done
# The user's settings set comes back as it was, however the job ends.
run "$aid/JobAssist.exe" keep-settings "$(win "$out/settings-before.prf")" >/dev/null
trap 'run "$aid/JobAssist.exe" restore-settings "$(win "$out/settings-before.prf")" >/dev/null' EXIT
pages=$(run "$aid/JobAssist.exe" settings "${folders[@]}" | tr -d '\r' | tail -n 1)

script="$out/relink.lhs"
journal="$out/journal.txt"
{
  for d in "${documents[@]}"; do echo "try-open $(quoted "$d")"; done
  echo pump
  echo 'menu "Plug-ins:Pixtrovar:Show Pixtrovar "'
  for flag in dialog-seen dialog-chosen dialog-closed; do echo "wait-file $(quoted "$out/$flag")"; done
  echo pump
  echo save-all
  echo quit
} > "$script"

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
[ $status = 0 ] || echo "run.sh: the layout program ended with exit code $status (its last steps: $journal)"
wait "$watcher" || status=1
[ -f "$out/dialog.txt" ] && grep -v '^assign pressed' "$out/dialog.txt" | sed 's/^/dialog: /'
grep -q '^relink failed' "$out/dialog.txt" 2>/dev/null && status=1

check=(--journal "$journal" --dialog "$out/dialog.txt")
for p in "${pictures[@]}"; do check+=(--folder "$p"); done
[ $sample = 1 ] && check+=(--expect "$out/sample/expected-links.tsv")
python3 "$here/lhd_summary.py" "${check[@]}" "$out/originals" "$docs" || status=1
grep -h '^script-error' "$journal" 2>/dev/null | sed 's/^/program: /' || true
echo "originals:  $out/originals"
echo "journal:    $journal"
echo "script:     $script"
echo "output:     $out/program-output.txt"
[ -d "$out/pages" ] && echo "pages:      $out/pages"
[ -f "$out/dialog.png" ] && echo "screenshot: $out/dialog.png"
exit $status
