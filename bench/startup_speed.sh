#!/bin/sh
# Start-up of the battle program beside an empty window, in one run: ROUNDS
# times each, one after the other, then the medians and their ratio.
#   empty window   from its start to its first paint (bench_empty_window)
#   battle program from the hand-over to the first paint of the map canvas
#                  once the game stands: the stand-in menu writes a
#                  new-campaign command into the block and starts ZRVGame,
#                  as ZRVMenu does, and prints the clock just before it
#                  starts it
#   with the menu  the same from the stand-in menu's own start
# Each figure is the real-time clock at the first paint, as the program
# prints it, less the clock at the start. The goal is on the battle
# program's figure (from the hand-over). Needs a display:
#   xvfb-run -a sh bench/startup_speed.sh build [ROUNDS]
set -u
build=$(cd "${1:?usage: startup_speed.sh BUILD_DIR [ROUNDS]}" && pwd)
rounds=${2:-7}
stage=$build/stage
peer=$build/tests/startup/startup_peer
empty=$build/bench/bench_empty_window
for f in "$stage/ZRVGame" "$peer" "$empty"; do
  [ -x "$f" ] || { echo "missing $f (build the programs, the tests and the benchmarks)"; exit 2; }
done
dir=$(mktemp -d /tmp/velmorath-startup-XXXXXX) || exit 2
watchdog=""
stop_watchdog() {
  [ -n "$watchdog" ] || return 0
  pkill -P "$watchdog" 2>/dev/null
  kill "$watchdog" 2>/dev/null
  watchdog=""
}
trap 'stop_watchdog; rm -rf "$dir"' EXIT
mkdir -m 700 "$dir/run"
cp "$peer" "$dir/startup_peer" && cp "$peer" "$dir/ZRVMenu" || exit 2
cp "$stage/ZRVGame" "$stage"/lib*.so "$dir/" || exit 2
cp -r "$stage/Scenario" "$dir/" || exit 2
for f in "$stage"/*.pxs "$stage"/*.PXS "$stage"/*.PLB "$stage"/*.wav "$stage"/*.WAV; do
  [ -e "$f" ] && cp "$f" "$dir/"
done
export VELMORATH_RUNTIME_DIR="$dir/run" VELMORATH_SHM_SUFFIX=".vsb$$" XDG_CONFIG_HOME="$dir/cfg"
export VELMORATH_EXIT_AFTER_IDLE=0 VELMORATH_STARTUP_TIMES=1 SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

now() { date +%s%N; }

# The first "<label> <ns>" line of file, waited for up to 30 s.
stamp() {
  i=0
  while [ $i -lt 3000 ]; do
    s=$(sed -n "s/^.*$2 \([0-9][0-9]*\)\$/\1/p" "$1" | head -n 1)
    [ -n "$s" ] && { echo "$s"; return 0; }
    sleep 0.01
    i=$((i + 1))
  done
  return 1
}

battle_pid() {
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/exe" 2>/dev/null)" = "$dir/ZRVGame" ] && { echo "${p#/proc/}"; return 0; }
  done
  return 1
}

# A battle program that never paints would keep its pipe open and the run
# waiting: the watchdog, started before the first round so that no process
# starts while one is timed, ends what runs from the folder once the run has
# taken a minute and ten seconds a round, and that round fails.
( sleep $((60 + 10 * rounds)) && pkill -TERM -f "^$dir/" ) >/dev/null 2>&1 &
watchdog=$!

empty_ms=""
battle_ms=""
menu_ms=""
r=0
while [ $r -lt "$rounds" ]; do
  r=$((r + 1))
  t0=$(now)
  "$empty" >"$dir/empty.txt" 2>&1
  t1=$(stamp "$dir/empty.txt" "first frame") || { cat "$dir/empty.txt"; echo "the empty window never painted"; exit 1; }
  empty_ms="$empty_ms $(( (t1 - t0) / 1000 ))"

  rm -f "$dir/battle.txt" "$dir/battle.fifo"
  mkfifo "$dir/battle.fifo" || exit 2
  t0=$(now)
  "$dir/startup_peer" launch 4 "$dir/Scenario\\SAMPLE01.SC2" >"$dir/battle.fifo" 2>&1 &
  launcher=$!
  # The lines are read as they come, with no process started meanwhile: a
  # poll that starts a reader every few milliseconds slows every start on
  # the machine, and the empty window is timed without one.
  exec 3<"$dir/battle.fifo"
  while IFS= read -r line <&3; do
    printf '%s\n' "$line" >>"$dir/battle.txt"
    case $line in *"ZRVGame: first frame"*) break ;; esac
  done
  cat <&3 >>"$dir/battle.txt" &
  drain=$!
  exec 3<&-
  t1=$(stamp "$dir/battle.txt" "ZRVGame: first frame") || { cat "$dir/battle.txt"; cat "$dir/run/launch.result" 2>/dev/null; echo "the battle program never painted (round $r)"; exit 1; }
  th=$(stamp "$dir/battle.txt" "startup_peer: hand-over") || { cat "$dir/battle.txt"; echo "no hand-over time"; exit 1; }
  battle_ms="$battle_ms $(( (t1 - th) / 1000 ))"
  menu_ms="$menu_ms $(( (t1 - t0) / 1000 ))"
  # The next round starts once this battle program has gone: one still
  # closing would be taken for a running game by the next stand-in menu.
  if pid=$(battle_pid); then
    kill -TERM "$pid"
    i=0
    while [ -d "/proc/$pid" ] && [ $i -lt 1000 ]; do sleep 0.01; i=$((i + 1)); done
  fi
  wait "$launcher"
  wait "$drain"
done
stop_watchdog

median() { printf '%s\n' $1 | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
em=$(median "$empty_ms")
bm=$(median "$battle_ms")
mm=$(median "$menu_ms")
echo "rounds $rounds (microseconds)"
echo "empty window  :$empty_ms"
echo "battle program:$battle_ms"
echo "with the menu :$menu_ms"
awk -v e="$em" -v b="$bm" -v m="$mm" 'BEGIN {
  printf "median empty window   %.1f ms\n", e / 1000
  printf "median battle program %.1f ms (from the hand-over)\n", b / 1000
  printf "median with the menu  %.1f ms (from the stand-in menu\047s start)\n", m / 1000
  printf "ratio %.2f (goal 1.5 or less); with the menu %.2f\n", b / e, m / e
}'
