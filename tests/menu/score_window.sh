#!/bin/sh
# The carried scenes of the menu program through its test switch, on a copy
# of the stage folder: the score scene over a campaign file with three
# carried units (two earn medals), their kills counted up, whose duels go to
# the stand-in animation program (each block dumped and checked byte for
# byte), a close request during the score scene, the campaign summary on the
# world map, the start-up logos faded through white, the score scene as its
# script stands without the animation program, and the ending background
# until a click. Pictures kept in OUT_FOLDER.
# Usage: score_window.sh STAGE_FOLDER OUT_FOLDER RESUMEFILES
set -u
stage=$1
out=$2
files=$3
. "$(dirname "$0")/menu_folder.sh"
prepare_menu_folder vsc
rm -rf "$out/no-duel"
"$files" "$dir/s" >"$dir/files.txt" 2>&1 || { cat "$dir/files.txt"; exit 1; }
# The animation program ends at once after dumping its block, one file a duel.
# The menu program waits for it but takes no notice of its status: the
# wrapper notes each end in real-ends.txt.
mv "$dir/s/ZRVReal" "$dir/s/ZRVReal.bin" || exit 2
cat >"$dir/s/ZRVReal" <<WRAP
#!/bin/sh
n=\$(ls "$out" | grep -c '^duel-')
VELMORATH_EXIT_AFTER_IDLE=1 VELMORATH_ZRVREAL_DUMP="$out/duel-\$n.txt" "$dir/s/ZRVReal.bin"
end=\$?
echo "\$end" >>"$dir/real-ends.txt"
exit "\$end"
WRAP
chmod +x "$dir/s/ZRVReal"
export VELMORATH_MENU_SCENE_SHOTS="$out"
run() {
  tree_run 180 "$dir/s/ZRVMenu" >"$dir/out$1.txt" 2>&1
  code=$?
  [ "$code" -eq 0 ] || fail "the menu program ended with $code"
  run_ended_ok
  if grep -qv '^0$' "$dir/real-ends.txt" 2>/dev/null; then
    fail "the animation program ended with $(grep -v '^0$' "$dir/real-ends.txt" | tr '\n' ' ')"
  fi
}

# Round 1: the score scene to its end, each unit's kills counted up after
# its texts.
export VELMORATH_MENU_SCENE=scorecount VELMORATH_MENU_SCENE_RECORD="$dir/s/Data/SCORE.DC2" VELMORATH_MENU_LOG="$out/log-score.txt"
VELMORATH_MENU_PLAY="screen 6; state; screen 0; command 57665" run 1
grep -q "^scene record 0$" "$out/log-score.txt" || fail "the campaign file was not read"
grep -q "^scene scorecount ended 0$" "$out/log-score.txt" || fail "the score scene did not run to its end"
[ "$(grep -c '^shown card' "$out/log-score.txt")" -eq 2 ] || fail "not two cards"
[ "$(grep -c '^shown medal' "$out/log-score.txt")" -eq 2 ] || fail "not two medals"
[ -f "$out/duel-0.txt" ] && [ -f "$out/duel-1.txt" ] && [ ! -f "$out/duel-2.txt" ] || fail "not two duels"
for f in "$out/duel-0.txt" "$out/duel-1.txt"; do
  grep -q "^rcMap=4,4,123,123$" "$f" && grep -q "^nArea=11$" "$f" && grep -q "^Side0.dwDirs=2147483648$" "$f" &&
    grep -q "^Side1.dwDirs=2147483648$" "$f" || fail "a duel block without its fixed words"
done
# Every byte of each block as the campaign file's unit and its drawn opponent make it.
view=$(sed -n 's/^state screen 6 .* viewflags //p' "$out/log-score.txt")
for n in 0 1; do
  "$files" duel "$dir/s" "$out/duel-$n.txt" $n "$view" >>"$out/duels.txt" 2>&1 || fail "duel $n: $(cat "$out/duels.txt")"
done

# Round 2: a close request during the score scene ends it with 1; the program stays.
rm -f "$out"/duel-*.txt
export VELMORATH_MENU_SCENE=score VELMORATH_MENU_LOG="$out/log-close.txt"
VELMORATH_MENU_PLAY="screen 6; command 57665; until close refused during a scene; until scene score ended; state; command 57665" run 2
grep -q "^close refused during a scene$" "$out/log-close.txt" || fail "the close was not refused"
grep -q "^scene score ended 1$" "$out/log-close.txt" || fail "the score scene did not end with 1"
grep -q "^state screen 6 " "$out/log-close.txt" || fail "the program did not stay on the picture"
rm -f "$out"/duel-*.txt

