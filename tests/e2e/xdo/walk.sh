#!/usr/bin/env bash
# Walks the program as a user does, from outside: a simulated module on a pseudo-terminal, the
# real program on a virtual display, every click made with xdotool at a place worked out from the
# window's size, a screenshot after each step, and every outcome read from outside the program
# (frames the module received, the CSV logs in its working folder, its exit status).
# Every step waits for its outcome, however long a loaded machine takes (up to bounds of tens of
# seconds), every wait ends at the walk's one deadline, and whatever ends the walk says why.
# Usage: walk.sh <corvana> <module_simulator> <window_close> <keep_loaded.so> <work folder>
#        <screenshot folder>
set -Eeuo pipefail
W=1280 H=800
# The walk's own limit, below the test's (ctest ends a test at its limit without a word from it):
# every wait checks it, so that a slow run still says what it was waiting for when time ran out.
walk_seconds=${E2E_WALK_SECONDS:-210}
if [ "${E2E_ON_XVFB:-}" != 1 ]; then
  export E2E_WALK_DEADLINE=$((EPOCHSECONDS + walk_seconds))
  work=$5 shots=$6
  rm -rf "$work" "$shots"
  mkdir -p "$work/run" "$shots"
  # xvfb-run looks for a free display from the number given, tries ten and then runs the walk
  # all the same, on a display with no server of its own: walks started together start their
  # search at different numbers. The display server's own words (a display it could not take, a
  # client it dropped) are kept for a walk that fails: xvfb-run sends them nowhere by default.
  status=0
  # -noreset: when its last running client leaves, a server resets and drops every connection
  # still being set up, as the program's may be while a search for its window ends.
  xvfb-run -n $((100 + RANDOM % 900)) -a -e "$work/xvfb.err" -s "-screen 0 ${W}x${H}x24 -noreset" \
    env E2E_ON_XVFB=1 "$0" "$@" || status=$?
  if [ "$status" != 0 ]; then
    echo "walk: FAILED with status $status; the end of the display server's output:" >&2
    tail -n 20 "$work/xvfb.err" >&2 || true
  fi
  exit "$status"
fi
program=$1 simulator=$2 closer=$3 keep_loaded=$4 work=$5 shots=$6
deadline=${E2E_WALK_DEADLINE:-$((EPOCHSECONDS + walk_seconds))}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work/run" "$shots"
cd "$work"

