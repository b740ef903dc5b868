#!/bin/sh
# The battle window made far larger than the screen, then a logout: the
# program keeps no more of the picture than the screen can show, so it
# neither grows by the window's size nor stays busy drawing what nobody sees,
# and SIGTERM ends it through its close path with a normal exit. The window
# is 10000 x 10000 rather than the window system's limit of 32767: the virtual
# display itself keeps a picture of the whole window while it paints it (4
# GB at 32000 x 32000), which would take the machine's memory from the other
# tests.
# Usage: huge_window.sh STAGE_FOLDER STARTUP_PEER
set -u
stage=$1
peer=$2
dir=$(mktemp -d /tmp/vhw-XXXXXX) || exit 2
trap 'rm -rf "$dir"' EXIT
. "$(dirname "$0")/../view/battle_folder.sh"
prepare_battle_folder "$stage" "$peer" "$dir" || exit 2
mkdir "$dir/Data"
log="$dir/play.txt"
printf '%s\n' waitmap 'waitstart Velmorath' 'resize 10000 10000' 'log the window is huge' \
  'wait "(no such window)" 600000' >"$dir/script.play"
export VELMORATH_RUNTIME_DIR="$dir/run" VELMORATH_SHM_SUFFIX=".vhw$$" XDG_CONFIG_HOME="$dir/cfg"
export VELMORATH_EXIT_AFTER_IDLE=0 VELMORATH_PLAY_SCRIPT="$dir/script.play" VELMORATH_PLAY_LOG="$log"
ends="$dir/ends.txt"
tree_start "$VELMORATH_TEST_TIMEOUT" "$dir/startup_peer" launch 4 "$dir/Scenario\\SAMPLE01.SC2" >"$dir/log.txt" 2>&1
if ! await_line "$log" '^the window is huge'; then
  cat "$dir/log.txt" "$log"
  await_battle_closed "$dir"
  echo "the battle program ended ($(end_of "$(battle_pid "$dir")")) before its window stood huge"
  exit 1
fi
pid=$(battle_pid "$dir")
# The most the program has held at once (kB), the huge window's paints
# included.
peak=$(sed -n 's/^VmHWM:[^0-9]*\([0-9]*\) kB/\1/p' "/proc/$pid/status")
kill -s TERM "$pid"
fail=0
# The battle program, and every other program of the run, ends with 0.
await_battle_closed "$dir" || fail=1
if ! grep -q 'closing on signal 15' "$dir/log.txt" ||
  ! grep -q '^ProgDlgX=' "$dir/cfg/Quillbarrow/Velmorath.conf" 2>/dev/null; then
  echo "the signal did not close the window through its close path"
  fail=1
fi
# A screenful of picture is a few megabytes; the whole window's would be
# half a gigabyte, the map's buffer for it a hundred megabytes more.
if [ -z "$peak" ] || [ "$peak" -gt 327680 ]; then
  echo "the battle program held ${peak:-an unknown number of} kB at its peak"
  fail=1
fi
[ "$fail" -eq 0 ] || cat "$dir/log.txt"
[ "$fail" -eq 0 ] && echo "a huge window held at most $peak kB and closed on SIGTERM"
exit $fail
