#!/bin/sh
# The judgement of a run's ends (waits.sh: tree_run, ends_ok, end_of) sees
# every program of the run, also one that outlives the program the script
# started: planted programs that end with 3 or abort after their work fail
# the run, the run passes when each ended as the script expects, and an end
# the script expects that does not come fails it too.
# Usage: tree_ends.sh RUN_TREE
set -u
export VELMORATH_RUN_TREE="$1"
tmp=$(mktemp -d) || exit 2
trap 'rm -rf "$tmp"' EXIT
. "$(dirname "$0")/waits.sh"
ends="$tmp/ends.txt"
fail=0

# planted END: a run whose command exits 0 at once and leaves behind a
# program that does its work (a file), then ends as END says (a status, or
# "abort"); its number goes to $tmp/pid.
planted() {
  # shellcheck disable=SC2016
  tree_run 60 sh -c '
    parent=$$
    (while kill -0 "$parent" 2>/dev/null; do sleep 0.01; done
     : >"$2/work"
     case $1 in abort) exec sh -c "kill -ABRT \$\$" ;; *) exit "$1" ;; esac) &
    echo $! >"$2/pid"
    exit 0' planted "$1" "$tmp" >/dev/null 2>&1
}

# judged WANT MESSAGE [END...]: ends_ok with the ENDs must say WANT (true
# or false).
judged() {
  want=$1 what=$2
  shift 2
  if ends_ok "$@" >"$tmp/said.txt"; then got=true; else got=false; fi
  if [ "$got" != "$want" ]; then
    cat "$ends" "$tmp/said.txt"
    echo "$what: ends_ok $* said $got"
    fail=1
  fi
}

planted 0
judged true "every program ended with 0"
judged false "an expected end that did not come" "exit 3"

planted 3
[ -f "$tmp/work" ] || { echo "the planted program did not do its work"; fail=1; }
judged false "a program that ended with 3 after its work"
grep -q "^  process $(cat "$tmp/pid") ended with exit 3$" "$tmp/said.txt" ||
  { cat "$tmp/said.txt"; echo "the end was not told with its process"; fail=1; }
judged true "an end of 3 the run expects" "exit 3"
[ "$(end_of "$(cat "$tmp/pid")")" = "exit 3" ] || { echo "end_of did not give the planted program's end"; fail=1; }

planted abort
judged false "a program that aborted after its work"
judged true "an abort the run expects" "signal 6"
exit $fail
