#!/usr/bin/env bash
# Opens the "script_demo" window of the resource tree on a virtual X display, clicks its button
# and types two keys with xdotool, and checks that the scripts of the UI description ran with
# the event's data. Saves what the screen showed.
# Usage: xvfb_script_demo.sh <ui_runner> <resource root> <screenshot.png>
set -euo pipefail
runner=$1 res=$2 shot=$3
out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
# -noreset: a server resets when its last running client leaves, and drops every connection still
# being set up; an xdotool poll that ends while the program connects would take its display away.
xvfb-run -a -s "-screen 0 640x480x24 -noreset" bash -c '
  set -Eeuo pipefail
  trap "echo \"script demo: stopped at: \$BASH_COMMAND\" >&2" ERR
  runner=$1 res=$2 shot=$3 out=$4
  env -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 "$runner" script_demo --res "$res" \
    --size 480x320 --quit-after 240000 --report-windows >"$out" 2>&1 & pid=$!
  # Every wait lasts as long as the program runs: a loaded machine only makes the demo slower.
  # While it starts, the video layer makes and drops windows of the same name as the one it keeps:
  # the search waits until the program has opened its window, and the window is the one it found.
  until grep -q "^window opened script_demo" "$out"; do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  win=
  until win=$(xdotool search --onlyvisible --name "ui runner" 2>/dev/null | head -1) &&
    [ -n "$win" ]; do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  xdotool windowmove "$win" 0 0
  # The first click waits for the window to take input: it is repeated until a handler ran.
  until grep -q "^clicked" "$out"; do
    kill -0 "$pid" 2>/dev/null || break
    xdotool mousemove --window "$win" 240 120 click 1
    for j in $(seq 20); do grep -q "^clicked" "$out" && break; sleep 0.1; done
  done
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  xdotool type --window "$win" --delay 80 "ab"
  until grep -q "^key b" "$out"; do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
  import -window root "$shot" || true
  kill "$pid" 2>/dev/null || true
  wait "$pid" || true
' bash "$runner" "$res" "$shot" "$out" || status=$?
# What the program printed tells why a run failed as much as what it did.
cat "$out"
[ "$status" = 0 ]
grep -q "^clicked 240 120" "$out"
grep -q "^sum 360" "$out"
grep -q "^key a" "$out"
grep -q "^key b" "$out"
echo "script demo: handlers ran"
