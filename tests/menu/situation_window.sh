#!/bin/sh
# Between campaign scenarios and the weapon encyclopedia in the real menu
# program, on a copy of the stage folder whose battle program is a stand-in
# that hands back code 7 with a record after the first sample scenario:
# after the result scene the world situation stands over the map; the
# pointer on a city shows its name above it; the flag display hides and
# shows every flag; "データ保存" proposes the next scenario's file and writes
# one the campaign reader takes once the player agreed to create it; leaving
# unsaved asks first (Cancel stays);
# "ゲーム終了" ends the program and "ゲーム継続" runs the briefing and starts
# the next scenario. From the title the encyclopedia lists the guide the
# test writes, sorts by its headers, opens four performance popups side by
# side and refuses a fifth, focuses a shown type's popup, which Esc closes
# for another type, and writes the guide once when it closes.
# Pictures kept in OUT_FOLDER.
# Usage: situation_window.sh STAGE_FOLDER OUT_FOLDER STARTUP_PEER GUIDEFILES
set -u
stage=$1
out=$2
peer=$3
files=$4
. "$(dirname "$0")/menu_folder.sh"
prepare_menu_folder vsi
use_battle_stand_in "$peer"
export STARTUP_PEER_BATTLE="7 exit"
# The result scene played to its end by two clicks.
result="screen 3; click 320 240; until shown result page 1; click 320 240"

# Round 1: the world situation, a city, the flags, the save, the question
# and the end.
hand_back "0 0 0x00040000 1 0x00280601 1,1,2,2,2,2 0,0,1,1,0,0,0,0 VR1.00"
VELMORATH_MENU_PLAY="$result; dialog *の世界情勢; sshot $out/situation.png; dshot $out/situation-dialog.png; city 0; until city popup; sshot $out/city.png; move 5 5; city 1; until city popup; flags; button 旗表示変更; dialog 国旗表示設定; dshot $out/flag-settings.png; button 全解除; until flag mask; flags; sshot $out/no-flags.png; button 全選択; until flag mask; flags; button 終了; dialog *の世界情勢; button ゲーム継続; until box; dialog; dshot $out/leave-question.png; button キャンセル; until situation action 0; dialog *の世界情勢; button データ保存; until save proposed; dialog; dshot $out/save.png; key enter; until box; dialog; dshot $out/save-create.png; button はい; until situation saved; dialog *の世界情勢; button ゲーム終了; until situation action 4" \
  tree_run 150 "$dir/s/ZRVMenu" >"$dir/out1.txt" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "the menu program ended with $code"
run_ended_ok
grep -q "^world situation .*の世界情勢 missing 1$" "$out/log.txt" || fail "no world situation with 1 city missing after the result scene"
grep -q "^caption .*の世界情勢$" "$out/log.txt" || fail "the world situation's caption"
grep -q "^city popup .* at " "$out/log.txt" || fail "no city name popup"
grep -q "^flags on map 0 of [0-9]* pixels 0$" "$out/log.txt" || fail "flags left on the map after 全解除"
[ "$(grep -c '^flag mask ' "$out/log.txt")" -eq 2 ] || fail "the flag buttons did not change the mask twice"
grep -q "^flag mask 0xFFFFFFFFFFFFFFFF$" "$out/log.txt" || fail "全解除 did not hide every flag"
before=$(grep '^flags on map ' "$out/log.txt" | sed -n 1p)
after=$(grep '^flags on map ' "$out/log.txt" | sed -n 3p)
[ -n "$before" ] && [ "$before" = "$after" ] || fail "全選択 did not bring the flags back ($before / $after)"
case "$before" in "flags on map 0 of "*) fail "no flag on the map to begin with" ;; esac
# ErrorMessage[5] of the stand-in library.
grep -q "^box キャンペーンのデータを保存していません。よろしいですか？$" "$out/log.txt" || fail "leaving unsaved asked nothing"
grep -q "^situation action 0$" "$out/log.txt" || fail "Cancel did not keep the world situation"
grep -q '^save proposed .*Data\\SAMPLE02.DC2$' "$out/log.txt" || fail "データ保存 did not propose SAMPLE02.DC2"
grep -q '^box .*SAMPLE02.DC2 は存在しません。' "$out/log.txt" || fail "the save did not ask to create the file"
grep -q "^situation saved$" "$out/log.txt" || fail "the save did not happen"
grep -q "^situation action 4$" "$out/log.txt" || fail "ゲーム終了 did not end the program"
"$files" check "$dir/s" "$dir/s/Data/SAMPLE02.DC2" >"$out/check.txt" 2>&1 || fail "the saved file is not read: $(cat "$out/check.txt")"
grep -q "next 1 " "$out/check.txt" || fail "the saved record does not go on with scenario 1"
mv "$out/log.txt" "$out/log-situation.txt"

# Round 2: "ゲーム継続" without saving, answered OK: the briefing, then the
# next scenario's battle with the record.
hand_back "0 0 0x00040000 1 0x00280601 1,1,2,2,2,2 0,0,1,1,0,0,0,0 VR1.00"
VELMORATH_MENU_PLAY="$result; dialog *の世界情勢; button ゲーム継続; until box; dialog; button OK; until situation action 3; click 320 240; until shown briefing page 1; click 320 240" \
  VELMORATH_MENU_SCENE_SHOTS="$out" tree_run 150 "$dir/s/ZRVMenu" >"$dir/out2.txt" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "the menu program ended with $code"
