#!/usr/bin/env bash
# Runs a command under a stacking window manager (openbox) on the display in
# DISPLAY, for the tests of how the program's windows stand over one another:
# a bare virtual display has no window manager, so every window stands where
# it was mapped and nothing is ever raised. The command starts once the
# window manager has taken the screen; the window manager ends with it.
# Usage: with_wm.sh COMMAND [ARG...]
set -u
tmp=$(mktemp -d /tmp/vwm-XXXXXX) || exit 2
wm=
watch=
child=
cleanup() {
  [ -n "$child" ] && kill "$child" 2>/dev/null
  if [ -n "$wm" ]; then
    kill "$wm" 2>/dev/null
    wait "$wm" 2>/dev/null
  fi
  # Its watch ends with it.
  [ -n "$watch" ] && wait "$watch" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT HUP
mkfifo "$tmp/state" || exit 2
# Held open both ways: no writer below blocks in its open, whenever it
# comes.
exec 3<>"$tmp/state"
# The window manager runs its start-up command once it manages the screen;
# its end says so instead when it never gets that far.
openbox --sm-disable --startup "sh -c 'echo up >$tmp/state'" >"$tmp/wm.log" 2>&1 &
wm=$!
(tail --pid="$wm" -f /dev/null && echo ended >"$tmp/state") &
watch=$!
read -r state <&3
if [ "$state" != up ] || ! xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; then
  cat "$tmp/wm.log" >&2
  echo "with_wm.sh: the window manager did not start" >&2
  exit 2
fi
"$@" &
child=$!
wait "$child"
code=$?
child=
exit $code
