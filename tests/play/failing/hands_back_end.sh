#!/bin/sh
# The play run judges every program it leaves behind by how it ended, not
# only the battle program: the menu program a battle hands back to, ending
# with a status of its own after its work (a fault planted by
# tests/support/PlantedEnd.cpp), fails the run and is named by its process.
# The same run with nothing planted passes, and the menu program took the
# hand-back there.
# Usage: hands_back_end.sh STAGE_FOLDER STARTUP_PEER OUTDIR PLANTED_END
here=$(dirname "$0")
out=$(sh "$here/../play_battle.sh" "$1" "$2" "$here/hands_back.play" "$here/hands_back.expect" "$3" 2>&1)
code=$?
if [ "$code" -ne 0 ]; then
  echo "$out"
  echo "FAILED: the run with nothing planted failed"
  exit 1
fi
if ! grep -q '^start ok 6 ' "$3/hands_back.status"; then
  echo "$out"
  cat "$3/hands_back.status"
  echo "FAILED: no menu program took the hand-back"
  exit 1
fi
out=$(LD_PRELOAD=$4 VELMORATH_PLANTED_END_PROGRAM=ZRVMenu VELMORATH_PLANTED_END=3 \
  sh "$here/../play_battle.sh" "$1" "$2" "$here/hands_back.play" "$here/hands_back.expect" "$3" 2>&1)
code=$?
echo "$out"
if [ "$code" -eq 0 ]; then
  echo "FAILED: the run passed"
  exit 1
fi
menu=$(sed -n 's/^pid //p' "$3/hands_back.status")
if [ -z "$menu" ] || ! echo "$out" | grep -q "^  process $menu ended with exit 3$"; then
  echo "FAILED: the run did not name the menu program's end"
  exit 1
fi