run_ended_ok
grep -q "^situation action 3$" "$out/log.txt" || fail "ゲーム継続 did not continue"
grep -q "^launch 5 .* ok$" "$out/log.txt" || fail "the next scenario was not started"
[ "$(sed -n -e 's/^shown \(briefing page 1\)$/\1/p' -e 's/^\(launch 5\) .*/\1/p' "$out/log.txt" | tr '\n' '/')" = "briefing page 1/launch 5/" ] ||
  fail "no briefing before the next scenario's start"
# The battle took the campaign command with the record: its next scenario.
grep -q "^found command 5$" "$dir/run/battle.result" && grep -q "^found param .* next 1$" "$dir/run/battle.result" ||
  fail "the battle did not get the campaign command with the record: $(cat "$dir/run/battle.result" 2>/dev/null)"
mv "$out/log.txt" "$out/log-continue.txt"

# Round 3: the encyclopedia from the title, twice, the second time ended by
# a close of the program, on a hand-over block of its own (the stand-in left
# code 7 in the other one, removed here).
remove_run_blocks
export VELMORATH_SHM_SUFFIX=".vsg$$"
"$files" guide "$dir/s" >"$out/guide.txt" 2>&1 || fail "no guide: $(cat "$out/guide.txt")"
rows=$(sed -n 's/^rows //p' "$out/guide.txt")
VELMORATH_MENU_PLAY="screen 0; move 400 274; click 400 274; dialog 兵器図鑑 ($rows); guiderows; dshot $out/guide.png; guideheader 0; until guide sorted; guiderows; guideheader 1; until guide sorted; guiderows; guideheader 1; until guide sorted; guiderows; guideheader 0; until guide sorted; guiderows; guiderclick 0; until popup 0 type; guiderclick 1; until popup 1 type; guiderclick 2; until popup 2 type; guiderclick 3; until popup 3 type; sshot $out/popups.png; guiderclick 4; until box; dialog; dshot $out/fifth.png; button OK; guiderclick 1; until popup * focused; key esc; until popup 1 closed; guiderclick 4; until popup 1 type; guideclose; until guide written; move 400 274; click 400 274; dialog 兵器図鑑 ($rows); guiderows; guiderclick 0; until popup 0 type; command 57665" \
  tree_run 150 "$dir/s/ZRVMenu" >"$dir/out3.txt" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "the menu program ended with $code"
run_ended_ok
[ "$(grep -c "^guide 兵器図鑑 ($rows)$" "$out/log.txt")" -eq 2 ] || fail "the encyclopedia did not open twice with $rows rows"
# New 2 and 4 first, then by number; column 0 descending; the names; column 0 ascending again.
grep -q "^guide rows 2\* 4\* 1 3 5$" "$out/log.txt" || fail "the first order"
grep -q "^guide sorted 0 descending$" "$out/log.txt" || fail "column 0's first click is not descending"
grep -q "^guide sorted 1 ascending$" "$out/log.txt" || fail "column 1's first click is not ascending"
grep -q "^guide sorted 1 descending$" "$out/log.txt" || fail "column 1's second click is not descending"
sed -n '/^guide rows /p' "$out/log.txt" | sed -n 2p | grep -q "^guide rows 4\* 2\* 5 3 1$" || fail "descending by number"
for slot in 0 1 2 3; do
  grep -q "^popup $slot type " "$out/log.txt" || fail "no performance popup $slot"
done
# ErrorMessage[26] of the stand-in library.
grep -q "^box これ以上ウィンドウを開けません。$" "$out/log.txt" || fail "the fifth popup was not refused"
grep -q "^popup [0-3] focused$" "$out/log.txt" || fail "a shown type's popup did not get the focus"
grep -q "^popup 1 closed$" "$out/log.txt" || fail "Esc did not close the focused popup"
grep -q "^popup 1 type 5$" "$out/log.txt" || fail "the freed popup was not used again"
[ "$(grep -c "^guide written$" "$out/log.txt")" -eq 1 ] || fail "the guide was not written exactly once"
grep -q "^guide not written$" "$out/log.txt" || fail "the second close wrote the guide"
# The program closed while the encyclopedia and a popup stood: both went first.
[ "$(grep -c "^popup 0 closed$" "$out/log.txt")" -eq 2 ] || fail "the close left a popup"
"$files" read "$dir/s" >"$out/read.txt" 2>&1
grep -q "^guide 0 registered $rows new 0$" "$out/read.txt" || fail "the guide after closing: $(cat "$out/read.txt")"
mv "$out/log.txt" "$out/log-guide.txt"

# Round 4: no guide: the stop box and no dialog.
rm -f "$dir/s/Data/WpGuide2.ADW"
VELMORATH_MENU_PLAY="screen 0; move 400 274; click 400 274; until box; dialog; button OK; command 57665" \
  tree_run 60 "$dir/s/ZRVMenu" >"$dir/out4.txt" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "the menu program ended with $code"
run_ended_ok
grep -q '^box 兵器図鑑がありません。\\nキャンペーンをプレイすると登録されます。$' "$out/log.txt" || fail "no stop box without a guide"
grep -q "^guide " "$out/log.txt" && fail "an encyclopedia without a guide"
mv "$out/log.txt" "$out/log-noguide.txt"
for f in situation city no-flags flag-settings leave-question save save-create briefing-page-1 guide popups fifth; do
  [ "$(head -c 4 "$out/$f.png" 2>/dev/null | od -An -c | tr -d ' ')" = "211PNG" ] || fail "no picture $f.png"
done
echo "pictures kept in $out"
