#!/bin/sh
# The menu program hands over to the battle program and back on a Wayland
# compositor, driven by keys alone (no program may place the pointer there):
# Ctrl+O on the title, a saved campaign game chosen in the file dialog, Enter;
# the battle program starts with it, takes over and, once its game stands,
# goes back to the title; the menu program it starts takes the hand-back,
# shows the title and ends. Every program of the run ends with status 0, and
# every warning of the toolkit would have ended it.
# Usage: wayland_handover.sh STAGE_FOLDER OUT_FOLDER RESUMEFILES
set -u
stage=$1
out=$2
resumefiles=$3
. "$(dirname "$0")/menu_folder.sh"
prepare_menu_folder vwh
"$resumefiles" "$dir/s" >"$dir/files.txt" 2>&1 || fail "the files to resume from were not written"
game="$dir/s/Data/CAMPGAME.DG2"
printf 'windowsystem\nwaitmap\ncommand 32901\n' >"$dir/battle.play"
VELMORATH_MENU_PLAY="screen 0; windowsystem; key ctrl+o; dialog; select $game; until preview *(TURN3); key enter" \
VELMORATH_MENU_PLAY_AFTER="windowsystem; screen 0; state; command 57665" \
VELMORATH_PLAY_SCRIPT="$dir/battle.play" VELMORATH_PLAY_LOG="$out/battle-log.txt" \
G_DEBUG=fatal-warnings tree_run 120 "$dir/s/ZRVMenu" >"$dir/out.txt" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "the menu program ended with $code"
run_ended_ok
[ "$(grep -c '^window system wayland$' "$out/log.txt")" -eq 2 ] || fail "the menu programs did not both run on the Wayland display"
grep -q '^window system wayland$' "$out/battle-log.txt" || fail "the battle program did not run on the Wayland display"
grep -q '^script done$' "$out/battle-log.txt" || fail "the battle program did not go back to the title"
has '^launch 3 .*CAMPGAME.DG2 ok$' "the saved game was not resumed"
grep -q "start command 3 taken" "$dir/out.txt" || fail "the battle program did not take the command"
has "^start code 6$" "the menu program the battle started did not take the hand-back"
has "^state screen 0 " "the menu program the battle started shows no title"
echo "the log is kept in $out"
