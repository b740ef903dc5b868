#!/bin/sh
# The menu program's carried dialogs through its test player, on a copy of
# the stage folder: the scenario selection lists the staged scenarios and
# draws SAMPLE01's map; its settings card opens the item change dialog,
# which keeps 10,000,000 funds out with the range message, takes no 21st
# byte of a name and, with a second country set to USER in multi play,
# lets the selection start; the send-map form hides the play form and its
# card takes no click; the network dialogs, the jump, the permission and
# rename dialogs and the campaign list return what was entered; the data
# conversion rewrites the old files once and nothing on a second run.
# Pictures kept in OUT_FOLDER.
# Usage: carried_window.sh STAGE_FOLDER OUT_FOLDER CONVERTFILES
set -u
stage=$1
out=$2
files=$3
. "$(dirname "$0")/menu_folder.sh"
prepare_menu_folder vcd
run() {
  VELMORATH_MENU_PLAY="$2" tree_run 180 "$dir/s/ZRVMenu" >"$dir/out$1.txt" 2>&1
  code=$?
  [ "$code" -eq 0 ] || fail "the menu program ended with $code in round $1"
  run_ended_ok
}

# Round 1: single and multi play with the card and the item change dialog.
run 1 "screen 0; scenarioselect; dialog 新規シナリオ選択; dshot $out/select-empty.png; listclick 0; until scenario selected; dshot $out/select.png; radio 1060; button 設定; dialog シナリオ設定; dshot $out/card.png; cardclick 100 150; dialog 項目変更; dshot $out/item-change.png; focus 1071; type 10000000; button 設定; until box; dialog; dshot $out/range-message.png; button OK; dialog 項目変更; fields; focus 1071; type 5000; focus 1070; type aaaaaaaaaaaaaaaaaaaaa; radio 1073; fields; dshot $out/item-typed.png; button 設定; dialog シナリオ設定; dshot $out/card-changed.png; cardclick 230 60; button 完了; dialog 新規シナリオ選択; button 開始; until scenario select ok; command 57665"
has "^scenario table 3$" "the selection did not list the three staged scenarios"
has "^scenario selected 0 SAMPLE01.SC2 mask 0x03$" "SAMPLE01 was not selected with both countries selectable"
has "^scenario settings on start on form 0$" "設定 and 開始 not enabled in single play"
has "^scenario settings on start off form 1$" "multi play with one human did not disable 開始"
has "^card rows 2 " "the card's rows"
has "^box 0 から 9999999 迄の整数を入力してください。$" "10,000,000 funds were not refused with the range message"
has "^field 1071 \[10000000\]" "the refused funds did not stay in the open dialog"
has "^field 1070 \[aaaaaaaaaaaaaaaaaaaa\] 20 bytes$" "a 21st byte was typed into the name"
has "^item change 1 name aaaaaaaaaaaaaaaaaaaa funds 5000 max 40 control 0$" "the item change did not return its values"
has "^card click 5 changed search 上級 display " "the search level did not cycle from 中級 to 上級"
has "^scenario settings on start on form 1$" "two humans in multi play did not enable 開始 after the card"
has "^scenario select ok entry 0 form 1 option 0x04100000$" "the selection's result"
mv "$out/log.txt" "$out/log-select.txt"

# Round 2: the send-map form; a double click opens the card, read-only.
run 2 "screen 0; scenarioselect send; dialog 送信マップ選択; listclick 1; until scenario selected; dshot $out/send.png; listclick 1 double; dialog シナリオ設定; cardclick 230 60; cardclick 100 150; until card click; dshot $out/send-card.png; button 完了; dialog 送信マップ選択; button 中断; until scenario select cancel; command 57665"
has "^scenario selected 1 SAMPLE02.SC2" "SAMPLE02 was not selected in the send-map form"
has "^card rows 2 .* read-only$" "the send-map card is not read-only"
has "^card click 5 unchanged" "a click changed the send-map card"
grep -q "^item change" "$out/log.txt" && fail "the send-map card opened the item change dialog"
has "^scenario select cancel entry 1 form 0" "中断 of the send-map form"
mv "$out/log.txt" "$out/log-send.txt"