say() { echo "walk: $*"; }
step=0
shot() {
  step=$((step + 1))
  import -window root "$shots/$(printf %02d "$step")-$1.png" 2>/dev/null || true
}
# set -e ends the walk on any failing command without a word: the trap names the command, and the
# end of the walk shows what the program, the module and the strip watcher said last.
reported=
failed_at=
trap 'failed_at="line $LINENO: $BASH_COMMAND"' ERR
die() { reported=1; echo "walk: FAILED: $*" >&2; shot "failed"; exit 1; }
tell() {
  local f
  for f in app.out sim.err strip.err screen.err; do
    [ -s "$f" ] || continue
    echo "walk: the end of $f:" >&2
    tail -n 20 "$f" >&2
  done
}
on_exit() {
  local status=$?
  if [ "$status" != 0 ]; then
    if [ -z "$reported" ]; then
      echo "walk: FAILED: status $status at ${failed_at:-an unknown command}" >&2
      shot "failed"
    fi
    tell
  fi
  cleanup
}
# A module still streaming into a port nobody reads can block in its write, and a program still
# running when the walk fails can take long over its exit (a leak check under the sanitizers):
# each gets a moment to quit, then a signal, so that a walk out of time ends within the test's.
cleanup() {
  local left=()
  [ -z "${sim_pid:-}" ] || left+=("$sim_pid")
  [ -z "${app_pid:-}" ] || left+=("$app_pid")
  [ -z "${sim_pid:-}" ] || (echo quit >&3) 2>/dev/null || true
  [ -z "${watch_pid:-}" ] || kill "$watch_pid" 2>/dev/null || true
  [ -z "${screen_pid:-}" ] || kill "$screen_pid" 2>/dev/null || true
  [ -z "${app_pid:-}" ] || kill "$app_pid" 2>/dev/null || true
  for _ in $(seq 30); do running "${left[@]}" || break; sleep 0.1; done
  kill -9 "${left[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
}
running() {  # pids
  local pid
  for pid; do kill -0 "$pid" 2>/dev/null && return 0; done
  return 1
}
trap on_exit EXIT
# Ends the walk, naming what it waited for, once the walk's deadline has passed.
in_time() {  # what is waited for
  [ "$EPOCHSECONDS" -ge "$deadline" ] || return 0
  die "the walk's ${walk_seconds} s ran out while waiting for $1"
}
# Runs a check until it holds, for at most the given seconds and never past the walk's deadline;
# meanwhile the module, the program and the strip watcher must live on.
within() {
  local end=$((SECONDS + $1)) where="line ${BASH_LINENO[0]} (${FUNCNAME[1]})"
  shift
  in_time "$* at $where"
  until "$@"; do
    alive
    [ "$SECONDS" -lt "$end" ] || return 1
    in_time "$* at $where"
    sleep 0.1
  done
}
# Runs a check until it holds, bounded by the walk's deadline alone: for an outcome that a loaded
# machine may be slow to show, and that only the program's failure keeps from showing.
await() {  # what is waited for, check...
  local what=$1
  shift
  in_time "$what"
  until "$@"; do
    alive
    in_time "$what"
    sleep 0.1
  done
}
alive() {
  kill -0 "${sim_pid:-}" 2>/dev/null || die "the module simulator has ended"
  [ -z "${app_pid:-}" ] || kill -0 "$app_pid" 2>/dev/null || die "the program has ended"
  [ -z "${watch_pid:-}" ] || kill -0 "$watch_pid" 2>/dev/null || die "the strip watcher has ended"
  [ -z "${screen_pid:-}" ] || kill -0 "$screen_pid" 2>/dev/null || die "the screen reader has ended"
}

screen_size=$(xdotool getdisplaygeometry 2>&1) || die "no display $DISPLAY: $screen_size"
[ "$screen_size" = "$W $H" ] || die "display $DISPLAY is not the walk's own: it is $screen_size"

# --- the module -------------------------------------------------------------------------------
mkfifo orders
RATE=2000
"$simulator" --rate "$RATE" --record frames.txt <orders >sim.out 2>sim.err & sim_pid=$!
exec 3>orders
# An order to a module that has ended would end the walk on a broken pipe.
order() {
  kill -0 "$sim_pid" 2>/dev/null || die "the module simulator has ended"
  echo "$*" >&3
}
ports_made() {
  local n
  n=$(grep -cs '^port ' sim.out || true)
  [ "${n:-0}" -ge "$1" ]
}
within 30 ports_made 1 || die "the simulator made no port"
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
  within 30 more_stats "$before" || die "the module does not answer a stats order"
  grep '^sent ' sim.out | tail -1 | cut -d' ' -f2
}
more_stats() { [ "$(grep -c '^sent ' sim.out || true)" -gt "$1" ]; }
frames_since() { tail -n +"$(( $1 + 1 ))" frames.txt | cut -d' ' -f2-; }
frame_count() { wc -l <frames.txt; }
# Whether the module received the frame since the count; the module records what it receives
# every few hundredths of a second. (grep reads on to the end: a pipe closed early would fail it.)
received() { frames_since "$1" | grep -x "$2" >/dev/null; }

