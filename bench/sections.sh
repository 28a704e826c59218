#!/usr/bin/env bash
# Frame rate of each section of the sample production: quorin --bench over
# four seconds from 6 s into every section, at 30 frames a second.
# usage: bench/sections.sh [BUILD_DIR] [WxH]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
size=${2:-1280x720}
[ -s "$build/production/datapack.dat" ] || bash scripts/build.sh "$build" -- production > /dev/null
out=$(mktemp -d)
cd "$build/production"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# name and start of each section; the window starts 6 s in
sections=(
  "intro 0" "vases 17.84" "tentacle 40.14" "mask 62.44" "motion 80.28" "head 102.58" "twist 124.88"
  "cubetube 147.18" "tearing 169.48" "swirl 191.78" "projected 209.62" "curves 231.92" "break 254.22"
  "credits 276.52"
)
for section in "${sections[@]}"; do
  read -r name start <<< "$section"
  from=$(awk -v s="$start" 'BEGIN { print s + 6 }')
  to=$(awk -v s="$start" 'BEGIN { print s + 10 }')
  ../app/quorin --bench --fps 30 --from "$from" --to "$to" --size "$size" > "$out/$name.txt" 2>&1
  printf "%-10s %s\n" "$name" "$(grep 'frames per second' "$out/$name.txt" | tail -1)"
done
echo "per-effect tables in $out"
