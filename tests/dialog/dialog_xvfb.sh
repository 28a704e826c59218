#!/usr/bin/env bash
# The setup dialog in a real X window on Xvfb, clicked with xdotool:
#   1. it appears centred with its caption and size, the picture at (0, 0);
#      two clicks on "Fullscreen" and one on "Begin" start the demo windowed
#      at the configured 800 x 600, and the run ends by itself with status 0;
#   2. one click on "Fullscreen" and "Begin" start it full screen;
#   3. Escape and Enter leave it open; "End" exits with status 0 and no demo
#      window ever appears.
# usage: dialog_xvfb.sh QUORIN_BINARY PRODUCTION_DIR OUTPUT_DIR
# Leaves OUTPUT_DIR/dialog.png (the dialog as it opened) and OUTPUT_DIR/xvfb/.
set -u

quorin=$1
production=$2
out=$3

source "$(dirname "$0")/../support/xvfb.sh"

work=$out/xvfb
rm -rf "$work"
mkdir -p "$work"
startXvfb "$work"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
demo=""
trap '[ -n "$demo" ] && kill -9 "$demo" 2> /dev/null; kill $xvfbPid 2> /dev/null; wait 2> /dev/null' EXIT

caption='-~- Quorin \. Hollow Lattice \. Vantfest 2008 -~-'
dialogName="^ {12}${caption}\$"
demoName="^${caption}\$"  # the configuration turns the frame-rate title off

# Dialog units of the 8-point dialog font to pixels (6 x 13 base units, rounded).
unitsX() { echo $((($1 * 6 + 2) / 4)); }
unitsY() { echo $((($1 * 13 + 4) / 8)); }

# Waits for a visible window of the name while the run lasts; prints its id.
waitWindow() {
  waitPid=$demo waitForWindow "$1" || {
    if kill -0 "$demo" 2> /dev/null; then
      screenshotOnFailure "$work/no-window.png" >&2
      printStacks "$demo" >&2
    fi
    return 1
  }
}

# Waits for the run to end; sets status (124 when it had to be killed).
waitExit() {
  waitForExit "$demo"
  demo=""
}

startRun() {
  mkdir -p "$work/$1"
  cp -r "$production"/. "$work/$1"
  (cd "$work/$1" && exec "$quorin") > "$work/$1/quorin.log" 2>&1 &
  demo=$!
}

click() {
  xdotool mousemove --sync --window "$1" "$2" "$3"
  xdotool click 1
}

# A hash of a rectangle of the window's current picture; fails (printing
# nothing) when no screenshot could be taken.
regionHash() { import -window "$1" -crop "$2" +repage "$work/region.png" && convert "$work/region.png" -format '%#' info:; }

# A failed screenshot is never a match, so a wait on it does not end early.
regionIs() {
  local hash
  hash=$(regionHash "$1" "$2") || return 1
  [ -n "$hash" ] && [ "$hash" $3 "$4" ]
}
# Waits for the region's hash to become (= HASH) or leave (!= HASH) a value.
waitRegion() { waitPid=$demo waitUntil regionIs "$@"; }

pixel() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:; }

# The dialog has been drawn: its face colour is in the bottom-right corner.
# Leaves the picture in $2.
dialogDrawn() {
  import -window "$1" "$2" 2> /dev/null || return 1
  eval "$(xdotool getwindowgeometry --shell "$1")"
  [ "$(pixel "$2" $((WIDTH - 3)) $((HEIGHT - 3)))" = "$face" ]
}
waitDrawn() { waitPid=$demo waitUntil dialogDrawn "$1" "$work/drawn.png"; }

face="212,208,200"
checkX=$(unitsX 13)
checkY=$(unitsY 256)
fullscreenAt="$(unitsX $((13 + 25))) $(unitsY $((256 + 4)))"
beginAt="$(unitsX $((141 + 55))) $(unitsY $((235 + 6)))"
endAt="$(unitsX $((141 + 55))) $(unitsY $((254 + 6)))"
checkBox="11x11+$((checkX + 1))+$((checkY + 2))"  # inside the box's frame

