#!/usr/bin/env bash
# Live authoring in a real X window with real key events from xdotool. Every
# check waits for the program's own output (the title read-out, and the state
# line and reload lines on stderr), never for a fixed time:
# PageDown jumps to the next section, Space pauses and the state line says so,
# F5 after editing the timeline shows the edited section, a broken script is
# reported as file:line:col and the previous production keeps playing.
# usage: live_xvfb.sh QUORIN_BINARY PRODUCTION_DIR OUTPUT_DIR
# Leaves OUTPUT_DIR/live.png (the paused picture with the state line).
set -u
quorin=$1
production=$2
out=$3
source "$(dirname "$0")/../support/xvfb.sh"

prepareProductionRun "$out" live "$production"
timeAtLeast() { awk -v t="$(titleTime)" -v m="$1" 'BEGIN { exit !(t != "" && t >= m) }'; }
linesOf() { grep -c -- "$1" "$log"; }

(cd "$work/run" && QUORIN_DEBUG=1 exec "$quorin") > "$log" 2>&1 &
demo=$!
waitPid=$demo  # every wait (xvfb.sh's waitUntil) ends early if the run ends
window=$(waitForWindow "^BUILD-REV: ") || fail "no demo window"
xdotool windowfocus --sync "$window"
waitUntil logHas "state line: .*fx/first.txt" || fail "no state line naming the first section"

xdotool key Next
waitUntil timeAtLeast 10 || fail "PageDown did not jump to the section at 10 s (title time $(titleTime))"
waitUntil logHas "state line: 1[0-9.]* s .*fx/second.txt" || fail "the state line does not name the second section"

xdotool key space
waitUntil logHas "state line: .*paused" || fail "the state line does not say paused"
paused=$(titleTime)

# The timeline now names another description for the section at 10 s.
sed -i 's|fx/second.txt|fx/edited.txt|' "$work/run/timeline.txt"
xdotool key F5
waitUntil logHas "reload: done" || fail "F5 did not reload"
waitUntil logHas "state line: .*paused.*fx/edited.txt" || fail "the reloaded section is not shown"
[ "$(titleTime)" = "$paused" ] || fail "the reload moved the paused time: $paused, then $(titleTime)"

# A broken script: reported with its place, and the edited production stays.
echo "kirkkaus = tme;" >> "$work/run/fx/edited.txt"
done=$(linesOf "reload: done")
xdotool key F5
waitUntil logHas "reload: fx/edited.txt:12:[0-9]*: error: Variable named tme not found." ||
  fail "no problem line for the broken script"
[ "$(linesOf "reload: done")" = "$done" ] || fail "the broken script was taken"
import -window "$window" "$out/live.png" || fail "no screenshot of the window"
echo "screenshot: $out/live.png"

xdotool key Escape
waitForExit "$demo"
[ "$status" = 124 ] && fail "Escape did not end the run"
[ "$status" = 0 ] || fail "the run ended with status $status; its last words: $(lastWords "$log")"
# The state line and the problem line are light text on the black picture.
bright=$(convert "$out/live.png" -threshold 50% -format '%[fx:int(mean*w*h)]' info:)
[ "$bright" -gt 100 ] || fail "no state line in the screenshot ($bright bright pixels)"
echo "live authoring under Xvfb: all checks passed"
