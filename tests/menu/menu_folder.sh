# Shared by the scripts that run the real menu program on a copy of the stage
# folder. Sourced, not run, once stage and out are set.
. "$(dirname "$0")/../support/waits.sh"

# prepare_menu_folder TAG: dir becomes a new folder (removed at the exit) with
# an empty run folder and a copy of the stage folder in "$dir/s"; the pictures
# and logs of an earlier run leave out; the programs' run folder, shared-block
# names and settings file are this run's own, and the menu program logs to
# "$out/log.txt".
prepare_menu_folder() {
  dir=$(mktemp -d "/tmp/$1-XXXXXX") || exit 2
  trap 'remove_run_blocks; rm -rf "$dir"' EXIT
  mkdir -m 700 "$dir/run"
  mkdir -p "$out" && rm -f "$out"/*.png "$out"/*.txt
  cp -r "$stage" "$dir/s" || exit 2
  export VELMORATH_RUNTIME_DIR="$dir/run" VELMORATH_SHM_SUFFIX=".$1$$" XDG_CONFIG_HOME="$dir/cfg"
  export VELMORATH_EXIT_AFTER_IDLE=0 VELMORATH_MENU_LOG="$out/log.txt"
  ends="$dir/ends.txt"
}

# use_battle_stand_in STARTUP_PEER: the copy's battle program is the stand-in,
# which is also at hand as "$dir/s/startup_peer".
use_battle_stand_in() {
  cp "$1" "$dir/s/ZRVGame" && cp "$1" "$dir/s/startup_peer" || exit 2
}

# fail MESSAGE: says what went wrong, shows every log of the run and ends it.
fail() {
  echo "FAILED: $1"
  cat "$out"/*.txt "$dir"/*.txt "$dir/run"/*.result 2>/dev/null
  exit 1
}

# has PATTERN MESSAGE: fails with MESSAGE unless the menu's log has a line
# matching PATTERN.
has() {
  grep -q "$1" "$out/log.txt" || fail "$2"
}

# is_png FILE: true when FILE is a PNG picture.
is_png() {
  [ "$(head -c 4 "$1" 2>/dev/null | od -An -c | tr -d ' ')" = "211PNG" ]
}

# Every run of the copy's menu program goes through run_tree (tree_run
# SECONDS "$dir/s/ZRVMenu"): it ends once the menu program, the battle
# program it started and the menu program a battle hands back to have all
# ended, 124 when SECONDS passed first; how each ended goes to $ends.

# run_ended_ok [END...]: fails the test unless every program of the last run
# ended with status 0, but for the ENDs given (see ends_ok).
run_ended_ok() {
  ends_ok "$@" || fail "a program of the run did not end as it should"
}

# hand_back RECORD: a stand-in battle takes a campaign start and hands back
# code 7 with the record "outcome finished view next", as one that played its
# scenario to the end; the next menu program takes it.
hand_back() {
  STARTUP_PEER_RECORD="$1" tree_run 30 "$dir/s/startup_peer" launch 5 SAMPLE01.SC2 >"$dir/peer.txt" 2>&1
  run_ended_ok
  rm -f "$dir/run/battle.result" "$dir/run/launch.result"
}