# --- the program ------------------------------------------------------------------------------
# The software renderer: the GL driver of the virtual display keeps allocations past exit that
# would hide the program's own leaks.
# Under the address sanitizer its runtime must come first among the preloaded libraries.
preload=$keep_loaded
asan=$(ldd "$program" | awk '/libasan/ { print $3 }') || die "cannot list the libraries of $program"
[ -n "$asan" ] && preload="$asan:$keep_loaded"
# X11 by name: left to choose, the video layer sometimes falls back to its invisible offscreen
# driver, and the program runs without a window.
(cd run && exec env SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software CORVANA_EXTRA_PORTS="$port_link" \
  LD_PRELOAD="$preload" LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0" \
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=1:alloc_dealloc_mismatch=0" \
  "$program" "$W" "$H" >../app.out 2>&1) & app_pid=$!
# A loaded machine can take most of a minute to show a program built with the sanitizers.
win=
found_window() {
  win=$(xdotool search --onlyvisible --name '^Corvana' 2>/dev/null | head -1 || true)
  [ -n "$win" ]
}
within 120 found_window || die "no window"
xdotool windowmove --sync "$win" 0 0 || true
WIDTH= HEIGHT=
geometry() {
  local shell
  shell=$(xdotool getwindowgeometry --shell "$win") || return 1
  eval "$shell"
}
sized() { geometry && [ "$WIDTH" = "$1" ] && [ "$HEIGHT" = "$2" ]; }
sized "$W" "$H" || die "window is ${WIDTH}x${HEIGHT}, asked ${W}x${H}"

# The interpreter itself: a launcher in front of it can take a second a call.
py=$(python3 -c 'import sys; print(sys.executable)') || die "no python3"
# The screen reader: one interpreter answers every read of the screen, so that a poll costs a
# request and not an interpreter's start (a second on a loaded machine).
mkfifo screen.in screen.out
"$py" "$here/screen.py" serve <screen.in >screen.out 2>screen.err & screen_pid=$!
exec 4>screen.in 5<screen.out
# Asks the screen reader; its answer is left in answer.
answer=
ask() {  # request...
  local status=0
  kill -0 "$screen_pid" 2>/dev/null || die "the screen reader has ended"
  # Written in a subshell: a reader that has ended would end the walk on a broken pipe.
  (echo "$*" >&4) 2>/dev/null || die "the screen reader has ended"
  read -r -t $((deadline > EPOCHSECONDS ? deadline - EPOCHSECONDS : 1)) answer <&5 || status=$?
  [ "$status" = 0 ] && return 0
  [ "$status" -le 128 ] || in_time "the screen reader to answer '$*'"
  die "the screen reader has ended"
}
# Colour of one pixel of the window; checks read it into r g b.
r= g= b=
rgb() {
  ask pixel "$1" "$2"
  read -r r g b <<<"$answer"
}
blue() { rgb "$1" "$2" && [ "$b" -ge 150 ] && [ "$r" -lt 80 ]; }  # a checked radio, a list's frame

