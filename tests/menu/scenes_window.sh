#!/bin/sh
# The menu program's scenes after a campaign scenario, on a copy of the stage
# folder with a stand-in battle program that hands back code 7 with a record
# after the first sample scenario (outcome 0): the result scene on the world
# map (flags sink and rise, the outcome text written, a click skips to the
# click wait and the next goes on), then the world situation; a record whose next
# scenario is -1 plays ending 0 with its pictures and texts and returns to the
# title; a close request during the result scene stops it, the program stays
# on the picture and no campaign step follows; a draw's outcome text runs
# over two pages, each written at its click wait; a draw in the last scenario
# plays an ending of its own. Pictures kept in OUT_FOLDER.
# Usage: scenes_window.sh STAGE_FOLDER OUT_FOLDER STARTUP_PEER
set -u
stage=$1
out=$2
peer=$3
. "$(dirname "$0")/menu_folder.sh"
prepare_menu_folder vsw
use_battle_stand_in "$peer"
export STARTUP_PEER_BATTLE="7 exit"

# Round 1: the result scene, then the world situation.
hand_back "0 0 0x00040000 1"
VELMORATH_MENU_PLAY="screen 3; until shown flag rising 1; shot $out/result-flags.png; click 320 240; until shown result page 1; shot $out/result.png; state; click 320 240; dialog *の世界情勢; state; command 57665" \
VELMORATH_MENU_SCENE_SHOTS="$out" tree_run 120 "$dir/s/ZRVMenu" >"$dir/out1.txt" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "the menu program ended with $code"
run_ended_ok
grep -q "^start code 7$" "$out/log.txt" || fail "the hand-back was not taken"
grep -q "^hand-back option 0x00040000 outcome 0 scenario 0$" "$out/log.txt" || fail "not the record handed back"
grep -q "^state screen 3 highlight -1 viewflags 0x00040000$" "$out/log.txt" ||
  fail "no result scene on the world map with the record's option word"
# The result scene on the first idle pass, played to its end: the campaign
# step on the next.
[ "$(sed -n 's/^deferred action //p' "$out/log.txt" | tr '\n' ' ')" = "1 2 0 " ] ||
  fail "not the result scene and then the campaign step"
grep -q "^step world situation$" "$out/log.txt" || fail "the world situation was not asked for"
grep -q "^shown flag sinking 1$" "$out/log.txt" || fail "country 1's flag did not sink"
grep -q "^shown flag rising 1$" "$out/log.txt" || fail "country 1's new flag did not rise"
grep -q "^world situation " "$out/log.txt" || fail "the world situation did not follow"
mv "$out/log.txt" "$out/log-result.txt"

# Round 2: the campaign's last scenario: the result scene, then ending 0.
hand_back "0 1 0x00040000 -1"
VELMORATH_MENU_PLAY="screen 3; click 320 240; until shown result page 1; click 320 240; screen 4; click 320 240; until shown ending page 1; shot $out/ending.png; state; click 320 240; until shown ending page 2; click 320 240; until shown ending page 3; click 320 240; screen 0; command 57665" \
  tree_run 120 "$dir/s/ZRVMenu" >"$dir/out2.txt" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "the menu program ended with $code"
run_ended_ok
grep -q "^state screen 4 " "$out/log.txt" || fail "no ending picture"
grep -q "^screen 0$" "$out/log.txt" || fail "the ending did not go back to the title"
mv "$out/log.txt" "$out/log-ending.txt"

# Round 3: a close request during the result scene.
hand_back "0 0 0x00040000 1"
VELMORATH_MENU_PLAY="screen 3; command 57665; until close refused during a scene; state; shot $out/closed.png; command 57665" \
  tree_run 120 "$dir/s/ZRVMenu" >"$dir/out3.txt" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "the menu program ended with $code"
run_ended_ok
grep -q "^close refused during a scene$" "$out/log.txt" || fail "the close was not refused"
grep -q "^state screen 3 " "$out/log.txt" || fail "the program did not stay on the picture"
grep -q "^deferred action 2$" "$out/log.txt" && fail "a campaign step followed the stopped scene"
grep -q "^step " "$out/log.txt" && fail "a campaign step followed the close"
mv "$out/log.txt" "$out/log-close.txt"
# Round 4: a draw whose outcome text runs over two pages: each page is
# pictured at its click wait, and the second page follows the first.
hand_back "2 0 0x00040000 1"
VELMORATH_MENU_PLAY="screen 3; until shown result page 1; click 100 400; until shown result page 2; click 100 400; dialog *の世界情勢; state; command 57665" \
VELMORATH_MENU_SCENE_SHOTS="$out" tree_run 150 "$dir/s/ZRVMenu" >"$dir/out4.txt" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "the menu program ended with $code"
run_ended_ok
grep -q "^hand-back option 0x00040000 outcome 2 scenario 0$" "$out/log.txt" || fail "not the draw handed back"
[ "$(grep '^shown result page' "$out/log.txt" | tr '\n' '/')" = "shown result page 1/shown result page 2/" ] ||
  fail "the outcome text did not take two pages"
grep -q "^world situation " "$out/log.txt" || fail "the world situation did not follow the second page"
cmp -s "$out/result-page-1.png" "$out/result-page-2.png" && fail "the second page shows the first"
mv "$out/log.txt" "$out/log-pages.txt"
# Round 5: the last scenario ends in a draw: its own ending, not the
# victory's.
hand_back "2 1 0x00040000 -3"
VELMORATH_MENU_PLAY="screen 3; click 320 240; until shown result page 1; click 320 240; screen 4; click 320 240; until shown ending page 1; shot $out/ending-draw.png; state; click 320 240; until shown ending page 2; click 320 240; until shown ending page 3; click 320 240; screen 0; command 57665" \
  tree_run 120 "$dir/s/ZRVMenu" >"$dir/out5.txt" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "the menu program ended with $code"
run_ended_ok
grep -q "^state screen 4 " "$out/log.txt" || fail "no ending picture after the draw"
grep -q "^screen 0$" "$out/log.txt" || fail "the draw's ending did not go back to the title"
cmp -s "$out/ending.png" "$out/ending-draw.png" && fail "the draw ends with the victory's picture"
mv "$out/log.txt" "$out/log-ending-draw.txt"
for f in result-flags flag-sinking-1 flag-rising-1 result ending ending-draw closed result-page-1 result-page-2; do
  [ "$(head -c 4 "$out/$f.png" 2>/dev/null | od -An -c | tr -d ' ')" = "211PNG" ] || fail "no picture $f.png"
done
echo "pictures kept in $out"
