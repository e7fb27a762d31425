#!/usr/bin/env bash
# scripts/run.sh under the wildcard rule, which the job's set keeps as its user gave it: a file
# matches a picture when it shares the picture name's first 4 characters and the rest of its name
# matches the mask "*-v2*". Only banner.gif has such a file (banner-v2.gif); the files of the
# other pictures' very names are no candidates under the rule, and the dialog says so. The summary
# takes its word: its own walk took those files for candidates, counted fewer pictures without one
# than the dialog and failed the job. The user's settings are put back afterwards.
. "$(dirname "$0")/run_kit.sh" rules
answer="$work/rule-answer.txt" kept="$work/settings-before.prf"
bash "$here/scripts/wine-run.sh" --build "$PIX_BUILD" "$aid/JobAssist.exe" wildcard "$(win "$kept")" "*-v2*" 4 > "$answer" ||
  fail "the wildcard rule could not be given to the job's set"
prefs=$(sed -n 's/^preferences: //p' "$answer" | tr -d '\r')
prefs="$(. "$here/scripts/wine-env.sh"; wine_env_vars; echo "$WINEPREFIX")/drive_c/$(echo "${prefs#[Cc]:\\}" | tr '\\' /)"
trap 'if [ -e "$kept" ]; then cp -p "$kept" "$prefs"; else rm -f "$prefs"; fi; chmod -R u+rwx "$work"; rm -rf "$work"' EXIT

bash "$here/scripts/wine-run.sh" --build "$PIX_BUILD" "$aid/LayoutSampleGen.exe" "$(win "$work/sample")" >/dev/null || fail "no sample"
docs="$work/sample/documents" pictures="$work/sample/pictures"
mkdir -p "$pictures/v2"
cp "$pictures/banner.gif" "$pictures/v2/banner-v2.gif"
said="$work/said.txt"
bash "$here/scripts/run.sh" --documents "$docs" --pictures "$pictures" --out "$work/out" --time-limit 300 > "$said" 2>&1
status=$?
grep -q "^dialog: Some pictures could not be found. [0-9]* picture(s) could not be found.$" "$said" || fail "the dialog did not tell the pictures it could not find"
grep -q "^  relinked: harbour.lhd frame 22: .*\\\\v2\\\\banner-v2.gif$" "$said" || fail "banner.gif was not relinked to its file under the rule"
grep -q "^  relinked: .*\\\\pictures\\\\night.png$" "$said" && fail "a file that is no candidate under the rule was relinked"
grep -q "^  still missing: harbour.lhd frame 69: Links\\\\old\\\\night.png (no candidate was found)$" "$said" ||
  fail "the picture whose file is no candidate under the rule is not told as without one"
grep -q "the dialog counted\|the dialog relinked" "$said" && fail "the summary disagrees with the dialog"
[ $status = 0 ] || fail "the run ended with $status"
echo "PASSED"
