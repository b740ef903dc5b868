#!/bin/sh
# run_tree --statuses notes how every process it waited for ended: the
# command itself and the orphans it took in, whether they exited or were
# ended by a signal (the play runs judge the battle program so, which the
# stand-in menu leaves behind).
# Usage: run_tree_statuses.sh RUN_TREE
set -u
statuses=$(mktemp) || exit 2
trap 'rm -f "$statuses"' EXIT
# Two children outlive the command (each waits until it has gone), then one
# exits with 3 and one is killed.
# shellcheck disable=SC2016
"$1" --statuses "$statuses" 60 sh -c '
  parent=$$
  (while kill -0 "$parent" 2>/dev/null; do sleep 0.01; done; exit 3) &
  (while kill -0 "$parent" 2>/dev/null; do sleep 0.01; done; exec sh -c "kill -KILL \$\$") &
  exit 5'
code=$?
fail=0
[ "$code" -eq 5 ] || { echo "run_tree returned $code, not the command's 5"; fail=1; }
for want in 'exit 5' 'exit 3' 'signal 9'; do
  if [ "$(grep -c " $want\$" "$statuses")" -ne 1 ]; then
    echo "not noted once: $want"
    fail=1
  fi
done
[ "$fail" -eq 0 ] || cat "$statuses"
exit "$fail"
