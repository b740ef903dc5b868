# Shared by the scripts that start the battle program the way the menu
# program does: a program folder of its own with the staged files, and the
# start of the program with a wait for its end. Sourced, not run.
. "$(dirname "$0")/../support/waits.sh"

# prepare_battle_folder STAGE_FOLDER STARTUP_PEER DIR: DIR gets the battle
# program, the stand-in menu (as ZRVMenu), the data library, the scenarios
# and the pictures, and an empty run folder.
prepare_battle_folder() {
  mkdir -m 700 "$3/run" || return 1
  cp "$2" "$3/startup_peer" && cp "$2" "$3/ZRVMenu" || return 1
  cp "$1/ZRVGame" "$1/libZRVData.so" "$3/" || return 1
  cp -r "$1/Scenario" "$3/" || return 1
  for f in "$1"/*.pxs "$1"/*.PXS "$1"/*.PLB; do cp "$f" "$3/"; done
}

# launch_battle DIR [SECONDS]: the stand-in menu of DIR starts DIR's program
# with a new campaign of the first sample scenario, as the menu program does,
# and returns once the battle program has taken over (the stand-in menu is
# done); the battle runs on, at most SECONDS (the test's own limit) from the
# start. The output of both programs goes to DIR/log.txt and is shown when
# the start fails; how each ended, to DIR/ends.txt.
launch_battle() {
  ends="$1/ends.txt"
  tree_start "${2:-${VELMORATH_TEST_TIMEOUT:-120}}" "$1/startup_peer" launch 4 "$1/Scenario\\SAMPLE01.SC2" \
    >"$1/log.txt" 2>&1
  if ! await_line "$1/run/launch.result" '^done '; then
    cat "$1/log.txt" "$1"/run/*.result 2>/dev/null
    echo "the stand-in menu did not finish the launch"
    return 1
  fi
  code=$(sed -n 's/^done //p' "$1/run/launch.result")
  [ "$code" = 0 ] && return 0
  cat "$1/log.txt" "$1"/run/*.result 2>/dev/null
  echo "the stand-in menu failed to launch the battle program: $code"
  return 1
}

# await_battle_closed DIR: true once the battle program that launch_battle
# started in DIR has ended with status 0, and whatever it started too; false
# when it had to be ended at the time limit, or when it or another program
# of the run ended otherwise (a crash, an abort, a status of its own after
# its work).
await_battle_closed() {
  wait "$tree"
  if [ $? -eq 124 ]; then
    echo "the battle program did not close"
    return 1
  fi
  battle_ended_ok "$1"
}

# battle_ended_ok DIR: true when the battle program the stand-in menu of DIR
# started ended with status 0, and so did every other program of the run;
# otherwise says how they ended.
battle_ended_ok() {
  battle=$(end_of "$(battle_pid "$1")")
  if [ "$battle" != "exit 0" ]; then
    echo "the battle program ended with ${battle:-no status noted}, not exit 0"
    cat "$ends"
    return 1
  fi
  ends_ok
}

# battle_pid DIR: the process of the battle program the stand-in menu of DIR
# started.
battle_pid() {
  sed -n 's/^battle pid //p' "$1/run/launch.result" 2>/dev/null
}

# keep_run DIR OUT NAME STATUS: keeps what the run in DIR left (both
# programs' output and ends, the stand-in menu's results, the window's last
# report)
# in OUT with NAME in front, with the run's exit status; when STATUS is not
# 0, shows their ends, since DIR goes with the test.
keep_run() {
  for f in "$1/log.txt" "$1/ends.txt" "$1"/run/*.result "$1/frame-state.txt"; do
    [ -f "$f" ] && cp "$f" "$2/$3-$(basename "$f")"
  done
  echo "$4" >"$2/$3-status.txt"
  [ "$4" -eq 0 ] && return 0
  echo "--- $3 failed (status $4); what it left in $2:"
  for f in "$2/$3"-*; do
    echo "--- the end of $f"
    tail -n 30 "$f"
  done
}
