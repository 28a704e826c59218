#!/usr/bin/env bash
# The authoring keys in a real X window, with real key events from xdotool:
# Space pauses, left Shift + Tab adds a comment at the paused time, Enter
# starts editing, a typed word goes into it, Escape ends the run and the
# comment is in comments.txt at the time the title showed.
# usage: authoring_xvfb.sh QUORIN_BINARY PRODUCTION_DIR OUTPUT_DIR
# Leaves OUTPUT_DIR/overlay.png (the paused picture with the comments).
set -u
quorin=$1
production=$2
out=$3
source "$(dirname "$0")/../support/xvfb.sh"

work=$out/authoring
rm -rf "$work"
mkdir -p "$work/run"
startXvfb "$work"
cp -r "$production"/. "$work/run"

fail() {
  echo "FAIL: $*"
  screenshotOnFailure "$out/failure.png"
  printProgramLog "$work/run/quorin.log"
  exit 1
}

(cd "$work/run" && QUORIN_DEBUG=1 exec "$quorin") > "$work/run/quorin.log" 2>&1 &
demo=$!
waitPid=$demo
window=$(waitForWindow "^BUILD-REV: ") || fail "no demo window"
xdotool windowfocus --sync "$window"
titleTime() { xdotool getwindowname "$window" | sed -n 's/.*TIME: *\([0-9.]*\).*/\1/p'; }

# The loop runs with the focus: the time in the title moves on.
first=$(titleTime)
timeMoved() { [ "$(titleTime)" != "$first" ]; }
waitUntil timeMoved || fail "the time in the title does not move"

# Paused: the title's time holds over a whole second (many frames, even on a
# busy machine), then it is read as the paused time.
xdotool key space
timeHolds() {
  local before
  before=$(titleTime)
  sleep 1
  [ "$(titleTime)" = "$before" ]
}
waitUntil timeHolds || fail "Space did not pause the time"
paused=$(titleTime)

# A key pressed and released between two frames still counts once, so each
# key is a press and release at once (held longer, a busy machine could make
# it repeat). Keys are 0.3 s apart so that each falls in a frame of its own.
press() {
  xdotool key "$@"
  sleep 0.3
}
# left Shift is held down around Tab until the program says it added the
# comment, so that the frame which sees Tab sees Shift too.
logHas() { grep -q -- "$1" "$work/run/quorin.log"; }
xdotool keydown Shift_L
xdotool key Tab
waitUntil logHas "comment: added at $paused s" || { xdotool keyup Shift_L; fail "left Shift + Tab added no comment at $paused s"; }
xdotool keyup Shift_L
press Return
for key in h e l l o; do press "$key"; done
import -window "$window" "$out/overlay.png" || fail "no screenshot of the window"
echo "screenshot: $out/overlay.png"
xdotool key Escape
waitForExit "$demo"
[ "$status" = 124 ] && fail "Escape did not end the run"
[ "$status" = 0 ] || fail "the run ended with status $status; its last words: $(lastWords "$work/run/quorin.log")"

saved=$(cat "$work/run/comments.txt")
echo "$saved"
grep -qx "20.000 an old note stays" <<< "$saved" || fail "the loaded comment was not saved again"
grep -qx "$paused hello" <<< "$saved" || fail "no comment 'hello' at the paused time $paused"
[ "$(head -n 1 <<< "$saved")" = "# comments saved with build-revision 1759" ] || fail "wrong first line"

# The overlay lines are light grey or white on the black picture.
bright=$(convert "$out/overlay.png" -threshold 50% -format '%[fx:int(mean*w*h)]' info:)
[ "$bright" -gt 100 ] || fail "no overlay text in the screenshot ($bright bright pixels)"
echo "authoring under Xvfb: all checks passed"
