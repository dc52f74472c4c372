#!/usr/bin/env bash
# Draws the editor's own artwork into image/ with ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/../image"
# Row buttons: a green plus and a red cross on transparent ground.
convert -size 32x32 xc:none -fill '#2e8b57' -draw 'roundrectangle 13,4 18,27 2,2' \
    -draw 'roundrectangle 4,13 27,18 2,2' add.png
convert -size 32x32 xc:none -stroke '#c0392b' -strokewidth 5 -draw 'line 7,7 24,24' \
    -draw 'line 24,7 7,24' delete.png
# Application icon: a moss-green disc with a stylised road and a key.
convert -size 256x256 xc:none -fill '#4a7c3a' -draw 'circle 128,128 128,8' \
    -fill '#f0e6c8' -draw 'polygon 96,236 120,60 136,60 160,236' \
    -fill '#4a7c3a' -draw 'rectangle 124,80 132,104' -draw 'rectangle 124,130 132,154' \
    -draw 'rectangle 124,180 132,204' \
    -fill none -stroke '#f0e6c8' -strokewidth 10 -draw 'circle 188,84 188,58' \
    -define icon:auto-resize=256,64,48,32,16 Quillard.ico
# The application icon for the desktop's icon theme: one PNG per size, taken
# from the frames of Quillard.ico (128 scaled down from the 256 frame).
mkdir -p ../packaging/icons
png_options=(-strip -define png:exclude-chunks=date,time,tIME)
for frame in 0:256 1:64 2:48 3:32 4:16; do
    convert "Quillard.ico[${frame%%:*}]" -depth 8 "${png_options[@]}" \
        "../packaging/icons/${frame##*:}.png"
done
convert "Quillard.ico[0]" -depth 8 -resize 128x128 "${png_options[@]}" ../packaging/icons/128.png
