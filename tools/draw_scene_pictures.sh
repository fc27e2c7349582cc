#!/usr/bin/env bash
# Draws the scene's own pictures under qml/img/ with ImageMagick: the sensor
# search's drop-down arrow and the maker's logo on the about page.
# Dev-only tool; the pictures are committed.
set -euo pipefail
img="$(dirname "$0")/../qml/img"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf

convert -size 64x64 xc:none -fill '#9e9e9e' -draw 'polygon 14,24 50,24 32,44' \
        -define icon:auto-resize=64,32 "$img/drop-down-arrow-icon-7.ico"

convert -size 600x200 xc:none \
        -fill '#0078be' -draw 'roundrectangle 20,30 160,170 28,28' \
        -font "$font" -pointsize 96 -fill white -annotate +58+134 'B' \
        -pointsize 88 -fill '#0078be' -annotate +190+132 'Brixel' \
        "$img/logoVorlan.png"
