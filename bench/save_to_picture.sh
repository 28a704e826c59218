#!/usr/bin/env bash
# Save to picture: from saving one scene's description (a new file renamed
# over the old one, as editors save) to the reloaded production's first
# frame, in a real window on Xvfb at 640x360 with "rewind 1" and "reload 1".
# The frame's time is when the program says "reload: done": it says so once
# that frame is drawn, just before the buffers swap. Prints one line per save
# (milliseconds from the save to that line, and the line) and the median.
# usage: bench/save_to_picture.sh QUORIN [PRODUCTION_DIR] [SAVES]
set -u
quorin=$(readlink -f "$1")
production=$(readlink -f "${2:-build/production}")
saves=${3:-10}
scene=fx/projected.txt  # the projected lights, the slowest scene
from=215
for tool in Xvfb xdotool python3; do
  command -v "$tool" > /dev/null || { echo "$tool not found (scripts/install-deps.sh installs it)"; exit 1; }
done
work=$(mktemp -d)
cp -r "$production" "$work/run"
sed -i -e '/^\(dialog\|fps\|rewind\|reload\|resolution\|music\) /d' "$work/run/config.txt"
printf 'dialog 0\nfps 1\nrewind 1\nreload 1\nmusic 0\nresolution 640 360\n' >> "$work/run/config.txt"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3> "$work/display" 2> /dev/null &
xvfb=$!
trap 'kill $xvfb 2> /dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$work/display")" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
# Each line of the program's output with the moment it came.
(cd "$work/run" && exec "$quorin" -window --from "$from") 2>&1 |
  while IFS= read -r line; do echo "$EPOCHREALTIME $line"; done > "$work/log" &
for _ in $(seq 300); do
  window=$(xdotool search --name "BUILD-REV" 2> /dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.2
done
[ -n "${window:-}" ] || { echo "no window"; cat "$work/log"; exit 1; }
sleep 5  # past the start-up

done=0
for i in $(seq "$saves"); do
  saved=$(python3 - "$work/run/$scene" "$i" << 'EOF'
import os, re, sys, time
path, i = sys.argv[1], int(sys.argv[2])
size = "0.36" if i % 2 else "0.3"
text = re.sub(r"float lightSize = [0-9.]+", "float lightSize = " + size, open(path).read(), count=1)
open(path + ".new", "w").write(text)
saved = time.time()
os.rename(path + ".new", path)
print("%.6f" % saved)
EOF
)
  done=$((done + 1))
  for _ in $(seq 300); do
    [ "$(grep -c 'reload: done' "$work/log")" -ge "$done" ] && break
    sleep 0.02
  done
  line=$(grep 'reload: done' "$work/log" | sed -n "${done}p")
  [ -n "$line" ] || { echo "save $i: no reload"; tail "$work/log"; exit 1; }
  awk -v s="$saved" -v l="$line" 'BEGIN { split(l, f, " "); printf "%6.0f ms  %s\n", (f[1] - s) * 1000, substr(l, index(l, " ") + 1) }'
  sleep 1.5  # a poll that wants a change seen twice needs a second
done | tee "$work/figures"
awk '{ print $1 }' "$work/figures" | sort -n | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "median %.0f ms over %d saves\n", m, NR }'
xdotool key --window "$window" Escape 2> /dev/null
sleep 1
