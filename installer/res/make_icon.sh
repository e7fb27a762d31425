#!/bin/bash
# Draws the installer's window icon (32 and 16 pixels) with ImageMagick. The result is checked
# in beside this script; run it again only to change it.
set -euo pipefail
cd "$(dirname "$0")"
convert -size 32x32 gradient:'#6fa8dc-#1f4e79' -font DejaVu-Sans-Bold -pointsize 26 -fill white \
  -gravity center -annotate +0+1 'P' \( +clone -resize 16x16 \) -colors 256 Installer.ico
