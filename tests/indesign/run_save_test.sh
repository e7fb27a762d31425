#!/usr/bin/env bash
# scripts/run.sh where a save must not write or is cut short:
# - the job's documents, the first of them read-only (mode 444): it is not saved, keeps its bytes
#   and its mode, and is named with the reason; the writable one after it is still saved; the job
#   fails;
# - the program on a document of a read-only folder before one of a writable folder: the first
#   is named with "the folder is read-only", the second is still saved (the folder is a read-only
#   mount: Wine's server, which makes the files, keeps the capabilities the tests run with; where
#   mounting is not allowed this case is passed over);
# - the program killed during its saves: it is not started again (a second run would find its
#   work done and end as if all went well), the kill is told, the job fails and tells each
#   document as saved or not saved.
. "$(dirname "$0")/run_kit.sh" save
job() { said="$work/said-$1.txt"; shift; bash "$here/scripts/run.sh" "$@" > "$said" 2>&1; }
sample() { bash "$here/scripts/wine-run.sh" --build "$PIX_BUILD" "$aid/LayoutSampleGen.exe" "$(win "$1")" >/dev/null || fail "no sample"; }

sample "$work/ro"
docs="$work/ro/documents"
chmod 444 "$docs/harbour.lhd"
cp -p "$docs/harbour.lhd" "$work/harbour-before.lhd"
job readonly --documents "$docs" --pictures "$work/ro/pictures" --out "$work/out-readonly" --time-limit 300
[ $? != 0 ] || fail "a job with a read-only document ended with 0"
grep -q "^not saved: $docs/harbour.lhd: the program could not save it: the file is read-only$" "$said" || fail "the read-only document is not named with its reason"
cmp -s "$docs/harbour.lhd" "$work/harbour-before.lhd" || fail "the read-only document was written"
[ "$(stat -c %a "$docs/harbour.lhd")" = 444 ] || fail "the read-only document lost its mode"
grep -q "^saved: *$docs/quay.lhd$" "$said" || fail "the writable document after the read-only one was not saved"

# The program alone: the job takes one folder of documents.
mkdir -p "$work/folders/locked" "$work/folders/open"
for d in locked open; do
  printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' '<layout-document format="1" name="story" next-uid="3">' \
    '<setup page-width="100" page-height="100"/><stories><story uid="2"><p>text</p></story></stories></layout-document>' \
    > "$work/folders/$d/$d.lhd"
  printf 'open "%s"\ntext-insert 2 0 "new "\n' "$(win "$work/folders/$d/$d.lhd")" >> "$work/folders.lhs"
done
printf 'save-all\nquit\n' >> "$work/folders.lhs"
if mount --bind "$work/folders/locked" "$work/folders/locked" 2>/dev/null; then
  mounts+=("$work/folders/locked")
  mount -o remount,ro,bind "$work/folders/locked" || fail "fixture: the folder cannot be mounted read-only"
  said="$work/said-folders.txt"
  # The bare program, from a copy of its own (it writes its workspace beside it).
  mkdir -p "$work/program"
  cp "$PIX_BUILD/stage/LayoutHost.exe" "$PIX_BUILD/stage/layoutrt.dll" "$work/program/"
  bash "$here/scripts/wine-run.sh" --build "$PIX_BUILD" "$work/program/LayoutHost.exe" --unattended \
    --script "$(win "$work/folders.lhs")" --journal "$(win "$work/folders-journal.txt")" > "$said" 2>&1
  code=$?
  said="$work/folders-journal.txt"
  [ $code = 2 ] || fail "the program's saves into a read-only folder ended with $code, not 2"
  grep -qF "not-saved $(win "$work/folders/locked/locked.lhd"): the folder is read-only" "$said" || fail "the read-only folder is not told"
  grep -qF "save $(win "$work/folders/open/open.lhd")" "$said" || fail "the document after the read-only folder's was not saved"
  grep -q "<p>new text</p>" "$work/folders/open/open.lhd" || fail "the saved document lacks its change"
else
  echo "no read-only mount (mounting needs root): the read-only folder is passed over"
fi

# More documents, each with a long comment (a comment is kept and saved), so that the kill lands
# while they are saved one by one.
sample "$work/kill"
docs="$work/kill/documents"
comment="<!-- $(head -c 1000000 /dev/zero | tr '\0' x) -->"
for i in $(seq -w 1 12); do
  { head -n 1 "$docs/quay.lhd"; echo "$comment"; tail -n +2 "$docs/quay.lhd"; } > "$docs/quay-$i.lhd"
done
out="$work/out-kill"
said="$work/said-kill.txt"  # job sets it in the subshell only
job kill --documents "$docs" --pictures "$work/kill/pictures" --out "$out" --time-limit 300 &
runner=$!
while kill -0 "$runner" 2>/dev/null && ! grep -q '^saved ' "$out/journal.txt" 2>/dev/null; do sleep 0.01; done
# The program's own process: the Wine process whose command line names the job's script.
script=$(win "$out/relink.lhs")
program=""
for p in $(pgrep -f -- "LayoutHost.exe --unattended --script ${script//\\/\\\\}"); do
  [ "$(readlink "/proc/$p/exe")" = /usr/lib/wine/wine64 ] && program=$p
done
[ -n "$program" ] || fail "no program to kill while it saved"
kill -KILL "$program"
wait "$runner"
status=$?
[ $status != 0 ] || fail "the job of a program killed while it saved ended with 0"
grep -q "^run.sh: the layout program was killed by signal 9" "$said" || fail "the kill is not told"
grep -q "starting it once more" "$out/program-output.txt" && fail "the killed program was started again"
for d in "$docs"/*.lhd; do
  grep -qE "^(saved: +|not saved: )$d($|: the program did not get to save it)" "$said" || fail "$(basename "$d") is not told as saved or not saved"
done
echo "PASSED"
