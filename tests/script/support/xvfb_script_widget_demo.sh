#!/usr/bin/env bash
# Opens the "script_widget_demo" window on a virtual X display and drives its scripts with
# xdotool: steps the bar twice, answers the reset question with OK, and chooses a file in the
# chooser dialog. Checks what the scripts printed and saves a screenshot of each stage.
# Usage: xvfb_script_widget_demo.sh <ui_runner> <resource root> <screenshot prefix>
set -euo pipefail
runner=$(realpath "$1") res=$(realpath "$2") shots=$(realpath -m "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "demo" >"$work/notes.txt"
echo "skipped" >"$work/other.csv"
out="$work/out.log"
xvfb-run -a -s "-screen 0 640x480x24" bash -c '
  set -euo pipefail
  runner=$1 res=$2 shots=$3 out=$4 work=$5
  cd "$work"
  env -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 "$runner" script_widget_demo --res "$res" \
    --size 640x480 --quit-after 90000 >"$out" 2>&1 & pid=$!
  for i in $(seq 100); do xdotool search --name "ui runner" >/dev/null 2>&1 && break; sleep 0.2; done
  win=$(xdotool search --name "ui runner" | head -1)
  xdotool windowmove "$win" 0 0
  click() { xdotool mousemove --window "$win" "$1" "$2" click 1; }
  wait_for() { for i in $(seq 100); do grep -q "$1" "$out" && return 0; sleep 0.1; done; return 1; }
  # The first click waits for the window to take input: it is repeated until a script ran.
  for i in $(seq 20); do
    sleep 0.5
    click 120 190
    grep -q "^value" "$out" && break
  done
  click 120 190
  wait_for "^value 50" || true
  import -window root "$shots-1-stepped.png" || true
  # The question: a dialog in the middle of the screen; OK is its left button.
  click 320 190
  sleep 1.5
  import -window root "$shots-2-question.png" || true
  click "${OK_X:-270}" "${OK_Y:-270}"
  wait_for "^reset\|^kept" || true
  sleep 0.5
  # The chooser: the row under ".." is notes.txt (folders and other kinds are not listed).
  click 520 190
  sleep 1.5
  click 200 131
  sleep 0.5
  import -window root "$shots-3-chooser.png" || true
  click 450 438
  wait_for "^chosen\|^cancelled" || true
  sleep 0.5
  import -window root "$shots-4-chosen.png" || true
  kill "$pid" 2>/dev/null || true
  wait "$pid" || true
' bash "$runner" "$res" "$shots" "$out" "$work"
cat "$out"
grep -q "^value 25" "$out"
grep -q "^value 50" "$out"
grep -q "^reset" "$out"
grep -q "^chosen .*/notes.txt" "$out"
echo "script widget demo: dialog answered, widgets changed, file chosen"
