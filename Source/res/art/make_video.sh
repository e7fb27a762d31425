#!/bin/bash
# Makes the about box's video, a few seconds of the tool's logo line sliding in over its page
# background, as a Windows Media file with ffmpeg's WMV encoder. The result is checked in
# beside this script; run it again only to change it.
set -euo pipefail
cd "$(dirname "$0")"
ffmpeg -loglevel error -y -loop 1 -i verlauf_Hintergrund.jpg -loop 1 -i LogoLine.bmp -filter_complex \
  "[0]scale=320:180,format=yuv420p[bg];[1]scale=320:-2[logo];[bg][logo]overlay=x='min(0,-320+t*240)':y=72:shortest=1,format=yuv420p" \
  -t 3 -r 15 -c:v wmv2 -b:v 120k -an -f asf about_Pixtrovar.WMV
