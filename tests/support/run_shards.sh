#!/bin/sh
# scripts/run-shards runs every shard of the programs it is given and fails
# when one goes missing: a program whose shards are not registered (a
# placeholder for a program not built stands in their place) fails before
# anything runs, and a run of fewer shards than are registered fails after.
# Usage: run_shards.sh RUN_SHARDS CTEST
set -u
run_shards=$1
export CTEST="$2"
tmp=$(mktemp -d) || exit 2
trap 'rm -rf "$tmp"' EXIT
fail=0

# folder NAME TEST...: a build folder with these tests, each passing.
folder() {
  d="$tmp/$1"
  shift
  mkdir "$d"
  for t in "$@"; do echo "add_test($t true)" >>"$d/CTestTestfile.cmake"; done
}

# expect pass|fail FOLDER WHAT [CTEST_ARG...]
expect() {
  want=$1 d="$tmp/$2" what=$3
  shift 3
  "$run_shards" "$d" engine_tests cpu_tests cpu_battle_tests -- "$@" >"$d.out" 2>&1
  code=$?
  if { [ "$want" = pass ] && [ "$code" -ne 0 ]; } || { [ "$want" = fail ] && [ "$code" -eq 0 ]; }; then
    cat "$d.out"
    echo "$what: did not $want"
    fail=1
  fi
}

folder all engine_tests.shard0 engine_tests.shard1 cpu_tests.shard0 cpu_battle_tests.shard0 other_tests.shard0
expect pass all "every program's shards"
grep -q 'out of 4$' "$tmp/all.out" || { cat "$tmp/all.out"; echo "not the four shards run"; fail=1; }

folder lost engine_tests.shard0 cpu_tests.shard0 cpu_battle_tests_NOT_BUILT
expect fail lost "a program not built"
grep -q 'no shards registered .*: cpu_battle_tests ' "$tmp/lost.out" || { echo "the lost program was not named"; fail=1; }
grep -q 'tests failed out of' "$tmp/lost.out" && { echo "shards ran although a program was lost"; fail=1; }

expect fail all "a shard left out of the run" -E 'engine_tests\.shard1'
exit $fail
