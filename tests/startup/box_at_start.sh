#!/bin/sh
# A box the battle program shows before any window of its own (the scenario
# it is started with is damaged) stands in the middle of the screen under a
# stacking window manager, where the window manager keeps it, not in the
# screen's corner. The driver finds the box on the screen, says where it
# stands and keeps a picture of the screen in OUT_DIR; a logout (SIGTERM)
# then ends the box as its Cancel would, and the program with status 0.
# Usage: box_at_start.sh STAGE_FOLDER STARTUP_PEER DRIVER OUT_DIR
set -u
stage=$1
peer=$2
driver=$3
out=$4
dir=$(mktemp -d /tmp/vbs-XXXXXX) || exit 2
trap 'rm -rf "$dir"' EXIT
. "$(dirname "$0")/../view/battle_folder.sh"
prepare_battle_folder "$stage" "$peer" "$dir" || exit 2
mkdir -p "$out" || exit 2
# One byte of the scenario changed: its check value no longer holds.
scenario="$dir/Scenario/SAMPLE01.SC2"
byte=$(od -An -tu1 -j100 -N1 "$scenario" | tr -d ' ')
# shellcheck disable=SC2059 # the octal escape is the byte to write
printf "$(printf '\\%03o' $((byte ^ 90)))" | dd of="$scenario" bs=1 seek=100 conv=notrunc 2>/dev/null || exit 2
# Somebody is there to answer: the box shows.
unset VELMORATH_LOG_STDERR
export VELMORATH_RUNTIME_DIR="$dir/run" VELMORATH_SHM_SUFFIX=".vbs$$" XDG_CONFIG_HOME="$dir/cfg"
export VELMORATH_EXIT_AFTER_IDLE=0 VELMORATH_PLAY_LOG="$dir/play.log"
launch_battle "$dir" || exit 1
pid=$(battle_pid "$dir")
VELMORATH_DRIVEN_PID=$pid "$driver" "$out"
status=$?
kill -TERM "$pid" 2>/dev/null
await_battle_closed "$dir" || status=1
if ! grep -q '^box ファイルが壊れています' "$dir/play.log" 2>/dev/null; then
  echo "no box said the scenario is damaged"
  cat "$dir/play.log" "$dir/log.txt" 2>/dev/null
  status=1
fi
[ "$status" -eq 0 ] && echo "the picture of the screen is in $out"
exit $status
