#!/bin/sh
# A failed check of the window toolkit, planted by the test player in the
# battle program. A run nobody watches ends on it with the check's line on
# stderr, so that it fails the test: one that logs to stderr, and one that
# shows its real boxes but runs under a test (VELMORATH_FATAL_CHECKS=1). With
# a player there the line goes to stderr and the play log, and the game goes
# on to its normal end.
# Usage: toolkit_checks.sh STAGE_FOLDER STARTUP_PEER
set -u
stage=$1
peer=$2
dir=$(mktemp -d /tmp/vtc-XXXXXX) || exit 2
trap 'rm -rf "$dir"' EXIT
. "$(dirname "$0")/../support/waits.sh"
mkdir -p "$dir/prog" && cp "$stage/ZRVGame" "$stage/libZRVData.so" "$dir/prog/" || exit 2
cp -r "$stage/Scenario" "$dir/prog/" || exit 2
for p in "$stage"/*.pxs "$stage"/*.PXS "$stage"/*.PLB "$stage"/*.WAV; do cp "$p" "$dir/prog/"; done
printf '%s\n' 'failcheck a planted check' 'log went on' >"$dir/script.play"
# Each case sets the switches of its run itself.
unset VELMORATH_LOG_STDERR VELMORATH_FATAL_CHECKS
export VELMORATH_EXIT_AFTER_IDLE=0 VELMORATH_PLAY_SCRIPT="$dir/script.play"
fail=0

# name, the status the battle program ends with, then the variables of the
# run (NAME=value ...). Sets $out and $log for the checks that follow.
case_run() {
  name=$1 want=$2
  shift 2
  out="$dir/$name.out" log="$dir/$name.log"
  env XDG_CONFIG_HOME="$dir/$name.cfg" VELMORATH_PLAY_LOG="$log" "$@" \
    "$VELMORATH_RUN_TREE" "${VELMORATH_TEST_TIMEOUT:-120}" "$peer" hold -- "$dir/prog/ZRVGame" >"$out" 2>&1
  got=$?
  if [ "$got" -ne "$want" ]; then
    cat "$out" "$log" 2>/dev/null
    echo "$name: the battle program ended with $got, not $want"
    fail=1
    return 1
  fi
  if ! grep -q 'toolkit check failed: .*a planted check' "$out"; then
    cat "$out"
    echo "$name: no line on stderr says which check failed"
    fail=1
    return 1
  fi
  return 0
}

# Ended by abort(): 128 + SIGABRT.
for unattended in "logs VELMORATH_LOG_STDERR=1" "boxes VELMORATH_FATAL_CHECKS=1"; do
  # shellcheck disable=SC2086 # name and assignment, split on purpose
  set -- $unattended
  if case_run "$1" 134 "$2" && grep -q '^went on' "$log" 2>/dev/null; then
    cat "$log"
    echo "$1: the program went on past the failed check"
    fail=1
  fi
done

if case_run attended 0; then
  if ! grep -q 'toolkit check failed: .*a planted check' "$log" || ! grep -qx 'went on' "$log" ||
    ! grep -qx 'script done' "$log"; then
    cat "$log"
    echo "attended: the play log does not show the check and the game going on to the script's end"
    fail=1
  fi
fi
[ "$fail" -eq 0 ] && echo "a failed check ends an unattended run and not a played one"
exit $fail
