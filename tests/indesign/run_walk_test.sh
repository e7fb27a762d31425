#!/usr/bin/env bash
# scripts/run.sh on a picture tree as users' profiles hold them: a link back up below the
# pictures (a loop), and a subfolder the user may not read, which alone holds the one missing
# picture. The job runs without the read-override capabilities, as a user's would (the tests run
# as root). The loop is not walked: no frame is relinked through it. The unreadable folder is
# told by the dialog ("1 folder(s) could not be searched"), as the summary's own walk counts it,
# and its picture stays missing. A second run ends by itself.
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
chmod 000 "$pictures/gesperrt"
setpriv --bounding-set=-dac_override,-dac_read_search ls "$pictures/gesperrt" >/dev/null 2>&1 &&
  fail "fixture: the folder is readable without the read-override capabilities"

for run in first second; do
  job $run --documents "$docs" --pictures "$pictures" --out "$work/out-$run" --time-limit 300
  grep -q "^run.sh: the layout program did not end" "$said" && fail "the $run run did not end by itself"
  grep -q "loop-to-parent" "$said" "$work/out-$run/relinked.tsv" && fail "the $run run walked the loop"
  grep -q "the dialog counted" "$said" && fail "the $run run's dialog disagrees with the documents and folders"
  grep -q "relinked: harbour.lhd frame 72:" "$said" && fail "the $run run relinked the picture of the unreadable folder"
done
grep -q "^dialog: 1 folder(s) could not be searched" "$work/said-first.txt" || { said="$work/said-first.txt"; fail "the unreadable folder is not told"; }
grep -q "^  relinked: .*\\\\2025\\\\" "$work/said-first.txt" || { said="$work/said-first.txt"; fail "nothing was relinked in the folder of the loop"; }
echo "PASSED"
