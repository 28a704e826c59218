#!/usr/bin/env bash
# The authors' panels in a real X window, with real key and mouse events from
# xdotool: F3 shows the timeline strip in a band along the bottom and leaves
# the picture above it alone; with F3 off again the window is exactly as
# before; a click on the strip moves the demo time there (the title says so);
# a drag along it scrubs and a hover shows a section's details; F4 lists the
# active section's variables with their values (told on stderr with
# QUORIN_DEBUG set); a section's end and a value dragged are written into their
# files, Ctrl+Z undoes the latest, and an expression typed into a value's
# cell is written as its value.
# usage: panels_xvfb.sh QUORIN_BINARY PRODUCTION_DIR MAKE_MUSIC_BINARY OUTPUT_DIR
# Leaves OUTPUT_DIR/panels_{plain,strip,watch}.png.
set -u
quorin=$1
production=$2
makeMusic=$3
out=$4
source "$(dirname "$0")/../support/xvfb.sh"

prepareProductionRun "$out" panels "$production"
mkdir -p "$work/run/duvova"
# Music, so that the strip has a loudness envelope to show.
sed -i 's/^music 0/music 1/' "$work/run/config.txt"
# A beat grid (a beat every 0.5575 s), drawn in the strip; section edges snap to it.
echo "tempo 107.625 0 4" >> "$work/run/config.txt"
"$makeMusic" --seconds 40 "$work/run/duvova/dodazovar.mp3" > "$work/make_music.log" 2>&1 ||
  { echo "FAIL: make_music"; cat "$work/make_music.log"; exit 1; }

timeBetween() { awk -v t="$(titleTime)" -v a="$1" -v b="$2" 'BEGIN { exit !(t != "" && t >= a && t <= b) }'; }
shot() { import -window "$window" "$1" 2> /dev/null; }
# The number of pixels that differ between two screenshots, in a region WxH+X+Y.
differing() {
  compare -metric AE -extract "$3" "$1" "$2" null: 2>&1 | sed 's/ .*//'
}

cp "$work/run/fx/second.txt" "$work/run/fx/second.txt.orig"
startPausedRun fx/first.txt
sleep 1
shot "$work/plain.png"

# F3: the strip along the bottom (the window is 640 x 360).
xdotool key F3
stripShown() {
  shot "$work/strip.png"
  [ "$(differing "$work/plain.png" "$work/strip.png" 640x60+0+300)" -gt 2000 ]
}
waitUntil stripShown || fail "F3 showed no strip in the bottom band"
cp "$work/strip.png" "$out/panels_strip.png"
above=$(differing "$work/plain.png" "$work/strip.png" 640x200+0+0)
[ "$above" = 0 ] || fail "the strip changed $above pixels of the picture above it"

xdotool key F3
stripGone() {
  shot "$work/again.png"
  [ "$(differing "$work/plain.png" "$work/again.png" 640x360+0+0)" = 0 ]
}
waitUntil stripGone || fail "with F3 off again the window is not as before ($(differing "$work/plain.png" "$work/again.png" 640x360+0+0) pixels differ)"
cp "$work/again.png" "$out/panels_plain.png"

# A click on the strip's bar row at about 100 s (the strip spans 0 to 296 s
# across the window less 6 px each side) moves the paused time there.
xdotool key F3
waitUntil stripShown || fail "F3 did not show the strip again"
xdotool mousemove --window "$window" 218 310 click 1
xdotool mousemove 1200 1000
waitUntil timeBetween 98 102 || fail "a click on the strip did not move the time to about 100 s (title time $(titleTime))"
waitUntil logHas "state line: [0-9.]* s .*paused.*fx/second.txt" || fail "the state line does not name the section at 100 s"

# A drag along the strip scrubs: the time follows the pointer while the
# button is held, not only at the press.
xdotool mousemove --window "$window" 100 310 mousedown 1
waitUntil timeBetween 43 47 || fail "the press did not move the time to about 45 s (title time $(titleTime))"
for x in 120 140 160 180 200; do xdotool mousemove --window "$window" "$x" 310; sleep 0.1; done
waitUntil timeBetween 90 94 || fail "dragging along the strip did not move the time to about 92 s (title time $(titleTime))"
xdotool mouseup 1
# Hovering a section shows its details (told on the debugger output).
xdotool mousemove --window "$window" 300 312
waitUntil logHas "strip details: fx/second.txt" || fail "hovering a section showed no details"
xdotool mousemove --window "$window" 218 310 click 1
xdotool mousemove 1200 1000
waitUntil timeBetween 98 102 || fail "a click on the strip did not move the time back to about 100 s"