echo "== Begin after two clicks on Fullscreen"
startRun begin
if dialog=$(waitWindow "$dialogName"); then
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  [ "$WIDTH" = "$(unitsX 262)" ] && [ "$HEIGHT" = "$(unitsY 281)" ] ||
    fail "dialog is ${WIDTH}x${HEIGHT}, not $(unitsX 262)x$(unitsY 281)"
  [ $((X - (1280 - WIDTH) / 2)) -le 1 ] && [ $(((1280 - WIDTH) / 2 - X)) -le 1 ] &&
    [ $((Y - (1024 - HEIGHT) / 2)) -le 1 ] && [ $(((1024 - HEIGHT) / 2 - Y)) -le 1 ] ||
    fail "dialog at $X,$Y is not centred"
  # The screenshot once a frame has been drawn (the face colour is there).
  waitDrawn "$dialog" || fail "the dialog was never drawn"
  cp "$work/drawn.png" "$out/dialog.png"
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  echo "screenshot: $out/dialog.png"
  # The 390 x 330 picture at (0, 0), the face colour around it.
  for at in "389 10" "10 329" "200 165"; do
    [ "$(pixel "$out/dialog.png" $at)" != "$face" ] || fail "no picture at $at"
  done
  for at in "391 10" "10 331" "$((WIDTH - 3)) $((HEIGHT - 3))"; do
    [ "$(pixel "$out/dialog.png" $at)" = "$face" ] || fail "not the face colour at $at"
  done

  unchecked=$(regionHash "$dialog" "$checkBox") || fail "no screenshot of the check box"
  click "$dialog" $fullscreenAt
  waitRegion "$dialog" "$checkBox" != "$unchecked" || fail "the first click on Fullscreen did not check it"
  click "$dialog" $fullscreenAt
  waitRegion "$dialog" "$checkBox" = "$unchecked" || fail "the second click on Fullscreen did not uncheck it"
  click "$dialog" $beginAt

  if window=$(waitWindow "$demoName"); then
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "${WIDTH}x${HEIGHT}" = "800x600" ] || fail "demo window is ${WIDTH}x${HEIGHT}, not windowed 800x600"
  else
    fail "no demo window after Begin"
  fi
else
  fail "no dialog window captioned '$dialogName'"
fi
waitExit
[ "$status" = 0 ] || fail "run after Begin ended with status $status; its last words: $(lastWords "$work/begin/quorin.log")"

echo "== Begin after one click on Fullscreen"
startRun fullscreen
if dialog=$(waitWindow "$dialogName"); then
  waitDrawn "$dialog" || fail "the dialog was never drawn"
  unchecked=$(regionHash "$dialog" "$checkBox") || fail "no screenshot of the check box"
  click "$dialog" $fullscreenAt
  waitRegion "$dialog" "$checkBox" != "$unchecked" || fail "the click on Fullscreen did not check it"
  click "$dialog" $beginAt
  if window=$(waitWindow "$demoName"); then
    # With no window manager to fill the screen, a full-screen window keeps
    # its size; unlike a framed one it does not pin its size in its hints.
    xprop -id "$window" WM_NORMAL_HINTS > "$work/fullscreen/hints.txt"
    grep -q "WM_SIZE_HINTS" "$work/fullscreen/hints.txt" && ! grep -q "maximum size" "$work/fullscreen/hints.txt" ||
      fail "the demo window is framed, not full screen: $(cat "$work/fullscreen/hints.txt")"
  else
    fail "no demo window after Begin"
  fi
else
  fail "no dialog window captioned '$dialogName'"
fi
waitExit
[ "$status" = 0 ] || fail "full-screen run ended with status $status; its last words: $(lastWords "$work/fullscreen/quorin.log")"

echo "== End, after Escape and Enter do nothing"
startRun end
sawDemo=""
if dialog=$(waitWindow "$dialogName"); then
  waitDrawn "$dialog" || fail "the dialog was never drawn"
  xdotool mousemove --sync --window "$dialog" 100 100
  xdotool windowfocus --sync "$dialog" 2> /dev/null
  xdotool key Escape
  xdotool key Return
  # Then a click on the check box, which the dialog shows only once it has
  # handled the keys before it: if they had closed it, nothing would change.
  unchecked=$(regionHash "$dialog" "$checkBox") || fail "no screenshot of the check box"
  click "$dialog" $fullscreenAt
  waitRegion "$dialog" "$checkBox" != "$unchecked" && kill -0 "$demo" 2> /dev/null &&
    windowShown "$dialogName" || fail "Escape or Enter closed the dialog"
  click "$dialog" $endAt
  sawDemoWhile() { windowShown "$demoName" && sawDemo=yes; ! kill -0 "$demo" 2> /dev/null; }
  waitPid=$demo waitUntil sawDemoWhile
else
  fail "no dialog window captioned '$dialogName'"
fi
waitExit
[ "$status" = 0 ] || fail "run after End ended with status $status; its last words: $(lastWords "$work/end/quorin.log")"
[ -z "$sawDemo$(findWindow "$demoName")" ] || fail "a demo window opened after End"

if [ "$failures" -gt 0 ]; then
  screenshotOnFailure "$out/failure.png"
  for log in "$work"/*/quorin.log; do printProgramLog "$log"; done
  exit 1
fi
echo "dialog under Xvfb: all checks passed"
