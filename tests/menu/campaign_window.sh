#!/bin/sh
# The campaign's first scenario played from the title, on a copy of the stage
# folder: the menu's new-campaign button and the briefing's clicks (the menu's
# test player) start the real battle program, which plays campaign_first.play
# with the player's units (the battle's test player): a unit produced through
# 生産 from the types the scenario starts with, the empire's border town taken
# by orders, the development's new fighter offered at the next turn. The
# battle's log must hold every line of campaign_first.expect in order; the
# pictures are kept in OUT_FOLDER.
# Usage: campaign_window.sh STAGE_FOLDER OUT_FOLDER
set -u
stage=$1
out=$2
. "$(dirname "$0")/menu_folder.sh"
. "$(dirname "$0")/../support/expectations.sh"
prepare_menu_folder vcw
here=$(cd "$(dirname "$0")" && pwd)
sed -e "s#@OUT@#$out#g" "$here/campaign_first.play" >"$dir/campaign.play"
battle_log="$out/battle.txt"
rm -f "$battle_log"
VELMORATH_MENU_PLAY="screen 0; move 31 217; click 31 217; screen 3; click 320 240; until shown briefing page 1; click 320 240" \
VELMORATH_PLAY_SCRIPT="$dir/campaign.play" VELMORATH_PLAY_LOG="$battle_log" \
  tree_run 300 "$dir/s/ZRVMenu" >"$dir/out.txt" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "the menu program ended with $code"
# The battle program the menu started ends under run_tree, which notes how:
# every program of the run, the battle's included, must end with status 0.
run_ended_ok
grep -q '^launch 4 .*Scenario\\SAMPLE01.SC2 ok$' "$out/log.txt" || fail "no new campaign started"
grep -qx 'script done' "$battle_log" ||
  fail "the battle's script did not run to its end$(grep -m1 '^FAILED' "$battle_log" | sed 's/^/: /')"
missed=$(found_in_order "$battle_log" "$here/campaign_first.expect") || fail "the battle's log: $missed"
for f in campaign_map campaign_unit_list campaign_performance campaign_performance_weapons campaign_production \
  campaign_produced campaign_taken campaign_new_weapon campaign_second_turn; do
  is_png "$out/$f.png" || fail "no picture $f.png"
done
echo "pictures kept in $out"
