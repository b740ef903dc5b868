#!/bin/sh
# A case that ends its test program early, or skips or is disabled without
# being listed, fails the run, registered as the suite registers its
# programs: as shards and as one test a case (cmake/VelmorathCases.cmake),
# run by ctest. A listed skip is reported as skipped and passes.
# Usage: case_ends.sh PLANTED_CASES CASES_SCRIPT CMAKE CTEST
set -u
planted=$1
cases=$2
cmake=$3
ctest=$4
tmp=$(mktemp -d) || exit 2
trap 'rm -rf "$tmp"' EXIT
printf 'Planted.SkipsListed  # the planted skip that may skip\nPlanted.DISABLED_Listed  # and so may this\n' \
  >"$tmp/skips.txt"
fail=0

# run WANT MOST FILTER: registers the planted cases FILTER selects (MOST 0:
# one test a case, else that many shards at most), runs them with ctest and
# expects it to pass (WANT pass) or fail (WANT fail).
n=0
run() {
  n=$((n + 1))
  d="$tmp/$n"
  mkdir "$d"
  if ! "$cmake" "-DTEST_EXECUTABLE=$planted" -DTEST_NAME=planted "-DMOST=$2" -DLABEL=unit -DTIMEOUT=60 \
       "-DOUT=$d/cases.cmake" "-DENV=VELMORATH_SKIP_LIST=$tmp/skips.txt" "-DFILTER=$3" -P "$cases" >"$d/register.txt" 2>&1; then
    cat "$d/register.txt"
    echo "the planted cases $3 could not be registered"
    fail=1
    return
  fi
  echo 'include(cases.cmake)' >"$d/CTestTestfile.cmake"
  "$ctest" --test-dir "$d" --output-on-failure >"$d/run.txt" 2>&1
  code=$?
  last_run="$d/run.txt"
  if { [ "$1" = pass ] && [ "$code" -ne 0 ]; } || { [ "$1" = fail ] && [ "$code" -eq 0 ]; }; then
    cat "$d/run.txt"
    echo "the run of $3 (at most $2 shards) did not $1"
    fail=1
  fi
}

# Cases that pass, alone and in shards.
run pass 0 'Planted.Passes:Planted.AlsoPasses'
run pass 2 'Planted.Passes:Planted.AlsoPasses'
# A case that ends its process with status 0, whether the end runs the exit
# handlers or not: in a shard the cases after it did not run.
for end in 'EndsItsProcess exit' 'EndsItsProcessAtOnce _exit' 'EndsItsProcessAtOnceToo _Exit'; do
  name=${end% *} how=${end#* }
  run fail 1 "Planted.Passes:Planted.$name:Planted.AlsoPasses"
  grep -q "Planted.$name ended the test program ($how 0)" "$last_run" ||
    { echo "the early end by $how did not name its case"; fail=1; }
  run fail 0 "Planted.$name"
done
# A skip not on the list, in a shard and alone.
run fail 2 'Planted.Passes:Planted.SkipsUnlisted:Planted.AlsoPasses'
run fail 0 'Planted.SkipsUnlisted'
grep -q 'Planted.SkipsUnlisted skipped, and .* does not list it' "$last_run" ||
  { echo "the unlisted skip did not name its case"; fail=1; }
# A skip on the list passes: alone it is reported as skipped.
run pass 2 'Planted.Passes:Planted.SkipsListed:Planted.AlsoPasses'
run pass 0 'Planted.SkipsListed'
grep -q 'Planted.SkipsListed .*Skipped' "$last_run" || { cat "$last_run"; echo "the listed skip was not reported"; fail=1; }
# A disabled case is a skip too: not on the list, it fails in a shard and
# alone; on the list it passes, and alone it is reported as skipped.
run fail 2 'Planted.Passes:Planted.DISABLED_Unlisted:Planted.AlsoPasses'
grep -q 'Planted.DISABLED_Unlisted is disabled, and .* does not list it' "$last_run" ||
  { echo "the unlisted disabled case was not named"; fail=1; }
run fail 0 'Planted.DISABLED_Unlisted'
run pass 2 'Planted.Passes:Planted.DISABLED_Listed:Planted.AlsoPasses'
run pass 0 'Planted.DISABLED_Listed'
grep -q 'Planted.DISABLED_Listed .*Skipped' "$last_run" ||
  { cat "$last_run"; echo "the listed disabled case was not reported"; fail=1; }
exit $fail
