#!/usr/bin/env bash
# The main job: the tool relinks the pictures of layout documents in the stand-in layout
# program. Sets up and builds what the job needs (quick when done, with its progress shown),
# keeps a copy of the documents (file times kept) in the work folder, gives the tool's current
# settings set the picture folders and the automatic run (JobAssist settings, through the tool's
# own settings code; the set is put back afterwards), runs LayoutHost --unattended (from a copy
# of the stage) with a script that opens the documents where they are (one that does not open is
# skipped with its reason), chooses Plug-ins > Pixtrovar > Show Pixtrovar, waits while the tool's
# automatic run searches, preselects and relinks (JobAssist watch, standing in for the user at
# the dialog, presses Assign where the run stops after its search, as on the job's sample),
# saves every document it opened by handle and quits. Then the summary (scripts/lhd_summary.py).
# Exits non-zero when the program, its script or the dialog failed, a relink failed, a document
# was skipped or does not read back, or (on the job's sample) a frame is not linked to the
# file it must be.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/env.sh"

usage() {
  cat <<'TEXT'
usage: scripts/run.sh [--documents DIR] [--pictures DIR]... [--out DIR] [--time-limit S]
  --documents DIR  relink the .lhd documents of DIR where they are, instead of the job's
                   sample: their links keep pointing where they point (relative ones too, inside
                   or outside DIR); the originals are kept first in OUT/originals (file times
                   kept) for you to go back to
  --pictures DIR   a folder the tool searches for candidates, with its subfolders (may be given
                   more than once); default: the job's sample's pictures, or DIR of --documents
  --out DIR        the work folder: new or empty (default: a new folder below /tmp); journal,
                   script, the dialog's screenshot and pages, the list of what was relinked
                   (relinked.tsv) and the originals go there
  --time-limit S   the program is stopped after that many seconds (default: 10 minutes, and
                   one more per 250 frames of the documents) and the job fails
While the program runs, the tool's current settings set (in the build's Wine user's preference
file) has these folders and the automatic run: every frame of every open document (master
pages and hidden layers too; intact and embedded pictures are left alone), search, choice by
the set's rules, relink, close. The set is put back as it was afterwards. A document with
nothing relinked is not rewritten; one that cannot be opened is told with its reason and left
as it is, and the others are still relinked and saved.
TEXT
}

# A folder given on the command line, as an absolute path; a missing one ends the job with its name.
folder() {
  [ -d "$2" ] || { echo "run.sh: the $1 folder $2 does not exist" >&2; exit 2; }
  (cd "$2" && pwd)
}

docs="" out="" pictures=() limit=""
while [ $# -gt 0 ]; do
  case "$1" in
    --documents) [ $# -ge 2 ] || { usage >&2; exit 2; }; docs=$(folder documents "$2"); shift 2 ;;
    --pictures) [ $# -ge 2 ] || { usage >&2; exit 2; }; pictures+=("$(folder pictures "$2")"); shift 2 ;;
    --out) out=$2; shift 2 ;;
    --time-limit) [ "${2:-x}" -gt 0 ] 2>/dev/null || { usage >&2; exit 2; }; limit=$2; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
  esac
done

if [ -n "$out" ] && [ -d "$out" ] && [ -n "$(ls -A "$out")" ]; then
  echo "run.sh: the work folder $out is not empty: give a new or empty one" >&2
  exit 2
