#!/usr/bin/env bash
# Walks the program as a user does, from outside: a simulated module on a pseudo-terminal, the
# real program on a virtual display, every click made with xdotool at a place worked out from the
# window's size, a screenshot after each step, and every outcome read from outside the program
# (frames the module received, the CSV logs in its working folder, its exit status).
# Usage: walk.sh <corvana> <module_simulator> <window_close> <keep_loaded.so> <work folder>
#        <screenshot folder>
set -euo pipefail
W=1280 H=800
if [ "${E2E_ON_XVFB:-}" != 1 ]; then
  exec xvfb-run -a -s "-screen 0 ${W}x${H}x24" env E2E_ON_XVFB=1 "$0" "$@"
fi
program=$1 simulator=$2 closer=$3 keep_loaded=$4 work=$5 shots=$6
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work" "$shots"
mkdir -p "$work/run" "$shots"
cd "$work"

say() { echo "walk: $*"; }
step=0
shot() {
  step=$((step + 1))
  import -window root "$shots/$(printf %02d "$step")-$1.png" 2>/dev/null || true
}
die() { echo "walk: FAILED: $*" >&2; shot "failed"; exit 1; }

# --- the module -------------------------------------------------------------------------------
mkfifo orders
RATE=2000
"$simulator" --rate "$RATE" --record frames.txt <orders >sim.out 2>sim.err & sim_pid=$!
exec 3>orders
order() { echo "$*" >&3; }
# A module still streaming into a port nobody reads can block in its write: it gets a moment
# to quit, then a signal.
cleanup() {
  order quit 2>/dev/null || true
  [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null || true
  for _ in $(seq 30); do kill -0 "$sim_pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$sim_pid" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do grep -q '^port ' sim.out && break; sleep 0.1; done
port=$(sed -n 's/^port //p' sim.out | head -1)
[ -n "$port" ] || die "the simulator made no port"
# The program is offered a link to the pty: a port the module opens again may get another
# number (other programs take and free ptys meanwhile), the link keeps its name.
port_link="$work/module-port"
ln -sfn "$port" "$port_link"
# The latest "sent" count the simulator printed after a "stats" order.
sent() {
  local before
  before=$(grep -c '^sent ' sim.out || true)
  order stats
  for _ in $(seq 50); do [ "$(grep -c '^sent ' sim.out || true)" -gt "$before" ] && break; sleep 0.05; done
  grep '^sent ' sim.out | tail -1 | cut -d' ' -f2
}
frames_since() { tail -n +"$(( $1 + 1 ))" frames.txt | cut -d' ' -f2-; }
frame_count() { wc -l <frames.txt; }

# --- the program ------------------------------------------------------------------------------
# The software renderer: the GL driver of the virtual display keeps allocations past exit that
# would hide the program's own leaks.
# Under the address sanitizer its runtime must come first among the preloaded libraries.
preload=$keep_loaded
asan=$(ldd "$program" | awk '/libasan/ { print $3 }')
[ -n "$asan" ] && preload="$asan:$keep_loaded"
# X11 by name: left to choose, the video layer sometimes falls back to its invisible offscreen
# driver, and the program runs without a window.
(cd run && exec env SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software CORVANA_EXTRA_PORTS="$port_link" \
  LD_PRELOAD="$preload" LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0" \
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=1:alloc_dealloc_mismatch=0" \
  "$program" "$W" "$H" >../app.out 2>&1) & app_pid=$!
# A loaded machine can take most of a minute to show a program built with the sanitizers.
win=
for _ in $(seq 400); do
  win=$(xdotool search --onlyvisible --name '^Corvana' 2>/dev/null | head -1 || true)
  [ -n "$win" ] && break
  kill -0 "$app_pid" 2>/dev/null || die "the program ended at start-up: $(tail -5 app.out)"
  sleep 0.2
done
[ -n "$win" ] || die "no window"
xdotool windowmove --sync "$win" 0 0 || true
eval "$(xdotool getwindowgeometry --shell "$win")"
[ "$WIDTH" = "$W" ] && [ "$HEIGHT" = "$H" ] || die "window is ${WIDTH}x${HEIGHT}, asked ${W}x${H}"

# Colour of one pixel of the window as "r g b".
pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
    sed -n 's/.*#\([0-9A-Fa-f]\{2\}\)\([0-9A-Fa-f]\{2\}\)\([0-9A-Fa-f]\{2\}\).*/\1 \2 \3/p' |
    { read -r r g b; echo "$((16#$r)) $((16#$g)) $((16#$b))"; }
}
click() { xdotool mousemove --window "$win" "$1" "$2" click 1; sleep "${3:-0.4}"; }

# Places, from the main window's layout: a side panel 230 wide under a 50 high title bar, the
# model pages right of it above the 30 high status strip, three 130 wide tabs on each page.
product() {  # radio button of the model at a position in the list
  click 30 $((110 + 40 * $1))
}
PORT_COMBO="$((230 - 30)) 453"
OPEN_PORT="135 539"
CONFIG_TAB="425 70"
TEST_TAB="555 70"
START="285 114"
CONTINUE="381 114"
APPLY="$((W - 90)) $((H - 30 - 10 - 18))"
STRIP="8 $((H - 15))"
PORT_LIGHT="27 543"   # green while the port is open

# The status strip's kind from its colour: success green, error red, info blue, or none.
strip_kind() {
  local r g b
  read -r r g b < <(pixel $STRIP)
  if [ "$g" -ge 80 ] && [ "$r" -lt 40 ] && [ "$b" -lt 40 ]; then echo success
  elif [ "$r" -ge 100 ] && [ "$g" -lt 40 ] && [ "$b" -lt 40 ]; then echo error
  elif [ "$b" -ge 70 ] && [ "$r" -lt 40 ] && [ "$g" -lt 60 ]; then echo info
  elif [ "$r" -ge 200 ] && [ "$g" -ge 200 ] && [ "$b" -ge 200 ]; then echo none
  else echo fading; fi
}
wait_strip() {  # kind, seconds
  local n=$(( ${2:-5} * 10 ))
  for _ in $(seq "$n"); do [ "$(strip_kind)" = "$1" ] && return 0; sleep 0.1; done
  return 1
}
# Strips fade out on their own: wait for a clear strip before an action that shows one.
clear_strip() { wait_strip none 8 || die "the status strip stays up"; }

# The window takes input once its first frame is painted: the title bar is no longer black.
painted=
for _ in $(seq 300); do
  read -r r g b < <(pixel 5 25)
  [ $((r + g + b)) -gt 0 ] && { painted=1; break; }
  sleep 0.2
done
[ -n "$painted" ] || die "the window stays black"
sleep 0.5
shot start

# The virtual display has no window manager to keep the window's minimum size: the program
# grows a window shrunk below it back to 1024 x 600 by itself.
xdotool windowsize --sync "$win" 800 500 || true
for _ in $(seq 50); do
  eval "$(xdotool getwindowgeometry --shell "$win")"
  [ "$WIDTH" = 1024 ] && [ "$HEIGHT" = 600 ] && break
  sleep 0.1
done
[ "$WIDTH" = 1024 ] && [ "$HEIGHT" = 600 ] || die "shrunk to 800x500 the window stays ${WIDTH}x${HEIGHT}"
sleep 0.5
shot smallest
xdotool windowsize --sync "$win" "$W" "$H" || true
for _ in $(seq 50); do
  eval "$(xdotool getwindowgeometry --shell "$win")"
  [ "$WIDTH" = "$W" ] && [ "$HEIGHT" = "$H" ] && break
  sleep 0.1
done
sleep 0.5

# The pty is the first port after the machine's own serial ports (those with a device behind).
machine_ports=0
for t in /sys/class/tty/*; do
  [ -e "$t/device" ] || continue
  case ${t##*/} in ttyS*) [ "$(cat "$t/type" 2>/dev/null || echo 0)" != 0 ] || continue ;; esac
  machine_ports=$((machine_ports + 1))
