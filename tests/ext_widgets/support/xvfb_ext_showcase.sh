#!/usr/bin/env bash
# Opens the showcase windows of every extended widget kind (tests/ext_widgets/showcase) and the
# three file-chooser dialogs under a virtual X display, drives the kinds that take input with
# xdotool and saves a screenshot after each step as <out>/<step>.png. The showcase windows and
# the images they show (made here with ImageMagick) join a copy of the resource tree in a
# scratch folder. The X libraries keep a few allocations to the end: no leak check here.
# Usage: xvfb_ext_showcase.sh <ui_runner> <resource root> <output folder>
set -euo pipefail
runner=$(realpath "$1")
res=$(realpath "$2")
out=$(realpath -m "$3")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mkdir -p "$out"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

# A copy of the tree made of links, with the showcase descriptions and images added.
cp -rs "$res/." "$tree/"
raw=$tree/assets/default/raw
cp "$here"/showcase/*.xml "$raw/ui/"
mkdir -p "$tree/demo/logs/old" "$tree/demo/settings"
echo "Corvana" >"$tree/demo/readme.txt"
printf 'time,ch1\n0,1.5\n' >"$tree/demo/wave_0001.csv"
printf 'time,ch1\n0,2.5\n1,2.6\n' >"$tree/demo/wave_0002.csv"
touch "$tree/demo/logs/run1.log"
img=$raw/images/xx
mkdir -p "$img"
for d in 0 1 2 3 4 5 6 7 8 9; do
  convert -size 24x40 xc:none -fill '#1e4e79' -font DejaVu-Sans-Bold -pointsize 34 \
    -gravity center -annotate 0 "$d" "$img/num_$d.png"
done
for f in 0 1 2 3 4 5 6 7; do
  angle=$((f * 45))
  convert -size 32x32 xc:none -fill '#2c6ab0' -draw "translate 16,16 rotate $angle circle 0,-10 0,-6" \
    -fill '#c0c0c0' -draw "circle 16,16 16,4" -fill none -stroke '#2c6ab0' -strokewidth 2 \
    -draw "translate 16,16 rotate $angle line 0,0 0,-12" "$img/frame$f.png"
done
convert -delay 12 -dispose background "$img"/frame?.png -loop 0 "$img/spinner.gif"
convert -size 150x150 xc:none -fill '#f4f4f4' -stroke '#404040' -strokewidth 3 \
  -draw 'circle 75,75 75,4' -stroke '#c02020' -strokewidth 4 -fill none \
  -draw 'arc 14,14 136,136 135,405' "$img/gauge_dial.png"
convert -size 150x150 xc:none -fill '#ffffff' -stroke '#303030' -strokewidth 4 \
  -draw 'circle 75,75 75,4' "$img/clock_bg.png"
convert -size 8x150 xc:none -fill '#303030' -draw 'rectangle 2,35 5,78' "$img/clock_hour.png"
convert -size 6x150 xc:none -fill '#303030' -draw 'rectangle 1,15 4,78' "$img/clock_minute.png"
convert -size 4x150 xc:none -fill '#c02020' -draw 'rectangle 1,10 2,85' "$img/clock_second.png"

xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -euo pipefail
  runner=$1 tree=$2 out=$3
  win=""
  start() {  # <ui name> <size>
    env -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 "$runner" "$1" --res "$tree" \
      --size "$2" --quit-after 120000 >"$out/$1.log" 2>&1 & pid=$!
    for i in $(seq 300); do xdotool search --name "ui runner" >/dev/null 2>&1 && break; sleep 0.2; done
    win=$(xdotool search --name "ui runner" | head -1)
    xdotool windowmove "$win" 0 0
    sleep 1.5
  }
  stop() {  # and wait for the window to go, so that the next search finds the next one
    kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true
    for i in $(seq 50); do xdotool search --name "ui runner" >/dev/null 2>&1 || break; sleep 0.1; done
  }
  shot() { sleep "${2:-1}"; import -window root -crop "$size+0+0" "$out/$1.png"; }
  click() { xdotool mousemove --window "$win" "$1" "$2" click 1; sleep 0.3; }
  drag() {  # x0 y0 x1 y1: a slow drag in ten steps
    xdotool mousemove --window "$win" "$1" "$2" mousedown 1; sleep 0.1
    for i in 1 2 3 4 5 6 7 8 9 10; do
      xdotool mousemove --window "$win" $(($1 + ($3 - $1) * i / 10)) $(($2 + ($4 - $2) * i / 10))
      sleep 0.05
    done
    sleep 0.3; xdotool mouseup 1; sleep 0.2
  }

  size=1000x420
  start ext_showcase_input $size
  click 500 410                # gives the window the X focus
  shot input-1-start
  drag 70 140 70 80            # the month wheel up by about two rows
  drag 180 80 180 150          # the minute wheel down, past its first option (it loops)
  click 275 106                # the percent wheel: a tap on the row below the middle
  shot input-2-text-selectors 1.5
  drag 600 110 400 110         # the slide view to its next page
  drag 880 80 720 80           # the slide menu two items on
  click 695 155                # the switches flip
  click 775 155
  shot input-3-slides-switches 1.5
  click 905 155                # the combo box opens its list
  shot input-4-combo-open
  click 905 245                # and takes an item (4800)
  click 200 250                # the multi-line edit: a click, then typing
  xdotool type --delay 40 "typed here "
  xdotool key Return
  shot input-5-combo-mledit
  click 550 260                # the colour picker: a click in the saturation-value square
  drag 590 230 590 320         # the hue bar
  drag 820 240 900 330         # the draggable handle
  shot input-6-picker-draggable
  stop

  size=800x420
  start ext_showcase_display $size
  shot display-1-start 2
  drag 450 250 450 170         # the list scrolls by a drag
  xdotool mousemove --window "$win" 450 200 click 5 click 5; sleep 0.5   # and by the wheel
  drag 700 250 620 190         # the scroll view scrolls both ways
  drag 700 385 450 385         # the horizontal list slides sideways
  click 160 305                # the vpage tab: the page loads its description
  shot display-2-scrolled-vpage
  stop

  size=800x480
  # The three choosers, each run by its file choosing function over a small folder.
  choose() {  # <open|save|folder>
    (cd "$tree/demo" && env -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 "$runner" --choose "$1" \
      --res "$tree" --size "$size" --quit-after 60000 >"$out/choose-$1.log" 2>&1) & pid=$!
    for i in $(seq 300); do xdotool search --name "ui runner" >/dev/null 2>&1 && break; sleep 0.2; done
    win=$(xdotool search --name "ui runner" | head -1)
    xdotool windowmove "$win" 0 0
    sleep 1.5
  }
  # Rows of 30 px from y 86: "..", logs, settings, readme.txt, wave_0001.csv, wave_0002.csv.
  choose open
  click 300 191                # readme.txt
  shot chooser-1-open
  click 530 438                # "open": the runner prints the chosen path
  stop
  choose folder
  click 300 131                # into "logs"
  shot chooser-2-folder 1.5
  stop
  choose save
  click 300 221                # wave_0001.csv
  shot chooser-3-save
  stop
' bash "$runner" "$tree" "$out"
ls "$out"/*.png
