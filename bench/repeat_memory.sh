#!/usr/bin/env bash
# The exhibition loop's memory: plays the sample production with --repeat,
# headless, and prints the resident size (VmRSS) at each new start and its
# peak within each loop, then ends the play.
# usage: bench/repeat_memory.sh [BUILD_DIR] [LOOPS] [FROM_SECONDS] [WxH]
#   FROM_SECONDS shortens each loop (the play starts, and starts again, there).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
loops=${2:-10}
from=${3:-0}
size=${4:-640x360}
[ -s "$build/production/datapack.dat" ] || bash scripts/build.sh "$build" -- production > /dev/null
work=$(mktemp -d)
trap 'kill "$pid" 2> /dev/null || true; rm -rf "$work"' EXIT
# The production as built, with its own settings: no dialog, the size asked.
for f in "$build"/production/*; do ln -s "$f" "$work/"; done
rm "$work/config.txt"
printf '[config]\nresolution %s\nfullscreen 0\nfps 0\nmusic 1\ndialog 0\nrewind 0\ndemoStartTime %s\n' \
  "${size/x/ }" "$from" > "$work/config.txt"
cd "$work"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
"$build/app/quorin" --repeat 2> stderr.txt &
pid=$!
rss() { awk '/^VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status"; }
echo "loop  rss at start (MiB)  peak in loop (MiB)   ($(date -u +%F), $(nproc) cores, from $from s, $size)"
seen=0
peak=0
while [ "$seen" -lt "$loops" ]; do
  sleep 1
  kill -0 "$pid" 2> /dev/null || { echo "the play ended early:"; tail -5 stderr.txt; exit 1; }
  now=$(rss)
  peak=$(awk -v a="$peak" -v b="$now" 'BEGIN { print (b > a ? b : a) }')
  started=$(grep -c "repeat .* starts" stderr.txt || true)
  if [ "$started" -gt "$seen" ]; then
    seen=$started
    printf "%4d  %19s  %18s\n" "$seen" "$now" "$peak"
    peak=0
  fi
done
kill "$pid"
