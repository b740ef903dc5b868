#!/bin/sh
# The menu program on a copy of the stage folder, played with real pointer
# events (the menu's test player): the start-up logos (each pictured once it
# stands at full brightness, clicks meanwhile doing nothing), the title, the
# new-campaign button highlighted under the pointer, a click that shows the
# briefing on the world map (a click skips it to its click wait, the next one
# goes on) and then starts the battle program with a new campaign of the
# first scenario, the battle's map; then a second round
# whose battle goes back to the title at once, and the menu program it starts
# shows the title again with the option word the battle handed back; a third
# round scrolls the staff credits from the title's last button and a click ends
# them; then a fourth round whose battle program ends before it takes the
# command, and a start with no battle program at all: each is reported in a box
# and the title goes on. The
# highlighted button must show, pixel for pixel, the rows of the title picture
# below its visible part, as the picture viewer PXSVIEW draws them through the
# title's palette. The pictures are kept in OUT_FOLDER.
# Usage: menu_window.sh STAGE_FOLDER OUT_FOLDER PXSVIEW
set -u
stage=$1
out=$2
pxsview=$3
. "$(dirname "$0")/menu_folder.sh"
prepare_menu_folder vmw

# The title picture whole, below its visible part too.
ref="$dir/title-picture.png"
"$pxsview" "$dir/s/TitleTR2.PXS" "$dir/s/Title2.PLB" "$ref" >"$dir/pxsview.txt" 2>&1 || fail "the title picture could not be shown"

# Round 1: the battle shows its map and closes itself (VELMORATH_SHOW_MAP).
# The logos and the briefing at their real pace: the clicks while the logos
# play must do nothing.
VELMORATH_MENU_PLAY="screen 1; click 320 240; state; click 320 240; shot $out/logo.png; screen 0; shot $out/title.png; same 30 216 193 18 $ref 30 216; move 31 217; state; shot $out/highlighted.png; same 30 216 193 18 $ref 0 480; same 30 216 193 18 $ref 30 216; click 31 217; screen 3; click 320 240; until shown briefing page 1; shot $out/briefing.png; state; click 320 240" \
VELMORATH_MENU_PLAY_AFTER="command 57665" VELMORATH_SHOW_MAP=1 VELMORATH_SCREENSHOT="$out/battle.png" \
VELMORATH_MENU_SCENE_SHOTS="$out" VELMORATH_PACE=real tree_run 150 "$dir/s/ZRVMenu" >"$dir/out1.txt" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "the menu program ended with $code"
run_ended_ok
grep -q "^start code 1$" "$out/log.txt" || fail "no fresh start"
grep -q "^state screen 1 " "$out/log.txt" || fail "a click ended the logos"
for n in 0 1 2; do
  grep -q "^shown logo $n$" "$out/log.txt" || fail "logo $n did not stand at full brightness"
done
grep -q "^state screen 0 highlight 0 " "$out/log.txt" || fail "the button was not highlighted"
grep -q "^effect 4$" "$out/log.txt" || fail "no hover sound"
# Before the hover the button shows the visible title; under the pointer it
# shows rows 480-497 of the picture and no longer the visible title.
[ "$(grep '^same 30 216 193 18 ' "$out/log.txt" | cut -d' ' -f6 | tr '\n' '/')" = "yes/yes/no,/" ] ||
  fail "the button did not show the highlighted rows of the title picture"
grep -q "^effect 5$" "$out/log.txt" || fail "no click sound"
grep -q '^launch 4 .*Scenario\\SAMPLE01.SC2 ok$' "$out/log.txt" || fail "no new campaign started"
grep -q "start command 4 taken" "$dir/out1.txt" || fail "the battle program did not take the command"
grep -q "^state screen 3 " "$out/log.txt" || fail "no briefing on the world map"
[ "$(sed -n -e 's/^shown \(briefing page 1\)$/\1/p' -e 's/^\(launch 4\) .*/\1/p' "$out/log.txt" | tr '\n' '/')" = "briefing page 1/launch 4/" ] ||
  fail "the briefing did not wait for its click before the battle"
for f in logo logo-0 logo-1 logo-2 title highlighted briefing briefing-page-1 battle; do
  [ "$(head -c 4 "$out/$f.png" 2>/dev/null | od -An -c | tr -d ' ')" = "211PNG" ] || fail "no picture $f.png"
done
mv "$out/log.txt" "$out/log-round1.txt"

