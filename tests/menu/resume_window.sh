#!/bin/sh
# Resuming from the menu program's title on a copy of the stage folder, played
# with real pointer and key events and answered in the real dialogs (the menu's
# test player); the files to resume from come from the programs' own writers
# (resumefiles). Needs a screen of 1280 x 1024 for the file dialog.
#  1. The title's resume button, a game saved in a campaign chosen in the file
#     dialog (its information panel filled): the battle program starts with
#     command 3 and the file, takes over, the menu program ends and the map
#     shows.
#     A single battle saved by the battle program resumes the same way.
#  2. Ctrl+O with the difficulty adjustment allowed (its menu item), a
#     campaign file: the question, Yes, the campaign settings dialog with two
#     boxes checked, 設定, the warning, OK, the briefing, then command 5 with
#     the word 0x081 and the record reaches a stand-in battle program.
#  3. The program's exit command while the campaign settings dialog stands:
#     the dialog ends, no battle starts, the program ends cleanly.
#  4. SIGTERM while the difficulty question stands: the same.
# The pictures are kept in OUT_FOLDER.
# Usage: resume_window.sh STAGE_FOLDER OUT_FOLDER STARTUP_PEER RESUMEFILES
set -u
stage=$1
out=$2
peer=$3
resumefiles=$4
. "$(dirname "$0")/menu_folder.sh"
prepare_menu_folder vrw
"$resumefiles" "$dir/s" >"$dir/files.txt" 2>&1 || fail "the files to resume from were not written"
game="$dir/s/Data/CAMPGAME.DG2"
campaign="$dir/s/Data/CAMPAIGN.DC2"
single="$dir/s/Data/SINGLE.DG2"

# Round 1: the saved campaign game through the title's button, the real battle.
VELMORATH_MENU_PLAY="screen 0; move 40 274; click 40 274; dialog; select $game; until preview *(TURN3); dshot $out/resume-dialog.png; key enter" \
VELMORATH_MENU_PLAY_AFTER="command 57665" VELMORATH_SHOW_MAP=1 VELMORATH_SCREENSHOT="$out/battle-resumed.png" \
  tree_run 120 "$dir/s/ZRVMenu" >"$dir/out1.txt" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "the menu program ended with $code"
run_ended_ok
grep -q "^preview .*(TURN3)" "$out/log.txt" || fail "the information panel did not describe the game"
grep -q '^launch 3 .*CAMPGAME.DG2 ok$' "$out/log.txt" || fail "the saved game was not resumed"
grep -q "start command 3 taken" "$dir/out1.txt" || fail "the battle program did not take the command"
is_png "$out/resume-dialog.png" || fail "no picture of the dialog"
is_png "$out/battle-resumed.png" || fail "no picture of the resumed battle"
mv "$out/log.txt" "$out/log-game.txt"

# Round 1b: a single battle saved by the battle program resumes the same way.
VELMORATH_MENU_PLAY="screen 0; move 40 274; click 40 274; dialog; select $single; until preview *(TURN3); dshot $out/resume-single.png; key enter" \
VELMORATH_MENU_PLAY_AFTER="command 57665" VELMORATH_SHOW_MAP=1 VELMORATH_SCREENSHOT="$out/battle-single.png" \
  tree_run 120 "$dir/s/ZRVMenu" >"$dir/out1b.txt" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "the menu program ended with $code resuming the single battle"
run_ended_ok
grep -q '^launch 3 .*SINGLE.DG2 ok$' "$out/log.txt" || fail "the saved single battle was not resumed"
grep -q "start command 3 taken" "$dir/out1b.txt" || fail "the battle program did not take the single battle"
is_png "$out/battle-single.png" || fail "no picture of the resumed single battle"
mv "$out/log.txt" "$out/log-single.txt"

# The other rounds start a stand-in battle program that reports what it got.
cp "$peer" "$dir/s/ZRVGame" || exit 2
export STARTUP_PEER_BATTLE="0 exit"

