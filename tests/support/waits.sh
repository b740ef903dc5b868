# Waits shared by the display tests' scripts: each ends on an event (a
# process tree that ended, a line a program wrote), never after a fixed time,
# and gives up at a limit only to say what did not happen. Sourced, not run.
# Programs are started under run_tree ($VELMORATH_RUN_TREE), which ends once
# the program and everything it started have ended.
#
# Every program of a run is judged by how it ended, not only the one the
# script started: run_tree notes the end of each process it waits for (the
# battle program a menu started and left behind, the menu program a battle
# hands back to) in the file $ends names, and ends_ok reads it. A crash, an
# abort on a failed toolkit check or an exit status of a program's own
# choosing after its work fails the test, however complete its log looks.

# tree_run SECONDS COMMAND [ARG...]: runs COMMAND under run_tree and returns
# its status (124: SECONDS passed first and what was left was ended); the
# end of each of its processes goes to the file $ends names, emptied first.
tree_run() {
  : >"${ends:?no file for the ends of the run}"
  "${VELMORATH_RUN_TREE:?run_tree is not known}" --statuses "$ends" "$@"
}

# tree_start SECONDS COMMAND [ARG...]: tree_run in the background; $tree is
# its process, `wait "$tree"` its end. The display tests pass their own time
# limit ($VELMORATH_TEST_TIMEOUT) where a run has no reason to end sooner.
tree_start() {
  tree_run "$@" &
  tree=$!
}

# ends_ok [END...]: true when every process of the last run ended with
# status 0, but for one process for each END given ("exit 3", "signal 15"),
# which must be among them; otherwise says how each process ended that
# should not have, or which END is missing, and is false.
ends_ok() {
  awk -v expected="$(printf '%s\n' "$@")" '
    BEGIN { n = split(expected, want, "\n"); for (i = 1; i <= n; i++) if (want[i] != "") left[want[i]]++ }
    {
      end = $2 " " $3
      if (left[end] > 0) { left[end]--; next }
      if (end != "exit 0") wrong = wrong "\n  process " $1 " ended with " end
    }
    END {
      if (NR == 0) wrong = "\n  no process noted"
      for (e in left) if (left[e] > 0) wrong = wrong "\n  no process ended with " e
      if (wrong == "") exit 0
      print "a program of the run did not end as it should:" wrong
      exit 1
    }' "${ends:?no file for the ends of the run}"
}

# end_of PID: how the process PID of the last run ended ("exit 0", "signal
# 6"), empty when run_tree did not wait for it.
end_of() {
  sed -n "s/^$1 //p" "${ends:?no file for the ends of the run}"
}

# tree_running: true while the last tree_start's run goes on.
tree_running() {
  kill -0 "$tree" 2>/dev/null
}

# await_line FILE PATTERN: true once FILE has a line matching the basic
# regular expression PATTERN; false once the last tree_start's run (or the
# process $tree names) has ended without it. No limit of its own: the test's
# time limit is the one clock.
await_line() {
  while ! grep -q -- "$2" "$1" 2>/dev/null; do
    if [ -n "${tree:-}" ] && ! tree_running; then
      grep -q -- "$2" "$1" 2>/dev/null
      return
    fi
    sleep 0.05
  done
  return 0
}

# pid_alive PID: true while the process runs (an ended one that nobody has
# reaped yet counts as ended).
pid_alive() {
  [ -r "/proc/$1/stat" ] || return 1
  read -r _st <"/proc/$1/stat" 2>/dev/null || return 1
  _st=${_st##*) }
  case $_st in Z* | X* | x*) return 1 ;; esac
  return 0
}

# remove_run_blocks: removes the shared blocks named with this run's suffix
# ($VELMORATH_SHM_SUFFIX, which ends every such name). A run may rightly
# leave one behind (a hand-back kept for a menu program that ended first, a
# program ended by a signal); once its test is over nothing takes it, and a
# later run whose process number repeats the suffix would meet it.
remove_run_blocks() {
  [ -n "${VELMORATH_SHM_SUFFIX:-}" ] || return 0
  rm -f /dev/shm/*"$VELMORATH_SHM_SUFFIX"
}
