#!/usr/bin/env bash
# The curve panel in a real X window, with real key and mouse events from
# xdotool: F6 shows the path the active section samples (its handles' places
# told on stderr with QUORIN_DEBUG set); a key's value dragged up and another
# key dragged sideways (snapped to the half-second beats of "tempo 120") are
# written into the curve file, every other line untouched; "insert at now"
# adds a key at the paused time; Ctrl+Z undoes it byte for byte.
# usage: curves_xvfb.sh QUORIN_BINARY PRODUCTION_DIR OUTPUT_DIR
# Leaves OUTPUT_DIR/curves_panel.png.
set -u
quorin=$1
production=$2
out=$3
source "$(dirname "$0")/../support/xvfb.sh"

prepareProductionRun "$out" curves "$production"
crv=$work/run/curves/polku.crv
cp "$crv" "$work/polku.orig"

startPausedRun fx/path.txt
# Home: back to the start time, 3 s, between the keys at 2 and 4 (a slow start may have passed 4).
xdotool key Home
timeIs() { awk -v t="$(titleTime)" -v w="$1" 'BEGIN { exit !(t != "" && (t - w)^2 < 1e-6) }'; }
waitUntil timeIs 3 || fail "Home did not take the paused time to 3 s (title time $(titleTime))"

xdotool key F6
waitUntil logHas "curve handle: curves/polku.crv key 6 y at" || fail "F6 showed no handles of curves/polku.crv"
handle() { sed -n "s/^curve handle: curves\/polku.crv key $1 $2 at \([0-9-]*\) \([0-9-]*\)$/\1 \2/p" "$log" | tail -n 1; }
# Sets x and y to where the panel says the handle stands.
at() { read -r x y <<< "$(handle "$1" "$2")"; }
sleep 0.5
shot() { import -window "$window" "$1" 2> /dev/null; }
shot "$out/curves_panel.png"

# Key 3 (time 4, y 0.5): dragged straight up 30 pixels. Only its y changes.
at 3 y
xdotool mousemove --window "$window" "$x" "$y"
sleep 0.3
logHas "curve details: curves/polku.crv key 3" || fail "hovering key 3 told no details"
xdotool mousedown 1
for d in 5 10 15 20 25 30; do xdotool mousemove --window "$window" "$x" $((y - d)); sleep 0.1; done
xdotool mouseup 1
dropped=$(date +%s.%N)
xdotool mousemove 1200 1000
waitUntil logHas "edit: curves/polku.crv written" || fail "the dragged key was not written"
waitUntil logHas "reload: done" || fail "the production was not read again after the edit"
echo "dropped key to reloaded picture: $(awk -v a="$dropped" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }') s (polled)," \
  "$(grep -m 1 'reload: done' "$log")"
line=$(sed -n 6p "$crv" | tr -d '\r')
awk -F, -v l="$line" 'BEGIN { split(l, n, ","); exit !(n[1] == 4 && n[2] == 1 && n[3] == 2 && n[4] > 0.8 && n[5] == 0) }' ||
  fail "key 3 is not at time 4 with a higher y: $line"
[ "$(sed 6d "$crv")" = "$(sed 6d "$work/polku.orig")" ] || fail "the drag changed other lines of the curve file"
cmp -s <(sed 6d "$crv") <(sed 6d "$work/polku.orig") || fail "the other lines lost their bytes (CR LF)"

# Key 5 (time 8): dragged sideways about 0.7 s to the right; snapped to a beat (0.5 s).
# (Its handle where the panel drew it after the reload: key 3's higher y widened the value span.)
sleep 1
at 5 y
read -r x9 _ <<< "$(handle 6 y)"
step=$(( (x9 - x) / 3 ))  # two seconds are (x9 - x) pixels: 0.7 s about a third of them
xdotool mousemove --window "$window" "$x" "$y" mousedown 1
for d in 2 4 6 8 $step; do xdotool mousemove --window "$window" $((x + d)) "$y"; sleep 0.1; done
xdotool mouseup 1
xdotool mousemove 1200 1000
waitUntil eval '[ "$(grep -c "edit: curves/polku.crv written" "$log")" = 2 ]' || fail "the key moved in time was not written"
key=$(sed -n 8p "$crv" | cut -d, -f1)
awk -v k="$key" 'BEGIN { exit !(k > 8.4 && k < 9.1 && (k * 2) == int(k * 2)) }' || fail "key 5 is not on a beat past 8 s: $(sed -n 8p "$crv")"
[ "$(sed -n 8p "$crv" | cut -d, -f2-)" = "$(sed -n 8p "$work/polku.orig" | cut -d, -f2-)" ] ||
  fail "the time drag changed key 5's values: $(sed -n 8p "$crv")"
[ "$(sed 8d "$crv" | sed 6d)" = "$(sed 8d "$work/polku.orig" | sed 6d)" ] || fail "the time drag changed other lines"

# "insert at now": a key at the paused time (3 s), between the keys at 2 and 4.
cp "$crv" "$work/polku.before-insert"
now=$(titleTime)
waitUntil logHas "reload: done" || fail "no reload"
sleep 0.5
read -r bx by <<< "$(sed -n 's/^curve panel: curves\/polku.crv insert at \([0-9]*\) \([0-9]*\)$/\1 \2/p' "$log" | head -n 1)"
xdotool mousemove --window "$window" "$bx" "$by" click 1
xdotool mousemove 1200 1000
waitUntil eval '[ "$(grep -c "edit: curves/polku.crv written" "$log")" = 3 ]' || fail "insert at now wrote nothing"
[ "$(wc -l < "$crv")" = $(( $(wc -l < "$work/polku.before-insert") + 1 )) ] || fail "insert did not add one line"
inserted=$(sed -n 6p "$crv" | tr -d '\r')
awk -v l="$inserted" -v t="$now" 'BEGIN { split(l, n, ","); exit !(n[1] > 2 && n[1] < 4 && (n[1] - t)^2 < 0.01) }' ||
  fail "the inserted key is not at the paused time $now: $inserted"
[ "$(sed 6d "$crv")" = "$(cat "$work/polku.before-insert")" ] || fail "insert changed other lines"

# Ctrl+Z takes the insert back, byte for byte.
xdotool keydown ctrl
sleep 0.5
xdotool key z
sleep 0.5
xdotool keyup ctrl
waitUntil logHas "edit: undone in curves/polku.crv" || fail "Ctrl+Z did not undo the insert"
cmp -s "$crv" "$work/polku.before-insert" || fail "undo did not restore the curve file byte for byte"
echo "curve edits: key 3 $(sed -n 6p "$crv" | tr -d '\r'), key 5 $(sed -n 8p "$crv" | tr -d '\r'), inserted $inserted (undone)"

xdotool key Escape
waitForExit "$demo"
[ "$status" = 124 ] && fail "Escape did not end the run"
[ "$status" = 0 ] || fail "the run ended with status $status; its last words: $(lastWords "$log")"
echo "curve panel under Xvfb: all checks passed"
