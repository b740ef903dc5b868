#!/bin/sh
# A battle program that ends before its script's end (with status 0, as a
# step chose its exit) fails the run, and the run names the step it ended
# under.
# Usage: ends_early.sh STAGE_FOLDER STARTUP_PEER OUTDIR
here=$(dirname "$0")
out=$(sh "$here/../play_battle.sh" "$1" "$2" "$here/ends_early.play" /dev/null "$3" 2>&1)
code=$?
echo "$out"
if [ "$code" -eq 0 ]; then
  echo "FAILED: the run passed"
  exit 1
fi
if ! echo "$out" | grep -q "^the script did not run to its end: FAILED line [67] \".*\": .* before the script's end$"; then
  echo "FAILED: the run did not name the step the program ended under"
  exit 1
fi
