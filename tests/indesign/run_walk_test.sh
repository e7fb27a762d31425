#!/usr/bin/env bash
# scripts/run.sh on a picture tree as users' profiles hold them: a link back up below the
# pictures (a loop), a subfolder the user may not read and one the user may list but not enter
# (mode 0444), which alone hold the one missing picture. The job runs without the read-override
# capabilities, as a user's would (the tests run as root). The loop is not walked: no frame is
# relinked through it. The folders are told by the dialog as not searched, the summary takes its
# word (its own walk listed the names of the folder it could not enter and disagreed), and the
# picture stays missing. A second run ends by itself.
. "$(dirname "$0")/run_kit.sh" walk
job() {
  said="$work/said-$1.txt"
  shift
  setpriv --bounding-set=-dac_override,-dac_read_search bash "$here/scripts/run.sh" "$@" > "$said" 2>&1
}

bash "$here/scripts/wine-run.sh" --build "$PIX_BUILD" "$PIX_BUILD/mainjob/LayoutSampleGen.exe" "$(win "$work/sample")" >/dev/null ||
  fail "no sample"
docs="$work/sample/documents" pictures="$work/sample/pictures"
ln -s .. "$pictures/2025/loop-to-parent"
mkdir -p "$pictures/gesperrt"
cp "$docs/Links/seal.png" "$pictures/gesperrt/lost-for-good.png"
mkdir -p "$pictures/nur-lesen"
cp "$docs/Links/seal.png" "$pictures/nur-lesen/lost-for-good.png"
chmod 000 "$pictures/gesperrt"
chmod 444 "$pictures/nur-lesen"
setpriv --bounding-set=-dac_override,-dac_read_search ls "$pictures/gesperrt" >/dev/null 2>&1 &&
  fail "fixture: the folder is readable without the read-override capabilities"
setpriv --bounding-set=-dac_override,-dac_read_search cat "$pictures/nur-lesen/lost-for-good.png" >/dev/null 2>&1 &&
  fail "fixture: the mode 0444 folder can be entered without the read-override capabilities"

for run in first second; do
  job $run --documents "$docs" --pictures "$pictures" --out "$work/out-$run" --time-limit 300
  grep -q "^run.sh: the layout program did not end" "$said" && fail "the $run run did not end by itself"
  grep -q "loop-to-parent" "$said" "$work/out-$run/relinked.tsv" && fail "the $run run walked the loop"
  grep -q "the dialog counted" "$said" && fail "the $run run's dialog disagrees with the documents and folders"
  grep -q "relinked: harbour.lhd frame 72:" "$said" && fail "the $run run relinked the picture of the unreadable folder"
done
grep -q "^dialog: 2 folder(s) could not be searched" "$work/said-first.txt" || { said="$work/said-first.txt"; fail "the unreadable folders are not told"; }
grep -q "^  relinked: .*\\\\2025\\\\" "$work/said-first.txt" || { said="$work/said-first.txt"; fail "nothing was relinked in the folder of the loop"; }
echo "PASSED"
