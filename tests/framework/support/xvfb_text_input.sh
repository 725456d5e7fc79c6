#!/usr/bin/env bash
# Types into the text input demo under a virtual X display with xdotool and saves what the
# screen shows; the demo itself checks the committed text. The X libraries keep a few
# allocations to the end, so the sanitizer's leak check is off here.
# Usage: xvfb_text_input.sh <test_framework binary> <screenshot.png>
set -euo pipefail
bin=$1
shot=$2
xvfb-run -a -s "-screen 0 640x480x24" bash -c '
  set -euo pipefail
  env -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 "$0" --gtest_also_run_disabled_tests \
    --gtest_filter=XvfbTextInput.DISABLED_TypedTextReachesTheServedWidget & pid=$!
  for i in $(seq 50); do xdotool search --name "text input demo" >/dev/null 2>&1 && break; sleep 0.2; done
  win=$(xdotool search --name "text input demo" | head -1)
  xdotool windowmove "$win" 0 0; sleep 0.3
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  xdotool type --window "$win" --delay 50 "hello, World"; sleep 0.5
  import -window root "$1"
  xdotool key --window "$win" Escape
  wait $pid
' "$bin" "$shot"
