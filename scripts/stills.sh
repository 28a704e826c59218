#!/usr/bin/env bash
# Regenerates the stills of the sample production in docs/stills/ from the
# current build: each is the last frame of a capture that runs from the start
# of its section up to its time at 10 frames a second, so springs, swarms and
# trails have moved as in a real play.
#   bash scripts/stills.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bash scripts/build.sh "$build" -- production
out=$PWD/docs/stills
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# name, the section's start and the still's time in seconds
stills=(
  "01-title 0 14"
  "02-vases 17.84 30"
  "03-tentacle 40.14 52"
  "04-mask 62.44 72"
  "07-twist 124.88 130"
  "08-cubetube 147.18 160"
  "10-swirl 191.78 202"
  "11-projected 209.62 222"
  "12-curves 231.92 245"
  "13-break 254.22 266"
)
cd "$build/production"
for still in "${stills[@]}"; do
  read -r name from time <<< "$still"
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    ../app/quorin --capture "$work/$name" --fps 10 --from "$from" --to "$time" --size 640x360 > "$work/$name.log" 2>&1 ||
    { cat "$work/$name.log" >&2; exit 1; }
  last=$(ls "$work/$name"/frame_*.png | tail -1)
  cp "$last" "$out/$name.png"
  echo "wrote docs/stills/$name.png ($time s)"
done
