#!/bin/sh
# Renders one HTML page in headless Chromium: its DOM after loading into $2, a picture into $3.
# Usage: render_page.sh page.html dom.txt [shot.png]   (run by the dialog tests through Wine)
# The DOM is taken before the search page's one-second reload.
page=$1; dom=$2; shot=$3
profile=$(mktemp -d)
flags="--headless --no-sandbox --disable-gpu --no-first-run --user-data-dir=$profile --virtual-time-budget=300"
if [ -n "$shot" ]; then
  mkdir -p "$(dirname "$shot")"
  chromium $flags --window-size=640,360 --screenshot="$shot" "file://$page" >/dev/null 2>&1
fi
chromium $flags --dump-dom "file://$page" > "$dom.part" 2>/dev/null
rm -rf "$profile"
# Last, and whole: the caller waits for this file.
mv "$dom.part" "$dom"