# Round 2: the campaign file through Ctrl+O, the difficulty lowered.
rm -rf "$dir/run"/* 2>/dev/null
VELMORATH_MENU_PLAY="screen 0; command 32801; key ctrl+o; dialog; select $campaign; until preview *「; dshot $out/resume-campaign.png; key enter; until box; dialog; dshot $out/question.png; button はい; dialog キャンペーン設定; check 1106; check 1108; dshot $out/settings.png; button 設定; until box; dialog; dshot $out/warning.png; button OK; screen 3; click 320 240; until shown briefing page 1; click 320 240" \
  tree_run 120 "$dir/s/ZRVMenu" >"$dir/out2.txt" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "the menu program ended with $code"
run_ended_ok
grep -q "^preview .*「" "$out/log.txt" || fail "the information panel did not describe the campaign file"
grep -q "^campaign settings 0x081$" "$out/log.txt" || fail "the settings dialog did not give 0x081"
[ "$(grep -c '^box ' "$out/log.txt")" -eq 2 ] || fail "not the question and the warning"
grep -q '^launch 5  ok$' "$out/log.txt" || fail "the campaign scenario was not started"
grep -q "^found command 5$" "$dir/run/battle.result" || fail "the battle program did not get command 5"
grep -q "^found param 0x81 scenario 0 next 0$" "$dir/run/battle.result" || fail "the word or the record did not arrive"
# The record at +0x11C is the campaign file's: its title as the information panel showed it.
title=$(sed -n 's/^preview .*「\(.*\)」.*/\1/p' "$out/log.txt" | head -n 1 | sed 's/ *$//')
[ -n "$title" ] && grep -q "^found title $title$" "$dir/run/battle.result" || fail "not the campaign file's record ($title)"
for f in resume-campaign question settings warning; do is_png "$out/$f.png" || fail "no picture $f.png"; done
mv "$out/log.txt" "$out/log-campaign.txt"

# Round 3: the exit command while the campaign settings dialog stands.
rm -rf "$dir/run"/* 2>/dev/null
VELMORATH_MENU_PLAY="screen 0; key ctrl+o; dialog; select $campaign; until preview *「; key enter; until box; dialog; button はい; dialog キャンペーン設定; check 1106; command 57665; until close after the open dialogs; state" \
  tree_run 120 "$dir/s/ZRVMenu" >"$dir/out3.txt" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "the menu program ended with $code when closed over the settings dialog"
run_ended_ok
grep -q "^close after the open dialogs$" "$out/log.txt" || fail "the close did not wait for the dialog"
grep -q "^launch " "$out/log.txt" && fail "a battle was started after the close"
[ "$(grep -c '^box ' "$out/log.txt")" -eq 1 ] || fail "a box followed the close"
mv "$out/log.txt" "$out/log-close-settings.txt"

# Round 4: SIGTERM while the difficulty question stands.
rm -rf "$dir/run"/* 2>/dev/null
# The play stays until the signal's close; the program's number is in its
# lock file.
VELMORATH_MENU_PLAY="screen 0; key ctrl+o; dialog; select $campaign; until preview *「; key enter; until box; dialog; dshot $out/question-signal.png; until close after the open dialogs" \
  tree_start 120 "$dir/s/ZRVMenu" >"$dir/out4.txt" 2>&1
await_line "$out/log.txt" "^shot saved $out/question-signal.png"
grep -q "^box " "$out/log.txt" 2>/dev/null || fail "no question before the signal"
kill -TERM "$(cat "$dir/run/ZRVMenu.lock")"
wait "$tree"
code=$?
[ "$code" -eq 0 ] || fail "the menu program ended with $code on SIGTERM over a box"
run_ended_ok
grep -q "^close after the open dialogs$" "$out/log.txt" || fail "the signal's close did not wait for the box"
grep -q "^launch " "$out/log.txt" && fail "a battle was started after the signal"
mv "$out/log.txt" "$out/log-signal.txt"
echo "pictures kept in $out"
