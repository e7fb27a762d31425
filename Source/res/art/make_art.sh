#!/bin/bash
# Draws the main dialog's bitmaps and the two images of its HTML pages with ImageMagick. The
# results are checked in beside this script; run it again only to change them.
set -euo pipefail
cd "$(dirname "$0")"
face='#ece9d8'
icon() {  # name, then the drawing options
  local name=$1; shift
  convert -size 28x28 "xc:$face" -stroke '#404040' -strokewidth 1 "$@" -type truecolor "BMP3:$name"
}
convert -size 640x36 gradient:'#1f4e79-#6fa8dc' -rotate 90 -resize 640x36\! \
  -font DejaVu-Sans-Bold -pointsize 20 -fill white -annotate +12+25 'Pixtrovar' -type truecolor BMP3:LogoLine.bmp
convert -size 16x16 "xc:white" -fill '#2e9e3e' -stroke '#1c6b27' -draw 'circle 8,8 8,2' -type truecolor BMP3:Found.bmp
convert -size 16x16 "xc:white" -fill '#d23c3c' -stroke '#8a1f1f' -draw 'circle 8,8 8,2' -type truecolor BMP3:Missing.bmp
icon EditSet.bmp -fill '#f4d35e' -draw 'polygon 6,22 8,16 19,5 23,9 12,20' -draw 'line 6,22 8,16'
icon NewSet.bmp -fill '#ffffff' -draw 'rectangle 7,4 21,24' -fill '#2e9e3e' -stroke '#2e9e3e' -draw 'rectangle 12,10 16,20' -draw 'rectangle 9,13 19,17'
icon DeleteSet.bmp -fill '#ffffff' -draw 'rectangle 7,4 21,24' -stroke '#d23c3c' -strokewidth '3' -draw 'line 10,10 18,18' -draw 'line 18,10 10,18'
icon CopySet.bmp -fill '#ffffff' -draw 'rectangle 5,3 17,19' -draw 'rectangle 11,9 23,25'
icon Start.bmp -fill '#2e9e3e' -draw 'polygon 8,5 22,14 8,23'
icon Stop.bmp -fill '#d23c3c' -draw 'rectangle 7,7 21,21'
icon Assign.bmp -fill '#1f4e79' -draw 'polygon 4,11 15,11 15,6 24,14 15,22 15,17 4,17'
icon AssignAlt.bmp -fill '#6fa8dc' -draw 'polygon 4,11 15,11 15,6 24,14 15,22 15,17 4,17'
icon AssignHost.bmp -fill '#2e7d9e' -draw 'polygon 4,11 15,11 15,6 24,14 15,22 15,17 4,17'
convert -size 120x120 "xc:#f0f0f0" -stroke '#b0b0b0' -fill none -draw 'rectangle 1,1 118,118' \
  -draw 'line 1,1 118,118' -draw 'line 118,1 1,118' -type truecolor BMP3:NoPreview.bmp
convert -size 16x600 gradient:'#ffffff-#dde8f3' -rotate 270 -resize 1200x600\! -quality 60 verlauf_Hintergrund.jpg
convert -size 9x9 xc:none -fill '#1f4e79' -draw 'circle 4,4 4,1' bulletBig.gif