fi
# What each phase took, told at the end: the time outside the program is the job's fixed cost.
times="" phase_at=${EPOCHREALTIME//[^0-9]/}
phase() {
  local now=${EPOCHREALTIME//[^0-9]/}
  local ms=$(((now - phase_at) / 1000))
  times+="${times:+, }$1 $((ms / 1000)).$(printf %02d $((ms % 1000 / 10))) s"
  [ "$1" = "the program" ] || outside=$((${outside:-0} + ms))
  phase_at=$now
}
# Set-up and build are skipped when no file of the tree changed since the last job's build: even
# with nothing to do they take seconds (the build re-checks its globbed folders).
built="$PIX_BUILD/mainjob/job-built.stamp"
if [ -f "$built" ] && [ -z "$(find "$PIX_ROOT" \( -path "$PIX_BUILD" -o -name .git \) -prune -o -newer "$built" -print -quit)" ]; then
  echo "run.sh: the program, the plug-in, the tool and the job's aids are built"
else
  mkdir -p "$PIX_BUILD/mainjob"
  touch "$built.new"   # files changed while it builds are built the next time
  echo "run.sh: setting up the tools (only the first run takes long)"
  bash "$here/setup.sh" | sed 's/^/  /'
  echo "run.sh: building the program, the plug-in, the tool and the job's aids"
  bash "$here/build.sh" --target LayoutHost layoutrt PixtrovarPlugin Pixtrovar ZFK_Images LayoutSampleGen JobAssist | sed 's/^/  /'
  mv "$built.new" "$built"
fi
phase "build check"
out=${out:-$(mktemp -d /tmp/pixtrovar-run.XXXXXX)}
mkdir -p "$out"
out=$(cd "$out" && pwd)
win() { echo "Z:${1//\//\\}"; }
quoted() { local w; w=$(win "$1"); echo "\"${w//\"/\\\"}\""; }
run() { bash "$here/wine-run.sh" --build "$PIX_BUILD" "$@"; }
aid="$PIX_BUILD/mainjob"

sample=0
if [ -z "$docs" ]; then
  [ ${#pictures[@]} -gt 0 ] || pictures=("$out/sample/pictures")
  docs="$out/sample/documents"
  sample=1
else
  [ ${#pictures[@]} -gt 0 ] || pictures=("$docs")
fi
folders=()
for p in "${pictures[@]}"; do folders+=("$(win "$p")"); done
# The tool's settings are written, and the program copied, while the sample is copied (or, once
# per build, written): each start of a Windows program costs a second or more, and none of the
# three needs another's work.
# The user's settings set comes back as it was, however the job ends: JobAssist keeps the
# preference file before it writes the job's set and names it (a Windows path on drive C:, the
# prefix's drive_c), so putting it back needs no further Windows program.
kept="$out/settings-before.prf"
answer="$out/settings-answer.txt"
prefs="" pages="" assist=""
settings_written() {
  if [ -n "$assist" ]; then wait "$assist" || true; assist=""; fi
  prefs=$(sed -n 's/^preferences: //p' "$answer" | tr -d '\r')
  pages=$(sed -n 's/^pages: //p' "$answer" | tr -d '\r')
  [ -z "$prefs" ] || prefs="$(. "$here/wine-env.sh"; wine_env_vars; echo "$WINEPREFIX")/drive_c/$(echo "${prefs#[Cc]:\\}" | tr '\\' /)"
}
restore() {
  settings_written
  [ -n "$prefs" ] || return 0
  if [ -e "$kept" ]; then cp -p "$kept" "$prefs"; else rm -f "$prefs"; fi
}
trap restore EXIT
run "$aid/JobAssist.exe" settings "$(win "$kept")" "${folders[@]}" > "$answer" &
assist=$!
# The program runs from a copy of the stage, so its workspace file stays in the work folder.
rm -rf "$out/program"
cp -r "$PIX_BUILD/stage" "$out/program" &
copy=$!

# The sample is the same at every run (its links relative, its file times fixed): it is written
# once per build of its writer and copied with its times into each work folder.
if [ $sample = 1 ]; then
  echo "run.sh: writing the job's sample to $out/sample"
  written="$aid/sample"
  if [ ! -d "$written" ] || [ "$aid/LayoutSampleGen.exe" -nt "$written" ]; then
    # The sample's writer takes its folder in the system code page, which may lack the build
    # folder's letters: it writes below a folder of plain letters, and the sample moves into place.
    scratch=$(mktemp -d /tmp/pixtrovar-sample.XXXXXX)
    run "$aid/LayoutSampleGen.exe" "$(win "$scratch/sample")" >/dev/null ||
      { rm -rf "$scratch"; echo "run.sh: the job's sample could not be written" >&2; exit 1; }
    rm -rf "$written"
    mv "$scratch/sample" "$written"
    rmdir "$scratch"
  fi
  cp -a "$written" "$out/sample"
fi
phase sample
# The documents are relinked where they are, so every link that is intact stays intact; the
# originals go to the work folder first, with their times.
mkdir -p "$out/originals"
shopt -s nullglob
documents=("$docs"/*.lhd)
shopt -u nullglob
[ ${#documents[@]} -gt 0 ] || { echo "run.sh: no .lhd document in $docs" >&2; exit 2; }
cp -p "${documents[@]}" "$out/originals/"

settings_written
[ -n "$pages" ] || { echo "run.sh: the tool's settings for the job could not be written" >&2; exit 1; }
wait "$copy" || { echo "run.sh: the program could not be copied to $out/program" >&2; exit 1; }
phase "settings and program copy"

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

status=0
# The watcher and the script wait for each other's progress however long a big job takes; the
# program as a whole is bounded, by the size of its documents, so that a dialog that never
# closes cannot keep the job waiting for ever. The watcher ends once the program has ended.
if [ -z "$limit" ]; then
  frames=$(cat "${documents[@]}" | grep -o '<frame ' | wc -l) || frames=0
  limit=$(((10 + frames / 250) * 60))
fi
rm -f "$out/program-ended"
run "$aid/JobAssist.exe" watch "$(win "$out")" "$pages" "$(win "$journal")" &
watcher=$!
# What the program and its plug-in print goes beside the journal.
timeout --kill-after=30 "$limit" bash "$here/wine-run.sh" --build "$PIX_BUILD" \
  "$out/program/LayoutHost.exe" --unattended --script "$(win "$script")" --journal "$(win "$journal")" \
  > "$out/program-output.txt" 2>&1 || status=$?
touch "$out/program-ended"
phase "the program"
if [ $status = 124 ] || [ $status = 137 ]; then
  echo "run.sh: the layout program did not end within $limit s and was stopped (its last steps: $journal)"
elif [ $status != 0 ]; then
  echo "run.sh: the layout program ended with exit code $status (its last steps: $journal)"
fi
wait "$watcher" || status=1

# The summary is told also after a program that crashed or was stopped.
check=(--journal "$journal" --dialog "$out/dialog.txt" --list "$out/relinked.tsv")
[ $sample = 1 ] && check+=(--expect "$out/sample/expected-links.tsv")
# Debian's own interpreter, which set-up installs, starts in a fraction of the time a wrapper on
# PATH may take; the summary needs nothing beyond its standard library.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
"$python" -S "$here/lhd_summary.py" "${check[@]}" "$out/originals" "$docs" || status=1
phase "watcher and summary"
grep -h '^script-error' "$journal" 2>/dev/null | sed 's/^/program: /' || true
echo "originals:  $out/originals"
echo "journal:    $journal"
echo "script:     $script"
echo "output:     $out/program-output.txt"
if [ -d "$out/pages" ]; then echo "pages:      $out/pages"; fi
if [ -f "$out/dialog.png" ]; then echo "screenshot: $out/dialog.png"; fi
echo "times:      $times; outside the program $((outside / 1000)).$(printf %02d $((outside % 1000 / 10))) s (load $(cut -d' ' -f1-3 /proc/loadavg))"
exit $status