# Places, from the main window's layout: a side panel 230 wide under a 50 high title bar, the
# model pages right of it above the 30 high status strip, three 130 wide tabs on each page.
product() {  # radio button of the model at a position in the list
  local y=$((110 + 40 * $1))
  click_until 30 "$y" blue 30 "$y" || die "$model: its product button does not take: $why"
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
PORT_LIST="10 480"    # the left edge of the port list, blue while it is open
HELP="$((W - 105)) 15"  # on the help button, clear of its text
REST="640 25"         # on the title, where the pointer changes nothing

# Proves that the program has handled all input sent so far: the pointer leaves the help button
# and comes back onto it, and the button takes its hover shade only once the program has handled
# the move back, after every event sent before it (the program handles its input in order, runs
# its timers, then paints). The shade never comes while a list holds the pointer: with an outcome
# given (in outcome), the wait ends as soon as that shows.
help_hovered() { rgb $HELP && [ $((b - r)) -ge 15 ]; }
help_plain() { rgb $HELP && [ $((b - r)) -le 5 ]; }
outcome=()
shown() { [ ${#outcome[@]} -gt 0 ] && "${outcome[@]}"; }
shown_or() { shown || "$@"; }
settle() {  # what the program is to handle
  xdotool mousemove --window "$win" $REST
  await "$1 (the help button's plain shade)" shown_or help_plain
  shown && return 0
  xdotool mousemove --window "$win" $HELP
  await "$1 (the help button's hover shade)" shown_or help_hovered
}
# Clicks a place once, the program settled before, and waits for the check to hold. The outcome
# can show before the program shows that it handled the click (a list that opens holds the
# pointer), or after it (a strip fades in for half a second): once the program has settled after
# the click, and again a second later, it has shown all that the click does, and the strip
# watcher has had time to write it down. A missing outcome then is the program's fault: the
# cause is left in why.
why=
click_until() {  # x y check...
  local x=$1 y=$2 round
  shift 2
  outcome=()
  settle "the program to take input before the click at $x $y"
  outcome=("$@")
  xdotool mousemove --window "$win" "$x" "$y" click 1
  for round in 1 2; do
    [ "$round" = 1 ] || sleep 1
    settle "the click at $x $y to show '$*'"
    shown && return 0
  done
  within 3 shown && return 0
  why="the program handled the click at $x $y and painted a second later, yet '$*' does not hold"
  return 1
}
# A button whose label changes with each click (start and stop, pause and continue): the label
# must have changed once the program has handled the click. It is read with the pointer
# elsewhere and that move handled, so that the hover shade does not count.
label() { ask text $(($1 - 35)) $(($2 - 10)) 70 20; }  # x y: leaves a digest in answer
toggle() {  # x y what
  local before round
  outcome=()
  settle "the program to take input before $model's $3"
  label "$1" "$2"
  before=$answer
  xdotool mousemove --window "$win" "$1" "$2" click 1
  for round in 1 2; do
    [ "$round" = 1 ] || sleep 1
    settle "$model's $3 at $1 $2 to be handled"
    label "$1" "$2"
    [ "$answer" = "$before" ] || return 0
  done
  die "$model: $3 does not take: the program handled the click at $1 $2 and painted a second" \
    "later, yet the button's label is as before"
}
# A page's tab is white while the page shows.
tab_shown() { rgb "$1" 55 && [ "$r" -ge 250 ] && [ "$g" -ge 250 ] && [ "$b" -ge 250 ]; }
show_tab() {
  click_until "$1" "$2" tab_shown "$1" || die "$model: the tab at $1 does not show: $why"
}

# The window takes input once its first frame is painted: the title bar is no longer black.
painted() { rgb 5 25 && [ $((r + g + b)) -gt 0 ]; }
within 60 painted || die "the window stays black"

# A strip shows at full colour for about a second, less than a read of the screen can take on a
# loaded machine: a watcher reads it all the time and writes down each kind it turns to.
"$py" "$here/screen.py" watch $STRIP >strip.log 2>strip.err 4>&- 5>&- & watch_pid=$!
within 30 test -s strip.log || die "the strip watcher writes nothing"
strip_mark() { wc -l <strip.log; }
# Whether the strip has turned to the kind since the mark.
strip_since() { tail -n +"$(( $1 + 1 ))" strip.log | grep -x "$2" >/dev/null; }
strip_told() { strip_since "$1" success || strip_since "$1" error; }
strip_is() { [ "$(tail -n 1 strip.log)" = "$1" ]; }
# Strips fade out on their own: wait for a clear strip before an action that shows one.
clear_strip() { within 30 strip_is none || die "the status strip stays up"; }
sleep 0.5
shot start

# The virtual display has no window manager to keep the window's minimum size: the program
# grows a window shrunk below it back to 1024 x 600 by itself.
xdotool windowsize --sync "$win" 800 500 || true
within 30 sized 1024 600 || die "shrunk to 800x500 the window stays ${WIDTH}x${HEIGHT}"
sleep 0.5
shot smallest
xdotool windowsize --sync "$win" "$W" "$H" || true
within 30 sized "$W" "$H" || die "grown to ${W}x${H} the window stays ${WIDTH}x${HEIGHT}"
sleep 0.5

# The pty is the first port after the machine's own serial ports (those with a device behind).
machine_ports=0
for t in /sys/class/tty/*; do
  [ -e "$t/device" ] || continue
  case ${t##*/} in ttyS*) [ "$(cat "$t/type" 2>/dev/null || echo 0)" != 0 ] || continue ;; esac
  machine_ports=$((machine_ports + 1))
done

# An open list holds the pointer, so the program cannot show that it handled a click on an
# option: an option is clicked once, on a list shown open, and the list must close before the
# walk's deadline.
pick() {  # option x y, a place on the list's frame
  xdotool mousemove --window "$win" "$1" "$2" click 1
  await "the list to close after the click on its option at $1 $2" list_gone "$3" "$4"
}
list_gone() { ! blue "$1" "$2"; }
port_light_on() { rgb $PORT_LIGHT && [ "$g" -gt $((r + 40)) ]; }
port_opened() { port_light_on || strip_told "$1"; }  # mark
open_port() {
  local mark
  clear_strip
  click_until $PORT_COMBO blue $PORT_LIST || die "the port list does not open: $why"
  shot port-list
  pick 120 $((485 + 30 * machine_ports)) $PORT_LIST
  mark=$(strip_mark)
  click_until $OPEN_PORT port_opened "$mark" || die "opening the port showed nothing: $why"
  within 30 strip_told "$mark" || die "opening the port showed no success"
  strip_since "$mark" success || die "opening the port showed no success"
  shot port-open
}

strip_turned() { [ "$(strip_mark)" -gt "$1" ]; }
frames_arrived() { [ "$(frames_since "$1" | wc -l)" -ge "$2" ]; }
apply_config() {  # expected frames (one per argument, hex as the module sees them)
  local before mark
  before=$(frame_count)
  show_tab $CONFIG_TAB
  shot "$model-config"
  clear_strip
  mark=$(strip_mark)
  # Applying shows a waiting strip at once, then the outcome.
  click_until $APPLY strip_turned "$mark" ||
    die "$model: applying the configuration showed nothing: $why"
  within 60 strip_told "$mark" || die "$model: applying the configuration showed no success"
  strip_since "$mark" success || die "$model: applying the configuration showed no success"
  shot "$model-applied"
  # The module writes down what it received a little later; more or fewer frames fail below.
  within 30 frames_arrived "$before" $# || true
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
newest_log() { ls -t run/log/"$1"_*.csv 2>/dev/null | head -1 || true; }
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
show_tab $TEST_TAB
reads_before=$(sent)
# How long each state lasts is part of the walk; each starts once its click has taken.
toggle $START start
sleep 2
shot "$model-drawing"
toggle $CONTINUE pause
sleep 1.5
shot "$model-paused"
toggle $CONTINUE continue
sleep 1
shot "$model-continued"
toggle $START stop
shot "$model-stopped"
reads_after=$(sent)
reads=$((reads_after - reads_before))
check_two_channel_log $model $reads
rows_stopped=$(rows_of $model)
sleep 0.5
[ "$(rows_of $model)" = "$rows_stopped" ] || die "$model: rows written after stop"

# --- vor3535: comparison mode chosen from its list, applied, drawn and logged -------------------
model=vor3535
clear_strip
product 3
show_tab $CONFIG_TAB
# The alarm-mode combo; its list's frame shows below it.
click_until 510 259 blue 410 300 || die "$model: the alarm-mode list does not open: $why"
shot "$model-alarm-modes"
pick 510 321 410 300  # the comparison mode
# Defaults otherwise: address 0x48, 40 Hz, positive, 4 triggers, 38/37 degrees.
apply_config \
  "AA 55 00 08 00 03 24 48 00 77" \
  "AA 55 00 08 00 03 20 01 00 2C" \
  "AA 55 00 0A 00 03 21 00 00 02 00 30" \
  "AA 55 00 10 00 03 22 00 42 18 00 00 42 14 00 00 00 E5" \
  "AA 55 00 10 00 03 22 01 42 18 00 00 42 14 00 00 00 E6"
show_tab $TEST_TAB
reads_before=$(sent)
toggle $START start
sleep 2
shot "$model-drawing"
toggle $START stop
shot "$model-stopped"
reads_after=$(sent)
reads=$((reads_after - reads_before))
check_two_channel_log $model $reads
grep -q '^报警模式：,比较模式' "$log" || die "$model: the log's settings do not name the comparison mode"

# --- vor2323: voltage mode at 900 Hz, then 250-record batches through start, pause, stop ----
model=vor2323
clear_strip
product 6
show_tab $CONFIG_TAB
click_until 630 127 blue 577 127 || die "$model: the voltage work model does not take: $why"
click_until 780 171 blue 727 171 || die "$model: 900 Hz does not take: $why"
apply_config \
  "AA 55 00 0B 00 02 23 00 00 00 0F 00 3F" \
  "AA 55 00 08 00 02 21 02 00 2D"
grep -rqs "voltage_model" run/ || die "$model: the settings file does not hold the new work model"
show_tab $TEST_TAB
STREAM_ALL="AA 55 00 12 00 02 11 00 00 00 FA 00 01 02 03 04 05 06 01 34"
STOP_STREAM="AA 55 00 07 00 02 40 00 49"
before=$(frame_count)
sent_before=$(sent)
toggle $START start
sleep 2
shot "$model-drawing"
within 30 received "$before" "$STREAM_ALL" || die "$model: no streamed read of the 7 channels"
toggle $CONTINUE pause
sleep 1.5
shot "$model-paused"
toggle $CONTINUE continue
sleep 1
shot "$model-continued"
toggle $START stop
shot "$model-stopped"
within 30 received "$before" "$STOP_STREAM" || die "$model: stop sent no stop command"
sent_after=$(sent)
streamed=$((sent_after - sent_before))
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
toggle $START start
sleep 1.5
sent_after=$(sent)
at_close=$((sent_after - sent_before))
mark=$(strip_mark)
order close
# The strip fades in: the screenshot waits until it is red.
within 30 strip_since "$mark" error || die "$model: no red strip after the port vanished"
shot "$model-port-vanished"
# The program closes the port that is gone by itself: its light is no longer green.
if port_light_on; then die "$model: the port still shows open after it vanished"; fi
log=$(newest_log $model)
out=$(python3 "$here/check_csv.py" "$log" 7 --min-rows $((at_close - RATE / 10))) ||
  die "$model: the log lost rows received before the port vanished ($at_close streamed)"
say "$model: $out, $at_close streamed before the port vanished"
order reopen
within 30 ports_made 2 || die "the module did not come back"
port=$(sed -n 's/^port //p' sim.out | tail -1)
ln -sfn "$port" "$port_link"
open_port
before=$(frame_count)
toggle $START start
sleep 1.5
within 30 received "$before" "$STREAM_ALL" || die "$model: no streamed read on the port opened again"
shot "$model-streaming-again"

# --- quit with the port open and drawing: the program closes its files and ends cleanly --------
clear_strip
"$closer" "$win" || die "could not ask the window to close"
# The program's end is the outcome here; the leak check at its exit takes a while when loaded.
closing=$app_pid app_pid=
ended() { ! kill -0 "$closing" 2>/dev/null; }
within 60 ended || { app_pid=$closing; die "the program did not end on close"; }
status=0
wait "$closing" || status=$?
[ "$status" = 0 ] || die "the program ended with status $status: $(tail -20 app.out)"
grep -q 'ERROR: \(Address\|Leak\)Sanitizer\|runtime error' app.out && die "sanitizer report: $(grep -m3 -A5 Sanitizer app.out)"
say "closed cleanly with the port open"
say "passed; screenshots in $shots"
