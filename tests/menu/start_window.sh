#!/bin/sh
# A fresh start of the menu program, once on a bare display and once under a
# window manager (which shows the window later than the program draws its
# first logo): each start-up logo, pictured once it stands at full
# brightness, stands centred in the window. The pointer is put straight onto
# the title's last button while the logos play, where no move reaches the
# title; once the title stands, one click with no motion before it starts
# the credits. A click ends them with the pointer on the same button, and
# one more click there, again with no motion, starts them again. The
# pictures are kept in OUT_FOLDER.
# Usage: start_window.sh STAGE_FOLDER OUT_FOLDER LITAREA WITH_WM
set -u
stage=$1
out=$2
litarea=$3
with_wm=$4
. "$(dirname "$0")/menu_folder.sh"
prepare_menu_folder vsw

# centred FILE: the lit part of the picture FILE stands as far from its left
# edge as from its right, and as far from its top as from its bottom (one
# pixel apart where the difference is odd).
centred() {
  set -- $("$litarea" "$1") || fail "cannot read $1"
  [ "$#" -eq 7 ] || fail "nothing shows in $1"
  w=$2 h=$3 left=$4 top=$5 right=$6 bottom=$7
  dx=$((left - (w - right)))
  dy=$((top - (h - bottom)))
  [ "$dx" -ge -1 ] && [ "$dx" -le 1 ] && [ "$dy" -ge -1 ] && [ "$dy" -le 1 ]
}

for round in bare wm; do
  rm -rf "$dir/run"/* 2>/dev/null
  mkdir -p "$out/$round" && rm -f "$out/$round"/*.png
  launcher=
  [ "$round" = wm ] && launcher="bash $with_wm"
  # The logos at their real pace, so that the pointer surely comes while
  # they play; it comes once the first has gone, when the window stands
  # where the window manager put it.
  # run_tree under the window manager's launcher: tree_run's run, spelt out.
  : >"$ends"
  VELMORATH_MENU_PLAY="screen 1; until shown logo 1; move 300 322; state; screen 0; state; press; screen 2; state; click 300 322; screen 0; state; press; screen 2; state; click 300 322; screen 0; command 57665" \
  VELMORATH_MENU_SCENE_SHOTS="$out/$round" VELMORATH_PACE=real \
    $launcher "$VELMORATH_RUN_TREE" --statuses "$ends" 150 "$dir/s/ZRVMenu" >"$dir/out-$round.txt" 2>&1
  code=$?
  log="$out/log-$round.txt"
  mv "$out/log.txt" "$log"
  grep -q "^start code 1$" "$log" || fail "$round: no fresh start"
  for n in 0 1 2; do
    grep -q "^shown logo $n$" "$log" || fail "$round: logo $n did not stand at full brightness"
    is_png "$out/$round/logo-$n.png" || fail "$round: no picture of logo $n"
    centred "$out/$round/logo-$n.png" ||
      fail "$round: logo $n is not centred in the window: $("$litarea" "$out/$round/logo-$n.png")"
  done
  # The pointer came while the logos played, and the title stood under it
  # with no button highlighted: each click had no move over the title before.
  [ "$(grep '^state ' "$log" | cut -d' ' -f2-5 | tr '\n' '/')" = \
    "screen 1 highlight -1/screen 0 highlight -1/screen 2 highlight 4/screen 0 highlight -1/screen 2 highlight 4/" ] ||
    fail "$round: the clicks on the title's button did not each start the credits"
  [ "$(grep -c '^effect 5$' "$log")" -eq 2 ] || fail "$round: not one click sound for each click on the title"
  [ "$code" -eq 0 ] || fail "$round: the menu program ended with $code"
  run_ended_ok
done
echo "pictures kept in $out"