done

open_port() {
  clear_strip
  click $PORT_COMBO 0.8
  shot port-list
  click 120 $((485 + 30 * machine_ports)) 0.5
  click $OPEN_PORT
  wait_strip success 5 || die "opening the port showed no success"
  shot port-open
}

apply_config() {  # expected frames (one per argument, hex as the module sees them)
  local before
  before=$(frame_count)
  click $CONFIG_TAB 0.6
  shot "$model-config"
  clear_strip
  click $APPLY 0.1
  wait_strip success 5 || die "$model: applying the configuration showed no success"
  shot "$model-applied"
  local got expected
  got=$(frames_since "$before" | sort)
  expected=$(printf '%s\n' "$@" | sort)
  [ "$got" = "$expected" ] || die "$model: the module received
$got
expected
$expected"
  say "$model: configuration frames as expected"
}

# Rows of the newest log of a model. The log is written through a buffer: only a closed log
# tells what was logged, and a log without a break in the module's wave shows that rows went on
# while the page was paused.
newest_log() { ls -t run/log/"$1"_*.csv 2>/dev/null | head -1; }
# The newest log of model $1 holds the $2 samples it sent, less the replies still on their way at
# stop (at most a few periods' worth), which stop drops; leaves its path in log.
check_two_channel_log() {
  log=$(newest_log "$1")
  [ -n "$log" ] || die "$1: no log"
  local out
  out=$(python3 "$here/check_csv.py" "$log" 2 --min-rows $(($2 - 3)) --max-rows "$2") ||
    die "$1: log $log does not hold the $2 samples sent"
  say "$1: $out of $2 samples sent"
}
rows_of() { local f; f=$(newest_log "$1"); [ -n "$f" ] && python3 -c "
import sys; print(sum(1 for _ in open(sys.argv[1], 'rb')))" "$f" || echo 0; }

# --- qel5ka: open the port, configure, start, pause, continue, stop ---------------------------
model=qel5ka
product 1
open_port
# Defaults of the page: address 0x48, 40 Hz, interrupt mode, positive, 4 triggers, 38/37 degrees.
apply_config \
  "AA 55 00 08 00 00 20 01 00 29" \
  "AA 55 00 08 00 00 24 48 00 74" \
  "AA 55 00 0A 00 00 21 01 00 02 00 2E" \
  "AA 55 00 10 00 00 22 00 42 18 00 00 42 14 00 00 00 E2" \
  "AA 55 00 10 00 00 22 01 42 18 00 00 42 14 00 00 00 E3"
click $TEST_TAB 0.6
reads_before=$(sent)
click $START 2
shot "$model-drawing"
click $CONTINUE 1.5
shot "$model-paused"
click $CONTINUE 1
shot "$model-continued"
click $START 1
shot "$model-stopped"
reads=$(( $(sent) - reads_before ))
check_two_channel_log $model $reads
rows_stopped=$(rows_of $model)
sleep 0.5
[ "$(rows_of $model)" = "$rows_stopped" ] || die "$model: rows written after stop"

# --- vor3535: comparison mode chosen from its list, applied, drawn and logged -------------------
model=vor3535
clear_strip
product 3
click $CONFIG_TAB 0.6
click 510 259 0.8   # the alarm-mode list opens below its combo
shot "$model-alarm-modes"
click 510 321 0.8   # its second option, the comparison mode
# Defaults otherwise: address 0x48, 40 Hz, positive, 4 triggers, 38/37 degrees.
apply_config \
  "AA 55 00 08 00 03 24 48 00 77" \
  "AA 55 00 08 00 03 20 01 00 2C" \
  "AA 55 00 0A 00 03 21 00 00 02 00 30" \
  "AA 55 00 10 00 03 22 00 42 18 00 00 42 14 00 00 00 E5" \
  "AA 55 00 10 00 03 22 01 42 18 00 00 42 14 00 00 00 E6"
click $TEST_TAB 0.6
reads_before=$(sent)
click $START 2
shot "$model-drawing"
click $START 1
shot "$model-stopped"
reads=$(( $(sent) - reads_before ))
check_two_channel_log $model $reads
grep -q '^报警模式：,比较模式' "$log" || die "$model: the log's settings do not name the comparison mode"

# --- vor2323: voltage mode at 900 Hz, then 250-record batches through start, pause, stop ----
model=vor2323
clear_strip
product 6
click $CONFIG_TAB 0.6
click 630 127    # the voltage work model
click 780 171    # 900 Hz
apply_config \
  "AA 55 00 0B 00 02 23 00 00 00 0F 00 3F" \
  "AA 55 00 08 00 02 21 02 00 2D"
grep -rqs "voltage_model" run/ || die "$model: the settings file does not hold the new work model"
click $TEST_TAB 0.6
STREAM_ALL="AA 55 00 12 00 02 11 00 00 00 FA 00 01 02 03 04 05 06 01 34"
STOP_STREAM="AA 55 00 07 00 02 40 00 49"
before=$(frame_count)
sent_before=$(sent)
click $START 2
shot "$model-drawing"
frames_since "$before" | grep -qx "$STREAM_ALL" || die "$model: no streamed read of the 7 channels"
click $CONTINUE 1.5
shot "$model-paused"
click $CONTINUE 1
shot "$model-continued"
click $START 1
shot "$model-stopped"
frames_since "$before" | grep -qx "$STOP_STREAM" || die "$model: stop sent no stop command"
streamed=$(( $(sent) - sent_before ))
# Stop drops what is still on its way, and the module streams on until the stop command lands.
log=$(newest_log $model)
out=$(python3 "$here/check_csv.py" "$log" 7 --min-rows $((streamed - RATE / 2)) --max-rows "$streamed") ||
  die "$model: log $log does not hold the $streamed records streamed"
say "$model: $out of $streamed records streamed"
rows_stopped=$(rows_of $model)
sleep 0.5
[ "$(rows_of $model)" = "$rows_stopped" ] || die "$model: rows written after stop"

# --- the port vanishes mid-stream: the rows stay, the port closes, the user opens it again ------
sleep 1.1   # a new log name (it carries the second of the start)
sent_before=$(sent)
click $START 1.5
at_close=$(( $(sent) - sent_before ))
order close
# The strip fades in: the screenshot waits until it is red.
wait_strip error 5 || die "$model: no red strip after the port vanished"
shot "$model-port-vanished"
# The program closes the port that is gone by itself: its light is no longer green.
read -r r g b < <(pixel $PORT_LIGHT)
if [ "$g" -gt $((r + 40)) ]; then die "$model: the port still shows open after it vanished"; fi
log=$(newest_log $model)
out=$(python3 "$here/check_csv.py" "$log" 7 --min-rows $((at_close - RATE / 10))) ||
  die "$model: the log lost rows received before the port vanished ($at_close streamed)"
say "$model: $out, $at_close streamed before the port vanished"
order reopen
for _ in $(seq 50); do [ "$(grep -c '^port ' sim.out)" -ge 2 ] && break; sleep 0.1; done
port=$(sed -n 's/^port //p' sim.out | tail -1)
[ "$(grep -c '^port ' sim.out)" -ge 2 ] || die "the module did not come back"
ln -sfn "$port" "$port_link"
open_port
before=$(frame_count)
click $START 1.5
frames_since "$before" | grep -qx "$STREAM_ALL" || die "$model: no streamed read on the port opened again"
shot "$model-streaming-again"

# --- quit with the port open and drawing: the program closes its files and ends cleanly --------
clear_strip
"$closer" "$win" || die "could not ask the window to close"
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then die "the program did not end on close"; fi
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" = 0 ] || die "the program ended with status $status: $(tail -20 app.out)"
grep -q 'ERROR: \(Address\|Leak\)Sanitizer\|runtime error' app.out && die "sanitizer report: $(grep -m3 -A5 Sanitizer app.out)"
say "closed cleanly with the port open"
say "passed; screenshots in $shots"
