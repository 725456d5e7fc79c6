#!/usr/bin/env bash
# Opens the soft keyboard demo under a virtual X display with the soft-keyboard input method,
# taps the edit, types "zhongguo" on the keyboard's own keys with the pointer and saves what
# the screen shows; then picks the second candidate and saves the screen again (<shot>_picked). The X libraries keep a few allocations to the end: no leak check here.
# Usage: xvfb_soft_keyboard.sh <ui_runner> <resource root> <screenshot.png>
set -euo pipefail
runner=$1
res=$2
shot=$3
xvfb-run -a -s "-screen 0 800x480x24" bash -c '
  set -euo pipefail
  env -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 "$0" soft_keyboard_demo --res "$1" \
    --app-type 1 --quit-after 15000 & pid=$!
  for i in $(seq 150); do xdotool search --name "ui runner" >/dev/null 2>&1 && break; sleep 0.2; done
  win=$(xdotool search --name "ui runner" | head -1)
  xdotool windowmove "$win" 0 0; sleep 0.5
  tap() { xdotool mousemove --window "$win" "$1" "$2" click 1; sleep 0.25; }
  # The edit, twice: the first click may only give the window the X focus. The keyboard opens
  # below it.
  tap 400 86
  tap 400 86
  sleep 1
  # Key centres of the letter page: rows of 10, 9 and 9 keys from y 324, 368 and 412.
  row0() { tap $((4 + $1 * 80 + 38)) 324; }
  row1() { tap $((4 + $1 * 88 + 42)) 368; }
  row2() { tap $((4 + $1 * 88 + 42)) 412; }
  row2 1; row1 5; row0 8; row2 6; row1 4; row1 4; row0 6; row0 8   # z h o n g g u o
  sleep 1
  import -window root "$2"
  tap 110 281  # the second candidate
  sleep 1
  import -window root "${2%.png}_picked.png"
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
' "$runner" "$res" "$shot"
