#!/usr/bin/env bash
# Regenerates the stills of the sample production in docs/stills/ from the
# current build: each is the last frame of a short capture that runs up to
# its time, so springs, swarms and trails have settled as in a real play.
#   bash scripts/stills.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bash scripts/build.sh "$build" -- production
out=$PWD/docs/stills
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# name and time in seconds
stills=(
  "01-title 14"
  "02-vases 30"
  "03-tentacle 50"
  "04-mask 72"
  "05-motion 92"
  "06-head 115"
  "07-twist 140"
  "08-cubetube 160"
  "09-tearing 182"
  "10-swirl 203"
  "11-projected 222"
  "12-curves 245"
  "13-break 266"
  "14-credits 285"
)
cd "$build/production"
for still in "${stills[@]}"; do
  read -r name time <<< "$still"
  from=$(awk -v t="$time" 'BEGIN { print t - 2.5 }')
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    ../app/quorin --capture "$work/$name" --fps 20 --from "$from" --to "$time" --size 640x360 > "$work/$name.log" 2>&1 ||
    { cat "$work/$name.log" >&2; exit 1; }
  last=$(ls "$work/$name"/frame_*.png | tail -1)
  cp "$last" "$out/$name.png"
  echo "wrote docs/stills/$name.png ($time s)"
done