# Round 3: the campaign summary on the world map: three passes (the first
# two at one place), each summary pictured once written, and one travelling
# dot, to the third.
export VELMORATH_MENU_SCENE=summary VELMORATH_MENU_LOG="$out/log-summary.txt"
VELMORATH_MENU_PLAY="screen 3; until shown summary 0; shot $out/summary-early.png; until shown summary 1; shot $out/summary-later.png; until shown summary 2; shot $out/summary.png; state; screen 0; command 57665" run 3
grep -q "^scene summary ended 0$" "$out/log-summary.txt" || fail "the summary did not run to its end"
[ "$(grep '^shown summary' "$out/log-summary.txt" | tr '\n' '/')" = "shown summary 0/shown summary 1/shown summary 2/" ] ||
  fail "not the three summaries"
[ "$(grep '^shown dot' "$out/log-summary.txt" | tr '\n' '/')" = "shown dot 2/" ] || fail "not one dot, to the third place"
[ "$(grep -c '^effect 26$' "$out/log-summary.txt")" -eq 3 ] || fail "not a marker for each scenario"

# Round 4: the logos through white.
unset VELMORATH_MENU_SCENE_RECORD
export VELMORATH_MENU_SCENE=whitelogos VELMORATH_MENU_LOG="$out/log-white.txt"
VELMORATH_MENU_PLAY="screen 0; command 57665" run 4
[ "$(grep -c '^shown logo [0-2] white$' "$out/log-white.txt")" -eq 3 ] || fail "not three logos through white"
# Half-way in, the logo through white is not the logo through black, nor its own colours.
cmp -s "$out/logo-0-white-half.png" "$out/logo-0-half.png" && fail "the white logo half-way is the black one"
cmp -s "$out/logo-0-white-half.png" "$out/logo-0-white.png" && fail "the white logo half-way is already whole"
# Round 5: the score scene as its script stands, with no animation program:
# no duel, and the scene goes on to its end.
rm -f "$dir/s/ZRVReal" "$out"/duel-*.txt
mkdir -p "$out/no-duel"
export VELMORATH_MENU_SCENE=score VELMORATH_MENU_SCENE_RECORD="$dir/s/Data/SCORE.DC2" VELMORATH_MENU_LOG="$out/log-no-duel.txt"
VELMORATH_MENU_PLAY="screen 6; screen 0; command 57665" VELMORATH_MENU_SCENE_SHOTS="$out/no-duel" run 5
grep -q "^scene score ended 0$" "$out/log-no-duel.txt" || fail "the score scene without a duel did not run to its end"
[ "$(grep -c '^shown card' "$out/log-no-duel.txt")" -eq 2 ] || fail "not two cards without a duel"
[ "$(grep -c '^shown medal' "$out/log-no-duel.txt")" -eq 2 ] || fail "not two medals without a duel"
ls "$out"/duel-*.txt >/dev/null 2>&1 && fail "a duel without the animation program"
# The same card without the count-up: the marks made the difference.
cmp -s "$out/card-0.png" "$out/no-duel/card-0.png" && fail "no kill marks on the counted card"

# Round 6: the ending background until a click.
export VELMORATH_MENU_SCENE=background VELMORATH_MENU_LOG="$out/log-background.txt"
VELMORATH_MENU_PLAY="screen 6; until shown background page 1; click 320 240; screen 0; command 57665" run 6
grep -q "^shown background page 1$" "$out/log-background.txt" || fail "the background did not wait for a click"
grep -q "^scene background ended 0$" "$out/log-background.txt" || fail "the click did not end the background"
for f in card-0 medal-0 card-1 medal-1 summary summary-0 summary-1 summary-2 dot-2 logo-0-white logo-0-white-half logo-0-half background-page-1 no-duel/medal-0; do
  [ "$(head -c 4 "$out/$f.png" 2>/dev/null | od -An -c | tr -d ' ')" = "211PNG" ] || fail "no picture $f.png"
done
echo "pictures kept in $out"
