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
status=0
# -noreset: a server resets when its last running client leaves, and drops every connection still
# being set up; an xdotool poll that ends while the program connects would take its display away.
xvfb-run -a -s "-screen 0 640x480x24 -noreset" bash -c '
  set -Eeuo pipefail
  trap "echo \"script widget demo: stopped at: \$BASH_COMMAND\" >&2" ERR
  runner=$1 res=$2 shots=$3 out=$4 work=$5
  cd "$work"
  env -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 "$runner" script_widget_demo --res "$res" \
    --size 640x480 --quit-after 240000 --report-windows >"$out" 2>&1 & pid=$!
  # Every wait is for what the program printed, for as long as it runs: a loaded machine only
  # makes the demo slower. What did not happen shows in the checks after the run.
  wait_for() {
    until grep -q "$1" "$out"; do kill -0 "$pid" 2>/dev/null || return 1; sleep 0.1; done
  }
  opened() { grep -c "^window opened" "$out" || true; }
  wait_opened_after() {
    until [ "$(opened)" -gt "$1" ]; do kill -0 "$pid" 2>/dev/null || return 1; sleep 0.1; done
  }
  # While it starts, the video layer makes and drops windows of the same name as the one it keeps:
  # the search waits until the program has opened its window, and the window is the one it found.
  wait_for "^window opened script_widget_demo" || true
  win=
  until win=$(xdotool search --onlyvisible --name "ui runner" 2>/dev/null | head -1) &&
    [ -n "$win" ]; do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  xdotool windowmove "$win" 0 0
  click() { xdotool mousemove --window "$win" "$1" "$2" click 1; }
  # The first click can come before the window takes input: it is repeated until a script ran.
  until grep -q "^value" "$out"; do
    kill -0 "$pid" 2>/dev/null || break
    click 120 190
    for i in $(seq 20); do grep -q "^value" "$out" && break; sleep 0.1; done
  done
  click 120 190
  wait_for "^value 50" || true
  import -window root "$shots-1-stepped.png" || true
  # The question: a dialog in the middle of the screen; OK is its left button.
  before=$(opened)
  click 320 190
  wait_opened_after "$before" || true
  import -window root "$shots-2-question.png" || true
  click "${OK_X:-270}" "${OK_Y:-270}"
  wait_for "^reset\|^kept" || true
  # The chooser: the row under ".." is notes.txt (folders and other kinds are not listed).
  before=$(opened)
  click 520 190
  wait_opened_after "$before" || true
  click 200 131
  import -window root "$shots-3-chooser.png" || true
  click 450 438
  wait_for "^chosen\|^cancelled" || true
  import -window root "$shots-4-chosen.png" || true
  kill "$pid" 2>/dev/null || true
  wait "$pid" || true
' bash "$runner" "$res" "$shots" "$out" "$work" || status=$?
# What the program printed tells why a run failed as much as what it did.
cat "$out"
[ "$status" = 0 ]
grep -q "^value 25" "$out"
grep -q "^value 50" "$out"
grep -q "^reset" "$out"
grep -q "^chosen .*/notes.txt" "$out"
echo "script widget demo: dialog answered, widgets changed, file chosen"