# Round 3: the network, jump, permission and rename dialogs and the campaign list.
long=aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa
run 3 "screen 0; entrydialog session; dialog タイトル設定; focus 1133; type $long; check 1135; focus 1136; type bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb; check 1135; fields; dshot $out/session.png; button 決定; until session; entrydialog join; dialog パスワード入力; type SECRET; dshot $out/join.png; button 送信; until join; entrydialog partner; dialog 送信相手選択; dshot $out/partner.png; button 決定; until partner; entrydialog partner; dialog 送信相手選択; cardclick 30 12; button 決定; until partner; entrydialog jump; dialog シナリオ飛び先指定; type 5; button OK; until box; dialog; dshot $out/jump-refused.png; button OK; dialog シナリオ飛び先指定; focus 1160; type 1; dshot $out/jump.png; button OK; until jump; entrydialog jump; dialog シナリオ飛び先指定; key esc; until jump; entrydialog permit; dialog 特殊機能許可判定; type xyz; dshot $out/permit.png; button どかんか！ボケ; until permit; entrydialog rename; dialog 名前変更; type NEWNAME; dshot $out/rename.png; button 決定; until rename; entrydialog titleturn; dialog タイトル名・ターン数変更; dshot $out/title-turn.png; button 中止; until titleturn; campaignlist; dialog キャンペーン一覧; dshot $out/campaign-list.png; listclick 1 double; until campaign list 2; command 57665"
has "^field 1133 \[a*\] 64 bytes$" "a 65th byte went into the session title"
has "^field 1136 \[b*\] 32 bytes disabled$" "the password field took a 33rd byte or stayed enabled"
has "^session 1 title a* password bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb flag 0$" "the session title dialog's values"
has "^join 1 password SECRET$" "the join password"
has "^partner 1 0x0000$" "OK without a selection changed the partner"
grep -q "^partner 1 0x0[12]0[12]$" "$out/log.txt" || fail "the selected partner was not returned"
has "^box 0 から 2 迄の整数を入力してください。$" "a jump past the library's scenarios was not refused"
has "^jump 1 number 1$" "the jump number"
has "^jump 2 number 0$" "Esc did not cancel the jump"
has "^permit 1 password xyz$" "the permission password"
has "^rename 1 name NEWNAME$" "the rename"
has "^campaign list rows 3$" "the campaign list rows"
has "^campaign list picked 1$" "a double click did not pick the row"
has "^campaign list 2 chosen 1$" "the campaign list's chosen index"
mv "$out/log.txt" "$out/log-entries.txt"

# Round 4: the data conversion twice.
"$files" prepare "$dir/s" >"$out/prepare.txt" 2>&1 || fail "the files were not prepared: $(cat "$out/prepare.txt")"
other=$(md5sum <"$dir/s/Data/OTHER.DG2")
current=$(md5sum <"$dir/s/Data/CUR.DG2")
run 4 "screen 0; dataconvert; until box; dialog; dshot $out/convert-question.png; button OK; until box; dialog; dshot $out/convert-other.png; button OK; until box; dialog; dshot $out/convert-done.png; button OK; until dataconvert done; command 57665"
has "^box 古いデータを現在の版に変換します。よろしいですか？$" "the conversion did not ask first"
has "^box .*OTHER.DG2 の版（VR0.50）は変換できません（変換元の版はVR0.99）。$" "the other version was not reported"
has "^box データの変換が終わりました。$" "the conversion did not end with MsgVerUpEnd1"
"$files" check "$dir/s" >"$out/check.txt" 2>&1
grep -q "^campaign 0 carry 2$" "$out/check.txt" || fail "the campaign file: $(cat "$out/check.txt")"
grep -q "^guide 0 version VR1.00 entry1 0x2002 entry2 0x20000077$" "$out/check.txt" || fail "the weapon guide: $(cat "$out/check.txt")"
grep -q "^scenario 0 unit 2 units 1$" "$out/check.txt" || fail "the scenario: $(cat "$out/check.txt")"
for f in OLD.DG2 OLD.DM2; do
  grep -q "^game $f 0 unit 2 passenger gone units 1 arms2 0x11 carry 1$" "$out/check.txt" || fail "$f: $(cat "$out/check.txt")"
done
[ "$(md5sum <"$dir/s/Data/OTHER.DG2")" = "$other" ] || fail "the other version's file was rewritten"
[ "$(md5sum <"$dir/s/Data/CUR.DG2")" = "$current" ] || fail "the current file was rewritten"
mv "$out/log.txt" "$out/log-convert.txt"
cp "$dir/s/Data/OLD.DG2" "$dir/first.DG2"
run 5 "screen 0; dataconvert; until box; dialog; button OK; until box; dialog; button OK; until box; dialog; dshot $out/convert-nothing.png; button OK; until dataconvert done; command 57665"
has "^box 変換が必要なデータはありませんでした。$" "the second run did not end with MsgVerUpEnd0"
cmp -s "$dir/first.DG2" "$dir/s/Data/OLD.DG2" || fail "the second run rewrote a file"
mv "$out/log.txt" "$out/log-convert-again.txt"
exit 0
