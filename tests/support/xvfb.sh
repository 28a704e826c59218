# Shell helpers for tests that drive the program in a real X window on Xvfb.
# Source it, then call startXvfb WORKDIR; DISPLAY is exported and the server
# is stopped when the script exits. Exits 77 (skipped) when a tool is missing,
# except in CI (CI=true), where every tool is installed and a skip would hide
# exactly the fault the test is there for: there it fails.

skipTest() {
  if [ "${CI:-}" = true ]; then
    echo "FAIL: $* (scripts/install-deps.sh installs it; a skip is a failure in CI)"
    exit 1
  fi
  echo "SKIP: $* (scripts/install-deps.sh installs it)"
  exit 77
}

requireTools() {
  for tool in "$@"; do
    command -v "$tool" > /dev/null || skipTest "$tool not found"
  done
}

startXvfb() {
  local work=$1
  requireTools Xvfb xdotool import convert xprop
  # -noreset: by default the server starts over whenever its last client
  # leaves, as between two runs of the program, and a program connecting just
  # then loses its connection (SIGPIPE) or its windows.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3> "$work/display" 2> "$work/xvfb.log" &
  xvfbPid=$!
  trap 'kill $xvfbPid 2> /dev/null; wait 2> /dev/null' EXIT
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  if [ ! -s "$work/display" ]; then
    echo "FAIL: Xvfb did not start:"
    cat "$work/xvfb.log"
    exit 1
  fi
  export DISPLAY=":$(head -n 1 "$work/display")"
  # X11 only: should the connection fail, SDL would otherwise go on with its
  # off-screen driver, and the program would wait in a window nobody sees.
  export SDL_VIDEODRIVER=x11
  unset WAYLAND_DISPLAY
  export SDL_AUDIODRIVER=dummy
}

# How long a wait for something the program will do may last before the test
# gives up: generous, because a busy machine may be much slower than usual.
waitLimit=${QUORIN_TEST_WAIT:-120}

# Runs the command until it succeeds, or fails after waitLimit seconds, or as
# soon as the process $waitPid (when set) has ended.
waitUntil() {
  local deadline=$((SECONDS + waitLimit))
  until "$@"; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    [ -n "${waitPid:-}" ] && ! kill -0 "$waitPid" 2> /dev/null && { "$@"; return; }
    sleep 0.1
  done
}

findWindow() { xdotool search --onlyvisible --name "$1" 2> /dev/null | head -n 1; }
windowShown() { [ -n "$(findWindow "$1")" ]; }

# Waits for a visible window whose name matches; prints its id.
waitForWindow() {
  waitUntil windowShown "$1" || return 1
  findWindow "$1"
}

# Where a process that should have got on is stuck: every thread's stack.
printStacks() {
  command -v gdb > /dev/null || return 0
  echo "--- stacks of process $1, which did not get on"
  gdb -batch -p "$1" -ex "thread apply all bt 25" 2> /dev/null | grep -E "^(Thread|#)"
}

# Waits for the process to end (up to waitLimit s, then kills it); sets status
# (124 when it had to be killed).
waitForExit() {
  local pid=$1
  waitUntil eval "! kill -0 $pid 2> /dev/null"
  if kill -0 "$pid" 2> /dev/null; then
    printStacks "$pid"
    kill -9 "$pid"
    wait "$pid" 2> /dev/null
    status=124
  else
    wait "$pid"
    status=$?
  fi
}

# On a failure: the whole screen as it is, and every window with its name and
# whether it is mapped, for the log.
screenshotOnFailure() {
  import -window root "$1" 2> /dev/null && echo "screen at the failure: $1"
  if command -v xwininfo > /dev/null; then
    echo "--- windows at the failure"
    xwininfo -root -children 2> /dev/null | grep -E '^ +0x'
    for id in $(xwininfo -root -children 2> /dev/null | sed -n 's/^ *\(0x[0-9a-f]*\).*/\1/p'); do
      echo "$id $(xwininfo -id "$id" 2> /dev/null | grep -E 'Map State|geometry' | tr -s ' ' | tr '\n' ' ')"
    done
  fi
}

# The program's output for a failure report. Productions without the glyph
# meshes print one "not found" line per glyph; those are counted, not listed,
# so that CI's shortened logs keep what matters.
printProgramLog() {
  echo "--- $1"
  grep -v -E ': not found$' "$1"
  local missing
  missing=$(grep -c -E ': not found$' "$1")
  [ "$missing" -gt 0 ] && echo "(and $missing \"not found\" lines, the first: $(grep -m 1 -E ': not found$' "$1"))"
  return 0
}

# The program's last lines of its own (not "not found"), on one line, for a
# failure message.
lastWords() { grep -v -E ': not found$' "$1" | tail -n 3 | tr '\n' ' '; }

# A production run under Xvfb: work=OUT/NAME with a copy of the production in
# work/run, the server started, log=work/run/quorin.log, and fail() to end the
# test with the screen and the program's log.
prepareProductionRun() {
  work=$1/$2
  rm -rf "$work"
  mkdir -p "$work/run"
  startXvfb "$work"
  cp -r "$3"/. "$work/run"
  log=$work/run/quorin.log
  failureShot=$1/failure.png
}

fail() {
  echo "FAIL: $*"
  screenshotOnFailure "$failureShot"
  printProgramLog "$log"
  exit 1
}

logHas() { grep -q -- "$1" "$log"; }
titleTime() { xdotool getwindowname "$window" | sed -n 's/.*TIME: *\([0-9.]*\).*/\1/p'; }

# The program started in work/run with QUORIN_DEBUG set (demo=its pid,
# window=its window, focused, the pointer away from it so nothing is
# hovered), then paused once the state line names the section $1.
startPausedRun() {
  (cd "$work/run" && QUORIN_DEBUG=1 exec "$quorin") > "$log" 2>&1 &
  demo=$!
  waitPid=$demo
  window=$(waitForWindow "^BUILD-REV: ") || fail "no demo window"
  xdotool windowfocus --sync "$window"
  xdotool mousemove 1200 1000
  waitUntil logHas "state line: .*$1" || fail "no state line naming $1"
  xdotool key space
  waitUntil logHas "state line: .*paused" || fail "the state line does not say paused"
}
