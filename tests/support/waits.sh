# Waits shared by the display tests' scripts: each ends on an event (a
# process tree that ended, a line a program wrote), never after a fixed time,
# and gives up at a limit only to say what did not happen. Sourced, not run.
# Programs are started under run_tree ($VELMORATH_RUN_TREE), which ends once
# the program and everything it started have ended.

# tree_start SECONDS COMMAND [ARG...]: runs COMMAND under run_tree in the
# background; $tree is its process, `wait "$tree"` its end (124: SECONDS
# passed first and what was left was ended). The display tests pass their
# own time limit ($VELMORATH_TEST_TIMEOUT) where a run has no reason to end
# sooner.
tree_start() {
  "${VELMORATH_RUN_TREE:?run_tree is not known}" "$@" &
  tree=$!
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
