#!/bin/sh
# Runs a command under a Wayland compositor of its own with no screen
# (weston's headless backend), as the virtual display runs the X11 tests. The
# compositor starts the command itself once it takes clients, and ends when
# the command does: nothing waits for a socket to appear. The command gets
# WAYLAND_DISPLAY from the compositor and its own home, settings, cache and
# runtime folders, and its own shared-block names unless it brings them.
# --only: the command sees the Wayland display alone (no DISPLAY), and the
# toolkit is told to use nothing else (GDK_BACKEND=wayland). Without it a
# DISPLAY already set stays (run under on_display.sh), and the toolkit takes
# Wayland first, as on a desktop that also runs an X server for older
# programs.
# SEAT is the compositor module that gives it a keyboard and a pointer
# (WestonSeat.c), and takes the test player's keys at the socket
# VELMORATH_WAYLAND_INPUT names. The keyboard repeats no key: a release that
# comes late must not make two strokes of one.
# Usage: on_wayland.sh [--only] SEAT WIDTHxHEIGHT COMMAND [ARG...]
set -u
only=
if [ "${1:-}" = --only ]; then
  only=1
  shift
fi
seat=$1
size=$2
shift 2
case $seat in /*) ;; *) seat="$PWD/$seat" ;; esac
width=${size%%x*}
height=${size#*x}
height=${height%%x*}
tmp=$(mktemp -d /tmp/vwl-XXXXXX) || exit 2
chmod 700 "$tmp" || exit 2
weston=
cleanup() {
  if [ -n "$weston" ]; then
    kill "$weston" 2>/dev/null
    wait "$weston" 2>/dev/null
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT HUP
. "$(dirname "$0")/own_folders.sh"
use_own_folders "$tmp" ".w$$" || exit 2
# quote WORD: WORD as the shell reads it back, whatever it holds.
quote() {
  printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"
}
# The command as the compositor starts it: a script of its own, since it
# starts a program with no words. Its status goes to a file: the
# compositor's own ends 0 whatever its command did.
{
  echo '#!/bin/sh'
  printf 'set --'
  for word in "$@"; do
    printf ' '
    quote "$word"
  done
  echo
  printf 'cd %s || exit 2\n' "$(quote "$PWD")"
  [ -n "$only" ] && echo 'unset DISPLAY; export GDK_BACKEND=wayland'
  printf 'exec 3>%s >&4 2>&5 4>&- 5>&-\n' "$(quote "$tmp/status")"
  echo '"$@" 3>&-'
  echo 'echo $? >&3'
} >"$tmp/launch"
chmod +x "$tmp/launch" || exit 2
cat >"$tmp/weston.ini" <<EOF
[core]
idle-time=0
[keyboard]
repeat-rate=0
[shell]
panel-position=none
[autolaunch]
path=$tmp/launch
watch=true
EOF
# No session bus for the toolkit's settings either (the file chooser keeps
# its own there): the settings store would warn at every change. They are
# kept in memory.
export GSETTINGS_BACKEND=memory
export VELMORATH_WAYLAND_INPUT="$tmp/input"
# In the background, so that a stop reaches the trap at once rather than
# after the command. The command writes where this script does (descriptors
# 4 and 5 carry that through the compositor); the compositor and the helpers
# of its shell write to its log.
weston --backend=headless-backend.so --modules="$seat" --config="$tmp/weston.ini" --socket="velmorath-$$" \
  --width="$width" --height="$height" --log="$tmp/weston.log" \
  4>&1 5>&2 >>"$tmp/weston.log" 2>&1 &
weston=$!
wait "$weston"
code=$?
weston=
if [ ! -s "$tmp/status" ]; then
  cat "$tmp/weston.log" >&2
  echo "on_wayland.sh: the compositor ended (status $code) without starting the command or seeing it end" >&2
  exit 2
fi
read -r status <"$tmp/status"
exit "$status"
