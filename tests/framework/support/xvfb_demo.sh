#!/usr/bin/env bash
# Runs the demo window under a virtual X display, clicks and types into it with xdotool and
# saves what the screen shows. The X libraries keep a few allocations to the end, so the
# sanitizer's leak check is off here. Usage: xvfb_demo.sh <test_framework binary> <screenshot.png>
set -euo pipefail
bin=$1
shot=$2
xvfb-run -a -s "-screen 0 640x480x24" bash -c '
  set -euo pipefail
  env -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 "$0" --gtest_also_run_disabled_tests \
    --gtest_filter=XvfbDemo.DISABLED_RunsARealWindow & pid=$!
  for i in $(seq 50); do xdotool search --name "screen demo" >/dev/null 2>&1 && break; sleep 0.2; done
  win=$(xdotool search --name "screen demo" | head -1)
  xdotool windowmove "$win" 0 0; sleep 0.3
  xdotool mousemove --window "$win" 60 60 click 1; sleep 0.2
  xdotool mousemove --window "$win" 400 80 click 1; sleep 0.2
  xdotool mousemove --window "$win" 240 280 click 1; sleep 0.2
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  xdotool type --window "$win" --delay 50 "hello"; sleep 0.5
  import -window root "$1"
  xdotool key --window "$win" Escape
  wait $pid
' "$bin" "$shot"
