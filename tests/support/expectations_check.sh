#!/bin/sh
# The check of a run's log against an expectation file (expectations.sh):
# lines found in order pass; a file that is missing or finds nothing fails,
# and so does a line not found, the last one too when no newline ends it.
# The check of lines that must not be in the log: none there passes; one
# there fails, the last one too when no newline ends it, and so does a file
# that is missing or names nothing.
# Usage: expectations_check.sh
set -u
. "$(dirname "$0")/expectations.sh"
tmp=$(mktemp -d) || exit 2
trap 'rm -rf "$tmp"' EXIT
printf 'map shown\nunit list "(12/12/0)"\nmoved 3\nscript done\n' >"$tmp/log"
fail=0

# check pass|fail WHAT CONTENT: the expectation file holding CONTENT (with
# printf's \n; "-" for no file) passes or fails the check of the log.
n=0
check() {
  n=$((n + 1))
  e="$tmp/$n.expect"
  [ "$3" = - ] || printf '%b' "$3" >"$e"
  said=$(found_in_order "$tmp/log" "$e")
  code=$?
  if { [ "$1" = pass ] && [ "$code" -ne 0 ]; } || { [ "$1" = fail ] && { [ "$code" -eq 0 ] || [ -z "$said" ]; }; }; then
    echo "$said"
    echo "FAILED: $2: the check did not $1"
    fail=1
  fi
}

check pass 'lines in order, among comments and blank lines' '# what the run shows\nmap shown\n\nmoved 3\n'
check pass 'a part of a line' '(12/12/0)\n'
check fail 'no expectation file' -
check fail 'an empty file' ''
check fail 'only comments and blank lines' '# nothing yet\n\n   \n'
check fail 'lines out of order' 'moved 3\nmap shown\n'
check fail 'a line not in the log' 'map shown\nnever written\n'
check fail 'the last line, with no newline, not in the log' 'map shown\nnever written'

# check_absent pass|fail WHAT CONTENT: the same for a file of lines that must
# not be in the log.
check_absent() {
  n=$((n + 1))
  a="$tmp/$n.absent"
  [ "$3" = - ] || printf '%b' "$3" >"$a"
  said=$(none_in_log "$tmp/log" "$a")
  code=$?
  if { [ "$1" = pass ] && [ "$code" -ne 0 ]; } || { [ "$1" = fail ] && { [ "$code" -eq 0 ] || [ -z "$said" ]; }; }; then
    echo "$said"
    echo "FAILED: $2: the absence check did not $1"
    fail=1
  fi
}

check_absent pass 'lines in no line of the log, among comments' '# must not come\nbox odd\n\nmoved 4\n'
check_absent fail 'a part of a line of the log' 'box odd\n(12/12/0)\n'
check_absent fail 'the last line, with no newline, in the log' 'box odd\nmoved 3'
check_absent fail 'no file' -
check_absent fail 'only comments and blank lines' '# nothing\n\n'
exit $fail