# Round 2: the battle goes back to the title once it stands; the menu it
# starts shows the title with the battle's option word and closes.
rm -rf "$dir/run"/* 2>/dev/null
VELMORATH_MENU_PLAY="screen 0; move 31 217; click 31 217; screen 3; click 320 240; until shown briefing page 1; click 320 240" \
VELMORATH_MENU_PLAY_AFTER="state; shot $out/returned.png; command 57665" VELMORATH_RUN_COMMAND=32901 \
  tree_run 120 "$dir/s/ZRVMenu" >"$dir/out2.txt" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "the menu program ended with $code"
run_ended_ok
grep -q "^start code 6$" "$out/log.txt" || fail "the second menu did not take the hand-back"
grep -q "^state screen 0 " "$out/log.txt" || fail "the second menu shows no title"
handed=$(sed -n 's/^hand-back option //p' "$out/log.txt")
[ -n "$handed" ] && grep -q "^state screen 0 highlight -1 viewflags $handed$" "$out/log.txt" ||
  fail "the title did not take the option word the battle handed back ($handed)"
[ "$(head -c 4 "$out/returned.png" 2>/dev/null | od -An -c | tr -d ' ')" = "211PNG" ] || fail "no picture returned.png"
mv "$out/log.txt" "$out/log-round2.txt"

# Round 3: the About box, whose command no menu item carries any more; then
# the staff credits from the title's last button, pictured twice while they
# scroll; a click goes back to the title.
rm -rf "$dir/run"/* 2>/dev/null
VELMORATH_MENU_PLAY="screen 0; post 57664; dialog バージョン情報; dshot $out/about.png; button OK; screen 0; move 300 322; click 300 322; screen 2; until shown credits 1; shot $out/credits.png; until shown credits 2; shot $out/credits-later.png; state; click 320 240; screen 0; state; command 57665" \
  tree_run 120 "$dir/s/ZRVMenu" >"$dir/out3.txt" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "the menu program ended with $code"
run_ended_ok
grep -q "^dialog バージョン情報$" "$out/log.txt" || fail "no About box for its command"
grep -q "^state screen 2 " "$out/log.txt" || fail "no credits"
grep -q "^state screen 0 " "$out/log.txt" || fail "a click did not end the credits"
for f in about credits credits-later; do
  [ "$(head -c 4 "$out/$f.png" 2>/dev/null | od -An -c | tr -d ' ')" = "211PNG" ] || fail "no picture $f.png"
done
cmp -s "$out/credits.png" "$out/credits-later.png" && fail "the credits did not scroll"
mv "$out/log.txt" "$out/log-credits.txt"

# Round 4: a battle program that ends before it takes the command (and takes
# itself away), then none at all: each time a box says so, the title takes
# clicks again and the next start is tried.
rm -rf "$dir/run"/* 2>/dev/null
printf '#!/bin/sh\nrm -f "$0"\nexit 3\n' >"$dir/s/ZRVGame" && chmod +x "$dir/s/ZRVGame" || exit 2
VELMORATH_MENU_PLAY="screen 0; move 31 217; click 31 217; screen 3; click 320 240; until shown briefing page 1; click 320 240; dialog; dshot $out/battle-ended.png; button OK; screen 0; state; move 31 217; click 31 217; screen 3; click 320 240; until shown briefing page 1; click 320 240; dialog; dshot $out/no-battle.png; button OK; screen 0; state; command 57665" \
  tree_run 120 "$dir/s/ZRVMenu" >"$dir/out4.txt" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "the menu program ended with $code"
run_ended_ok
[ "$(grep -c '^launch 4 .*Scenario\\SAMPLE01.SC2 ok$' "$out/log.txt")" -eq 1 ] || fail "not one start of the short-lived battle"
grep -q "^box 戦闘プログラムが開始前に終了しました。" "$out/log.txt" || fail "the early end was not reported"
grep -q '^launch 4 .*Scenario\\SAMPLE01.SC2 failed$' "$out/log.txt" || fail "the start without a battle program was not tried"
grep -q "^box 戦闘プログラムを起動できません。" "$out/log.txt" || fail "the failed start was not reported"
[ "$(grep -c '^box ' "$out/log.txt")" -eq 2 ] || fail "not the two boxes"
for f in battle-ended no-battle; do
  [ "$(head -c 4 "$out/$f.png" 2>/dev/null | od -An -c | tr -d ' ')" = "211PNG" ] || fail "no picture $f.png"
done
mv "$out/log.txt" "$out/log-round4.txt"
echo "pictures kept in $out"
