#!/bin/sh
# Runs a command on a virtual display of its own, so that any number of
# display tests may run side by side: the X server picks a free display
# number itself and says which once it takes connections (-displayfd), where
# choosing one by looking for lock files raced with every other test starting
# at the same moment. The command also gets a home, settings, cache and
# runtime folder of its own, and its own shared-block names unless it brings
# them, so nothing a program writes outside its test's folders is seen by
# another test. The server and the folders go when the command ends, or when
# this script is stopped.
# Usage: on_display.sh WIDTHxHEIGHTxDEPTH COMMAND [ARG...]
set -u
screen=$1
shift
tmp=$(mktemp -d /tmp/vdisp-XXXXXX) || exit 2
xvfb=
child=
cleanup() {
  [ -n "$child" ] && kill "$child" 2>/dev/null
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT HUP
mkfifo "$tmp/ready" || exit 2
# The server writes its display number into the pipe once it is ready; it
# blocks opening the pipe until the read below opens the other end.
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$tmp/ready" >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
number=
read -r number <"$tmp/ready"
case $number in
  '' | *[!0-9]*)
    cat "$tmp/xvfb.log" >&2
    echo "on_display.sh: the virtual display did not start" >&2
    exit 2
    ;;
esac
. "$(dirname "$0")/own_folders.sh"
use_own_folders "$tmp" ".d$number" || exit 2
export DISPLAY=":$number"
# In the background, so that a stop reaches the trap at once rather than
# after the command.
"$@" &
child=$!
wait "$child"
code=$?
child=
exit $code
