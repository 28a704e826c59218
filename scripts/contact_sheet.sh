#!/usr/bin/env bash
# The contact sheet of the sample production for the README: a capture of the
# whole production at ten frames a second, 160x90 (swarms and springs take
# steps close to a play's: at one frame a second they fly apart), of which the
# frames at 0 s, 4 s, ... 292 s go on the sheet, ten across, each labelled with its time.
#   bash scripts/contact_sheet.sh [BUILD_DIR]   -> docs/stills/contact-sheet.png
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bash scripts/build.sh "$build" -- production > /dev/null
out=$PWD/docs/stills/contact-sheet.png
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build/production" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  ../app/quorin --capture "$work/frames" --fps 10 --size 160x90 > "$work/capture.log" 2>&1) || {
  cat "$work/capture.log" >&2
  exit 1
}
# ImageMagick's own default font may be missing: take fontconfig's sans.
font=$(fc-match -f '%{file}' sans)
tiles=()
for ((second = 0; second < 296; second += 4)); do
  frame=$(printf '%s/frames/frame_%06d.png' "$work" $((second * 10)))
  tile="$work/tile_$second.png"
  convert "$frame" -font "$font" -fill white -undercolor '#00000080' -gravity southeast -pointsize 10 \
    -annotate +2+1 "$((second / 60)):$(printf '%02d' $((second % 60)))" "$tile"
  tiles+=("$tile")
done
montage "${tiles[@]}" -font "$font" -tile 10x -geometry 160x90+1+1 -background '#202020' "$out"
echo "$out: ${#tiles[@]} frames"
