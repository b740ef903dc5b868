#!/bin/sh
# scripts/run-shards runs every shard of the programs it is given and fails
# when one, or one of their cases, goes missing: a program whose shards are
# not registered (a placeholder for a program not built stands in their
# place), or fewer than its own list of cases makes (a build whose case
# filter leaves out more than the cases named), fails before anything runs;
# a run of fewer shards than are registered, or of shards that leave some
# of the program's cases unrun (a case filter that drops a case but leaves
# as many shards, or one that the run inherits; two shards given the same
# index), fails after. The programs here stand in for the real ones: each
# lists the planted cases (PLANTED) and, as a shard, writes gtest's lines
# for each case of its share as though it ran it, and passes.
# Usage: run_shards.sh RUN_SHARDS CTEST CMAKE PLANTED
set -u
run_shards=$1
export CTEST="$2" CMAKE="$3"
planted=$4
tmp=$(mktemp -d) || exit 2
trap 'rm -rf "$tmp"' EXIT
fail=0
# A shard's share is every GTEST_TOTAL_SHARDS-th case that GTEST_FILTER
# selects, from the GTEST_SHARD_INDEX-th on, the disabled ones aside, as
# gtest splits them.
cat >"$tmp/program" <<EOF
#!/bin/sh
[ "\${1:-}" = --gtest_list_tests ] && exec "$planted" --gtest_list_tests
"$planted" --gtest_list_tests | awk -v n="\${GTEST_TOTAL_SHARDS:-1}" -v i="\${GTEST_SHARD_INDEX:-0}" '
  /^[^ ]/ { suite = \$1; next }
  { name = suite \$1 }
  name ~ /(^|[.\/])DISABLED_/ { next }
  k++ % n == i { print "[ RUN      ] " name; print "[       OK ] " name " (0 ms)" }'
EOF
chmod +x "$tmp/program"

# folder NAME TEST...: a build folder with these tests, each passing. Each
# shard of a program (PROGRAM.shardK) is told its index and how many the
# program has, and the case filter $shard_filter when that is set.
shard_filter=
folder() {
  d="$tmp/$1"
  shift
  mkdir "$d"
  for t in "$@"; do
    echo "add_test($t $tmp/program)" >>"$d/CTestTestfile.cmake"
    case $t in *.shard[0-9]*) ;; *) continue ;; esac
    n=0
    for u in "$@"; do
      case $u in "${t%.shard*}".shard[0-9]*) n=$((n + 1)) ;; esac
    done
    env="GTEST_TOTAL_SHARDS=$n;GTEST_SHARD_INDEX=${t##*.shard}${shard_filter:+;GTEST_FILTER=$shard_filter}"
    echo "set_tests_properties($t PROPERTIES ENVIRONMENT \"$env\")" >>"$d/CTestTestfile.cmake"
  done
}

# expect pass|fail FOLDER MOST LEFT_OUT WHAT [CTEST_ARG...]
expect() {
  want=$1 d="$tmp/$2" most=$3 left_out=$4 what=$5
  shift 5
  "$run_shards" "$d" "$most" "$left_out" engine_tests cpu_tests cpu_battle_tests -- "$@" >"$d.out" 2>&1
  code=$?
  if { [ "$want" = pass ] && [ "$code" -ne 0 ]; } || { [ "$want" = fail ] && [ "$code" -eq 0 ]; }; then
    cat "$d.out"
    echo "$what: did not $want"
    fail=1
  fi
}

# Two shards of each program, as the planted cases split at most two ways.
folder all engine_tests.shard0 engine_tests.shard1 cpu_tests.shard0 cpu_tests.shard1 \
  cpu_battle_tests.shard0 cpu_battle_tests.shard1 other_tests.shard0
expect pass all 2 '' "every program's shards"
grep -q 'out of 6$' "$tmp/all.out" || { cat "$tmp/all.out"; echo "not the six shards run"; fail=1; }

# Split at most eight ways, the planted cases make more than two shards: the
# two registered are what a narrower filter leaves, and fail...
expect fail all 8 '' "fewer shards registered than the cases make"
grep -q '^engine_tests has 2 shards registered .*, but its own cases make [3-8]$' "$tmp/all.out" ||
  { echo "the program with too few shards was not named"; fail=1; }
grep -q 'tests failed out of' "$tmp/all.out" && { echo "shards ran although some were lost"; fail=1; }
# ... unless the cases left out, by name, leave two cases to run.
all_but_two=$("$planted" --gtest_list_tests | awk '
  /^[^ ]/ { suite = $1; next }
  { name = suite $1; if (name != "Planted.Passes" && name != "Planted.AlsoPasses") out = out (out ? ":" : "") name }
  END { print out }')
expect pass all 8 "$all_but_two" "the cases left out by name"
expect fail all 8 'Planted.E*:Planted.S*' "cases left out by a pattern"

folder lost engine_tests.shard0 cpu_tests.shard0 cpu_battle_tests_NOT_BUILT
expect fail lost 1 '' "a program not built"
grep -q 'no shards registered .*: cpu_battle_tests ' "$tmp/lost.out" || { echo "the lost program was not named"; fail=1; }
grep -q 'tests failed out of' "$tmp/lost.out" && { echo "shards ran although a program was lost"; fail=1; }

expect fail all 2 '' "a shard left out of the run" -E 'engine_tests\.shard1'

# As many shards as the cases make, but a case filter drops one case...
shard_filter=-Planted.AlsoPasses
folder dropped engine_tests.shard0 engine_tests.shard1 cpu_tests.shard0 cpu_tests.shard1 \
  cpu_battle_tests.shard0 cpu_battle_tests.shard1
shard_filter=
expect fail dropped 2 '' "a case filter that leaves as many shards"
grep -q 'out of 6$' "$tmp/dropped.out" || { echo "the six shards did not run"; fail=1; }
grep -q '^engine_tests did not run 1 of the [0-9]* cases' "$tmp/dropped.out" ||
  { echo "the program that left a case out was not named"; fail=1; }
grep -q '^  Planted\.AlsoPasses$' "$tmp/dropped.out" || { echo "the case left out was not named"; fail=1; }
# ... or the run has a case filter of its own, which the shards inherit...
export GTEST_FILTER=-Planted.AlsoPasses
expect fail all 2 '' "a case filter the run inherits"
unset GTEST_FILTER
grep -q '^  Planted\.AlsoPasses$' "$tmp/all.out" || { echo "the case the run left out was not named"; fail=1; }
# ... or two shards are given the same index, and the other's share is lost.
folder twice engine_tests.shard0 engine_tests.shard1 cpu_tests.shard0 cpu_tests.shard1 \
  cpu_battle_tests.shard0 cpu_battle_tests.shard1
sed 's/^\(set_tests_properties(cpu_tests.*GTEST_SHARD_INDEX=\)1/\10/' "$tmp/twice/CTestTestfile.cmake" \
  >"$tmp/twice.cmake" && mv "$tmp/twice.cmake" "$tmp/twice/CTestTestfile.cmake"
expect fail twice 2 '' "two shards given the same index"
grep -q '^cpu_tests did not run' "$tmp/twice.out" || { echo "the lost share was not named"; fail=1; }
grep -q '^engine_tests did not run' "$tmp/twice.out" && { echo "a program that ran its cases was named"; fail=1; }
exit $fail
