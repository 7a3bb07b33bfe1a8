# The shell scripts' part of the harness: waits with a deadline, and an Xvfb on a display number
# of its own. Sourced by tests/e2e/window_test, atspi_test and packaging/fresh_root_common.

# wait_until SECONDS COMMAND...: runs COMMAND until it succeeds; fails after SECONDS.
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# start_xvfb SCREEN: starts an Xvfb of SCREEN (WIDTHxHEIGHTxDEPTH) that repeats no key, on a
# display number drawn at random from far above those a desktop session takes; sets xvfb_pid
# and exports DISPLAY. Returns non-zero when no server starts.
# REQUIRES: $work, a folder of the caller's.
#
# The lowest free number, which Xvfb would pick itself, is the one a test that has just ended
# had: a process of that test's desktop that outlives it would join this server. A number in use
# makes Xvfb exit at once, and another is drawn. Keys are not repeated (-r): on a busy machine
# xdotool may send a key's release so late that the server would take the key as held.
start_xvfb() {
  local try number
  for try in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do
    number=$((RANDOM % 29000 + 1000))
    : >"$work/display"
    Xvfb ":$number" -displayfd 3 -screen 0 "$1" -nolisten tcp -r 3>"$work/display" \
      >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    wait_until 30 xvfb_told_or_gone || true
    if [ -s "$work/display" ]; then
      export DISPLAY=":$number"
      return 0
    fi
    wait "$xvfb_pid" 2>/dev/null || true
  done
  return 1
}

xvfb_told_or_gone() {
  [ -s "$work/display" ] || ! kill -0 "$xvfb_pid" 2>/dev/null ||
    [[ $(ps -o stat= -p "$xvfb_pid") == Z* ]]
}
