#!/bin/sh
# A play script must say what its run is to show: one with no expectation
# file, or one with no line to find, fails the run before it starts unless
# it says it expects nothing ("# expects nothing: WHY"), and one that says
# so while it has lines to find fails too. (ends_early.play and
# hands_back.play run with the saying.)
# Usage: expectations.sh STAGE_FOLDER STARTUP_PEER OUTDIR
here=$(dirname "$0")
tmp=$(mktemp -d /tmp/vpe-XXXXXX) || exit 2
trap 'rm -rf "$tmp"' EXIT
fail=0
printf 'waitmap\nlog map shown\n' >"$tmp/unsaid.play"
printf '# nothing to find\n\n' >"$tmp/blank.expect"
printf '# expects nothing: a contradiction\nwaitmap\nlog map shown\n' >"$tmp/said.play"
printf 'map shown\n' >"$tmp/said.expect"
# refused SCRIPT EXPECT MESSAGE: the run of SCRIPT with EXPECT fails, saying
# MESSAGE (a basic regular expression).
refused() {
  said=$(PLAY_SECONDS=60 sh "$here/../play_battle.sh" "$STAGE" "$PEER" "$1" "$2" "$OUT" 2>&1)
  code=$?
  if [ "$code" -eq 0 ] || ! echo "$said" | grep -q -- "$3"; then
    echo "$said"
    echo "FAILED: $1 with $2 ended with $code, not refused saying: $3"
    fail=1
  else
    echo "refused: $(echo "$said" | tail -n 1)"
  fi
}
STAGE=$1 PEER=$2 OUT=$3
refused "$tmp/unsaid.play" "$tmp/unsaid.expect" "^unsaid has no expectation file .*, and does not say it expects nothing"
refused "$tmp/unsaid.play" "$tmp/blank.expect" "^.*/blank.expect has no line to find, and unsaid does not say it expects nothing"
refused "$tmp/said.play" "$tmp/said.expect" "^said says it expects nothing, but .*/said.expect has 1 lines to find"
exit $fail