# F4: the variables of the section active now, with their values.
xdotool key F4
waitUntil logHas "watch: fx/second.txt kirkkaus float 200.000" || fail "the watch does not list kirkkaus = 200"
logHas "watch: fx/second.txt numRevol int 2" || fail "the watch does not list numRevol = 2"
sleep 1
shot "$out/panels_watch.png"
echo "screenshots: $out/panels_plain.png $out/panels_strip.png $out/panels_watch.png"

# A section's end dragged from 200 s (x = 6 + 200 / 296 * 628 = 430) to about
# 180 s is written into its timeline line, the rest of the file untouched.
before=$(sed '2d' "$work/run/timeline.txt")
xdotool mousemove --window "$window" 430 310 mousedown 1
for x in 420 410 400 390 388; do xdotool mousemove --window "$window" "$x" 310; sleep 0.1; done
xdotool mouseup 1
xdotool mousemove 1200 1000
waitUntil logHas "edit: timeline.txt written" || fail "the dragged section end was not written"
end=$(sed -n 's/^name = fx\/second.txt start = 10 end = \([0-9.]*\)$/\1/p' "$work/run/timeline.txt")
awk -v e="$end" 'BEGIN { b = 60 / 107.625; k = e / b; exit !(e > 175 && e < 185 && (k - int(k + 0.5))^2 < 1e-6) }' ||
  fail "the timeline line does not end on a beat near 180 s: $(sed -n 2p "$work/run/timeline.txt")"
[ "$(sed '2d' "$work/run/timeline.txt")" = "$before" ] || fail "the edit changed other lines of the timeline"
waitUntil logHas "reload: done" || fail "the timeline was not read again after the edit"

# A value dragged in the watch: the filter finds kirkkaus, whose value cell is
# dragged 50 px to the right (2 per pixel from 200) and written into fx/second.txt.
xdotool mousemove --window "$window" 170 38 click 1
xdotool type kirkkaus
xdotool mousemove --window "$window" 260 86 mousedown 1
for x in 270 280 290 300 310; do xdotool mousemove --window "$window" "$x" 86; sleep 0.1; done
shot "$out/panels_value_drag.png"
xdotool mouseup 1
xdotool mousemove 1200 1000
waitUntil logHas "edit: fx/second.txt written" || fail "the dragged value was not written"
grep -q '^float kirkkaus = [0-9.]*;$' "$work/run/fx/second.txt" || fail "kirkkaus is not a plain number any more"
grep -q '^float kirkkaus = 200;$' "$work/run/fx/second.txt" && fail "the dragged value is still 200"
[ "$(grep -v kirkkaus "$work/run/fx/second.txt")" = "$(grep -v kirkkaus "$work/run/fx/second.txt.orig")" ] ||
  fail "the edit changed other lines of fx/second.txt"
# Ctrl+Z undoes it, byte for byte (Ctrl held over a few frames, as a hand holds it).
xdotool keydown ctrl
sleep 0.5
xdotool key z
sleep 0.5
xdotool keyup ctrl
waitUntil logHas "edit: undone in fx/second.txt" || fail "Ctrl+Z did not undo the edit"
cmp -s "$work/run/fx/second.txt" "$work/run/fx/second.txt.orig" || fail "undo did not restore fx/second.txt byte for byte"
# A double-click makes the cell a text field; an expression typed there is
# evaluated once and written as a plain number.
xdotool mousemove --window "$window" 260 86 click --repeat 2 --delay 60 1
sleep 0.5
xdotool type "0.25 * 3"
xdotool key Return
xdotool mousemove 1200 1000
kirkkausIs() { grep -q "^float kirkkaus = $1;\$" "$work/run/fx/second.txt"; }
waitUntil kirkkausIs 0.75 || fail "the typed 0.25 * 3 was not written as 0.75: $(grep kirkkaus "$work/run/fx/second.txt")"
echo "edits: $(sed -n 2p "$work/run/timeline.txt"); screenshot $out/panels_value_drag.png"

xdotool key Escape
waitForExit "$demo"
[ "$status" = 124 ] && fail "Escape did not end the run"
[ "$status" = 0 ] || fail "the run ended with status $status; its last words: $(lastWords "$log")"
echo "panels under Xvfb: all checks passed"
