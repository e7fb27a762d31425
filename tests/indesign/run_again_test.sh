#!/usr/bin/env bash
# scripts/run.sh twice on the same documents, in a work folder named with Cyrillic, CJK and an
# emoji: the first run relinks every picture (each has a candidate) and names its screenshot once,
# the second finds nothing to relink, ends by itself with exit 0 and rewrites nothing. A run whose
# program is stopped at its time limit (on the job's own sample, written there too) fails and still
# tells its summary, with the frames of a document it did not save as still missing; a missing
# folder is named on one line.
. "$(dirname "$0")/run_kit.sh" again
job() { said="$work/said-$1.txt"; shift; bash "$here/scripts/run.sh" "$@" > "$said" 2>&1; }

bash "$here/scripts/wine-run.sh" --build "$PIX_BUILD" "$aid/LayoutSampleGen.exe" "$(win "$work/sample")" >/dev/null || fail "no sample"
docs="$work/sample/documents" pictures="$work/sample/pictures"
# The one picture without a candidate gets one, so that the first run relinks everything.
mkdir -p "$pictures/other"
cp "$docs/Links/seal.png" "$pictures/other/lost-for-good.png"
out="$work/Ausgabe Ж 漢字 🙂"

# A folder that is not there is named on one line, before anything is built or run.
for what in documents pictures; do
  job missing "--$what" "$work/nowhere"
  [ $? = 2 ] && [ "$(cat "$said")" = "run.sh: the $what folder $work/nowhere does not exist" ] || fail "no clear line for a missing $what folder"
done

job first --documents "$docs" --pictures "$pictures" --out "$out/1"
status=$?
[ $status = 0 ] || fail "the first run ended with $status"
grep -q "^  relinked: harbour.lhd frame 72: .*lost-for-good.png$" "$said" || fail "the first run did not relink the last picture"
[ "$(grep -c '^dialog: ' "$said")" = 0 ] || fail "the first run was stopped by a message"
[ "$(tail -n +2 "$out/1/relinked.tsv" | wc -l)" = "$(grep -o 'frames relinked [0-9]*' "$said" | grep -o '[0-9]*$')" ] ||
  fail "relinked.tsv does not list every relinked frame"
[ "$(grep -c 'dialog.png' "$said")" = 1 ] || fail "the screenshot is not named once"
cp -p "$docs"/*.lhd "$work/"

job second --documents "$docs" --pictures "$pictures" --out "$out/2" --time-limit 300
status=$?
[ $status = 0 ] || fail "the second run ended with $status"
grep -q "^nothing to relink: [0-9]* frames\? intact, [0-9]* embedded, [0-9]* on locked layers$" "$said" || fail "no 'nothing to relink'"
for d in "$docs"/*.lhd; do
  cmp -s "$d" "$work/$(basename "$d")" || fail "$(basename "$d") was rewritten"
  grep -q "^unchanged: *$d$" "$said" || fail "$(basename "$d") not told as unchanged"
done

# The stop, on the job's own sample, which is written below the work folder of those letters: its
# documents need relinking, so the program searches and relinks. A fast machine may still finish
# within the limit; then the stop is not seen.
job stopped --out "$out/3" --time-limit 2
status=$?
[ -f "$out/3/sample/expected-links.tsv" ] || fail "the job's sample was not written below $out/3"
if [ $status = 0 ] && ! grep -q "^run.sh: the layout program did not end" "$said"; then
  echo "the program ended within 2 s: its stop was not seen"
else
  # A program stopped while it saved may have saved: the run fails all the same, with its summary.
  [ $status != 0 ] || fail "a stopped program's run ended with $status"
  grep -q "^run.sh: the layout program did not end within 2 s and was stopped" "$said" || fail "the stop is not told"
  grep -qE "^(not saved|saved): *$out/3/sample/documents/harbour.lhd" "$said" || fail "no summary after the stopped program"
  # A document the program did not save is read as it stands: its pictures are still missing.
  grep -q "^nothing to relink" "$said" && fail "a stopped run told nothing to relink"
  if grep -q "^not saved: *$out/3/sample/documents/harbour.lhd" "$said"; then
    grep -q "^  still missing: harbour.lhd frame [0-9]*: .* (the program did not save this document)$" "$said" ||
      fail "the frames of a document the program did not save are not told as left"
  fi
fi
echo "PASSED"
