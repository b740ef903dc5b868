#!/bin/sh
# A logout or a kill while the battle program waits on a dialog: with the
# game file chooser open, with a box of the game up (a picture that is not
# there), and with the start-up's box about the data library, SIGTERM ends the
# dialog as its Cancel would and the program closes through its close path
# with a normal exit, within seconds. So it does with one question over
# another, the unit-data version box over the game file chooser, and with
# the game's questions whether to replace a saved game or to create one,
# asked once the save chooser has handed the file back: the chooser does not
# come back, and none touches a saved game.
# Usage: modal_signal.sh STAGE_FOLDER STARTUP_PEER PLAYFILES
set -u
stage=$1
peer=$2
playfiles=$3
dir=$(mktemp -d /tmp/vms-XXXXXX) || exit 2
trap 'rm -rf "$dir"' EXIT
# Someone is there to answer: the real dialogs and boxes show. A failed
# check of the toolkit still ends the program (VELMORATH_FATAL_CHECKS).
unset VELMORATH_LOG_STDERR
export VELMORATH_EXIT_AFTER_IDLE=0
fail=0

# A program folder for one case: the battle program, the library unless
# told otherwise, the pictures and palettes less the one named.
folder() {
  f="$dir/$1"
  mkdir -p "$f" && cp "$stage/ZRVGame" "$f/" || exit 2
  [ "$2" = nolib ] || cp "$stage/libZRVData.so" "$f/" || exit 2
  cp -r "$stage/Scenario" "$f/" || exit 2
  for p in "$stage"/*.pxs "$stage"/*.PXS "$stage"/*.PLB; do
    [ "$(basename "$p")" = "$3" ] || cp "$p" "$f/"
  done
}

. "$(dirname "$0")/../support/waits.sh"

# The saved games of a case's folder as they stand: names, sizes, times and
# contents.
saves() {
  [ -d "$1/Data" ] || return 0
  (cd "$1/Data" && ls -l --full-time && md5sum ./* 2>/dev/null)
}

# A case played by the test player up to the question it waits on: the
# script (its lines, @DIR@ for the case's folder), ending in a wait that
# never ends, so that only the signal closes the program.
script() {
  printf '%s\n' "$@" | sed "s#@DIR@#$dir/$name#g" >"$dir/$name/script.play"
}

# name, what to wait for in the file, the file, what a normal end exits
# with, then the variables of the run (NAME=value ...)
case_run() {
  name=$1 wanted=$2 watched=$3 code=$4
  shift 4
  f="$dir/$name"
  # The holder says which process it started, and ends with it.
  env XDG_CONFIG_HOME="$f/cfg" "$@" "$VELMORATH_RUN_TREE" 60 "$peer" hold -- "$f/ZRVGame" >"$f/log.txt" 2>&1 &
  tree=$!
  if ! await_line "$watched" "$wanted"; then
    cat "$f/log.txt"
    [ "$watched" = "$f/log.txt" ] || cat "$watched"
    echo "$name: the dialog did not come up"
    kill "$tree" 2>/dev/null
    wait "$tree"
    fail=1
    return
  fi
  pid=$(sed -n 's/^startup_peer: holding pid //p' "$f/log.txt")
  [ -n "$pid" ] || { cat "$f/log.txt"; echo "$name: the battle program is not running"; fail=1; return; }
  saves_before=$(saves "$f")
  kill -s TERM "$pid"
  wait "$tree"
  got=$?
  if [ "$got" -eq 124 ]; then
    cat "$f/log.txt"
    echo "$name: the battle program did not end on SIGTERM"
    fail=1
    return
  fi
  if [ "$got" -ne "$code" ]; then
    cat "$f/log.txt"
    echo "$name: the battle program ended with $got, not $code"
    fail=1
    return
  fi
  if ! grep -q 'closing on signal 15' "$f/log.txt"; then
    cat "$f/log.txt"
    echo "$name: the signal did not go through the close path"
    fail=1
    return
  fi
  if [ "$(saves "$f")" != "$saves_before" ]; then
    echo "$saves_before"
    echo "$name: the saved games changed on the close:"
    saves "$f"
    fail=1
    return
  fi
  echo "$name: ended on SIGTERM with $got"
}

# The game file chooser (ゲームを開く) the start opens.
folder chooser lib none
case_run chooser 'file dialog open .DG2' "$dir/chooser/play.txt" 0 \
  VELMORATH_PLAY_LOG="$dir/chooser/play.txt" VELMORATH_RUN_COMMAND=57601

# A box of the game: a unit picture is not there.
folder picture lib unit2.pxs
case_run picture '^box ' "$dir/picture/play.txt" 0 VELMORATH_PLAY_LOG="$dir/picture/play.txt"

# The start-up's box: the data library cannot be loaded. The program then
# ends as it does when the box is answered.
folder library nolib none
case_run library 'ZRVData' "$dir/library/log.txt" 2

# A program folder for a played case: the sounds too (a sound that is not
# there raises a box of its own), and saved games PLAYFILES writes.
played_folder() {
  folder "$name" lib none
  cp "$stage"/*.WAV "$dir/$name/" || exit 2
  mkdir -p "$dir/$name/Data"
  for kind in "$@"; do
    "$playfiles" "$dir/$name" "$kind" >>"$dir/$name/files.txt" 2>&1 || { cat "$dir/$name/files.txt"; exit 2; }
  done
}

# The version box over the game file chooser (ゲームを開く): the chooser's
# selection is a game saved under another unit-data version. The chooser
# may first select the folder's first file by itself, which is a file it
# only names as unreadable.
name=version
played_folder other
: >"$dir/$name/Data/A.DG2"
script 'command 57601' filedialog 'filedialog path @DIR@/Data/OTHER.DG2' box \
  'log the version box stands over the chooser' 'wait "(no such window)" 600000'
case_run "$name" '^the version box stands' "$dir/$name/play.txt" 0 \
  VELMORATH_PLAY_LOG="$dir/$name/play.txt" VELMORATH_PLAY_SCRIPT="$dir/$name/script.play" \
  VELMORATH_PLAY_FILE_DIALOGS=1

# The game's questions about the saved game chosen in the save chooser
# (ゲームの保存) of a game loaded first: whether to replace the saved game
# that is there, and whether to create one that is not.
for question in replace create; do
  name=$question
  chosen=POOL.DG2
  [ "$question" = create ] && chosen=NEW.DG2
  played_folder pool
  script 'command 57601' filedialog 'filedialog path @DIR@/Data/POOL.DG2' 'key Enter' 'filedialog gone' waitmap \
    'command 57604' filedialog "filedialog path @DIR@/Data/$chosen" 'key Enter' 'filedialog gone' box \
    "log the $question question stands" 'wait "(no such window)" 600000'
  case_run "$name" "^the $question question stands" "$dir/$name/play.txt" 0 \
    VELMORATH_PLAY_LOG="$dir/$name/play.txt" VELMORATH_PLAY_SCRIPT="$dir/$name/script.play" \
    VELMORATH_PLAY_FILE_DIALOGS=1
  # The close answered the question as its Cancel: no chooser again.
  if [ "$(grep -c '^file dialog save ' "$dir/$name/play.txt")" -ne 1 ]; then
    cat "$dir/$name/play.txt"
    echo "$name: the save chooser came back after the close"
    fail=1
  fi
done

exit $fail
