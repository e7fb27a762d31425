#!/bin/sh
# Prints one page of the user manual to PDF with headless Chromium (run by the build).
# Usage: print_pdf.sh page.html out.pdf
page=$1; out=$2
profile=$(mktemp -d)
chromium --headless --no-sandbox --disable-gpu --no-first-run --user-data-dir="$profile" \
  --no-pdf-header-footer --print-to-pdf="$out.part" "file://$page" >/dev/null 2>&1
status=$?
rm -rf "$profile"
[ $status -eq 0 ] && [ -s "$out.part" ] || { rm -f "$out.part"; echo "print_pdf: $page was not printed" >&2; exit 1; }
mv "$out.part" "$out"
