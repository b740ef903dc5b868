#!/bin/sh
# Plays a test script in the battle program started as the menu program
# starts it (a stand-in menu hands over a new campaign of the first sample
# scenario), then checks the play log: the script must have run to its end
# and every line of the expectation file must appear in the log, in order.
# A script with no expectation file (or one with no line to find) fails the
# run before it starts, unless the script says in a line of its own that it
# needs none, and why: "# expects nothing: WHY"; a script that says so and
# has lines to find fails too.
# Pictures the script takes land in OUTDIR, with the log. A file NAME.launch
# beside the script gives the start command and the stand-in menu's set-up
# instead ("2 cpu": a new scenario with every country computer-run). A file
# NAME.distinct names pictures of the script, one a line, that must all
# differ: each shows the screen at its own moment. A file NAME.conf names
# lines that must be in the settings file after the program has ended. A file
# NAME.without names files of the program folder, one a line, taken away
# before the start. A file NAME.with names files or folders of the stage
# folder, one a line, copied into the program folder besides the usual ones
# (the movies: "MOVIE"). A file NAME.env holds NAME=VALUE lines for the
# program's environment. A file NAME.settings holds KEY=VALUE lines of the
# settings file's "Settings" section, written before the start as an earlier
# run would have kept them. A file NAME.scenario names the scenario file of
# the stage's "Scenario" folder to start instead of the first sample. A file
# NAME.load names a saved game the program loads instead (start command 3):
# the kind PLAYFILES writes and the file's name in "Data" ("multi MULTI.DM2").
# A file NAME.files names files put into "Data" before the start, one a line,
# for the script to choose in a chooser: a kind of saved game PLAYFILES
# writes ("other"), or a file name with a dot, made empty ("A.DG2").
# The run's own record stays in OUTDIR beside the log: NAME.out (what the
# stand-in menu and the battle program wrote to their output and error
# streams) and NAME.status (how each process of the run ended). A run fails
# when the battle program did not end with status 0, or any other program
# of the run (the stand-in menu, the menu program the battle hands back to,
# whatever they start), whatever its log says; a failed run shows the tail
# of both files.
# A file NAME.absent names lines, one a line, none of which may be part of
# any line of the log: a box or a menu the run must not bring (a file that
# names none fails the run).
# Usage: play_battle.sh STAGE_FOLDER STARTUP_PEER SCRIPT EXPECT OUTDIR [PLAYFILES]
set -u
stage=$1
peer=$2
script=$3
expect=$4
out=$5
playfiles=${6:-}
name=$(basename "$script" .play)
# --- what the run must show -------------------------------------------------
# A script without lines to find would pass on any log that ends with
# "script done": that must be what it means to check.
. "$(dirname "$0")/../support/expectations.sh"
needs_none=$(sed -n 's/^# expects nothing: *\([^ ].*\)$/\1/p' "$script" | head -n 1)
wanted=$(lines_to_find "$expect")
if [ -n "$needs_none" ] && [ "$wanted" -gt 0 ]; then
  echo "$name says it expects nothing, but $expect has $wanted lines to find"
  exit 1
fi
if [ -z "$needs_none" ] && [ "$wanted" -eq 0 ]; then
  if [ -e "$expect" ]; then
    echo "$expect has no line to find, and $name does not say it expects nothing (\"# expects nothing: WHY\")"
  else
    echo "$name has no expectation file $expect, and does not say it expects nothing (\"# expects nothing: WHY\")"
  fi
  exit 1
fi
[ -n "$needs_none" ] && echo "$name expects no line of its log: $needs_none"
# ---------------------------------------------------------------------------
dir=$(mktemp -d /tmp/vpl-XXXXXX) || exit 2
# --- the run's record, kept in OUTDIR ---------------------------------------
runout="$out/$name.out"
runstatus="$out/$name.status"
# keep_play_record CODE: the run's output and the way its processes ended go to
# OUTDIR; after a failure their tails are shown (the log is shown whole).
# shellcheck disable=SC2317 # called from the EXIT trap
keep_play_record() {
  [ -d "$out" ] || return 0
  cp "$dir/out.txt" "$runout" 2>/dev/null
  { cat "$dir/tree.status" "$dir"/run/*.result 2>/dev/null; } > "$runstatus"
  [ "$1" -eq 0 ] && return 0
  echo "--- the run's output ($runout), its end:"
  tail -n 40 "$runout" 2>/dev/null
  echo "--- how the run's processes ended ($runstatus):"
  cat "$runstatus"
}
trap 'code=$?; keep_play_record "$code"; remove_run_blocks; rm -rf "$dir"; exit "$code"' EXIT
# ---------------------------------------------------------------------------
. "$(dirname "$0")/../view/battle_folder.sh"
prepare_battle_folder "$stage" "$peer" "$dir" || exit 2
mkdir "$dir/Data"
with="${script%.play}.with"
if [ -f "$with" ]; then
  while IFS= read -r extra; do
    if [ -n "$extra" ]; then cp -r "$stage/$extra" "$dir/" || exit 2; fi
  done < "$with"
fi
without="${script%.play}.without"
if [ -f "$without" ]; then
  while IFS= read -r gone; do [ -n "$gone" ] && rm -f "$dir/$gone"; done < "$without"
fi
mkdir -p "$out"
rm -f "$runout" "$runstatus"
# The script names its pictures relative to the output folder (@OUT@) and
# files of the program's own folder, made for this run, with @DIR@.
sed -e "s#@OUT@#$out#g" -e "s#@DIR@#$dir#g" "$script" > "$dir/script.play"
log="$out/$name.log"
rm -f "$log"
# PLAY_CONFIG_DIR keeps the settings from one run to the next.
export VELMORATH_RUNTIME_DIR="$dir/run" VELMORATH_SHM_SUFFIX=".vpl$$" XDG_CONFIG_HOME="${PLAY_CONFIG_DIR:-$dir/cfg}"
export VELMORATH_EXIT_AFTER_IDLE=0 VELMORATH_PLAY_SCRIPT="$dir/script.play" VELMORATH_PLAY_LOG="$log"
seeded="${script%.play}.settings"
if [ -f "$seeded" ]; then
  mkdir -p "$XDG_CONFIG_HOME/Quillbarrow" || exit 2
  { echo '[Settings]'; grep -v '^#' "$seeded"; } > "$XDG_CONFIG_HOME/Quillbarrow/Velmorath.conf" || exit 2
fi
envfile="${script%.play}.env"
if [ -f "$envfile" ]; then
  while IFS= read -r assign; do
    case $assign in *=*) export "${assign?}" ;; esac
  done < "$envfile"
fi
files="${script%.play}.files"
if [ -f "$files" ]; then
  while IFS= read -r kind; do
    case $kind in
      '') continue ;;
      *.*) : >"$dir/Data/$kind"; continue ;;
    esac
    if ! "$playfiles" "$dir" "$kind" >>"$dir/files.txt" 2>&1; then
      cat "$dir/files.txt"
      echo "the saved game $kind could not be written"
      exit 1
    fi
  done < "$files"
fi
command=4
setup=
launch="${script%.play}.launch"
[ -f "$launch" ] && read -r command setup < "$launch"
scenario=SAMPLE01.SC2
[ -f "${script%.play}.scenario" ] && read -r scenario < "${script%.play}.scenario"
start="$dir/Scenario\\$scenario"
load="${script%.play}.load"
if [ -f "$load" ]; then
  read -r kind file < "$load"
  if ! "$playfiles" "$dir" "$kind" >"$dir/files.txt" 2>&1; then
    cat "$dir/files.txt"
    echo "the saved game to load could not be written"
    exit 1
  fi
  command=3
  start="$dir/Data\\$file"
fi
# The stand-in menu starts the battle program and is done once the battle has
# taken over; run_tree waits for both, and for whatever the battle starts
# (the menu program it hands back to), PLAY_SECONDS at most for playing the
# script and ending.
ends="$dir/tree.status"
# shellcheck disable=SC2086
tree_run "${PLAY_SECONDS:-260}" "$dir/startup_peer" launch "$command" "$start" $setup >"$dir/out.txt" 2>&1
code=$?
cat "$log" 2>/dev/null
if [ "$code" -eq 124 ]; then
  echo "the battle program did not end"
  exit 1
fi
if [ "$code" -ne 0 ]; then
  echo "the stand-in menu failed to launch the battle program: $code"
  exit 1
fi
# --- how the run's programs ended -------------------------------------------
# The stand-in menu is done once the battle has taken over; the battle program
# ends later, under run_tree, which notes how, and so does every program it
# leaves behind (the menu program it hands back to). Anything but status 0
# (a crash, an abort, an exit of its own choosing mid-script or after its
# work) fails the run, even when the log looks complete.
if [ -z "$(battle_pid "$dir")" ]; then
  echo "the stand-in menu did not say which battle program it started"
  exit 1
fi
if ! grep -qx 'closed' "$dir/run/launch.result"; then
  echo "the battle program did not take over from the stand-in menu"
  exit 1
fi
battle_ended_ok "$dir" || exit 1
# ---------------------------------------------------------------------------
# A program that ended before its script did (of its own, or because a step
# chose what ends it) ends with status 0 too: its player named the step.
if ! grep -qx 'script done' "$log" 2>/dev/null; then
  step=$(grep -m1 '^FAILED' "$log" 2>/dev/null)
  echo "the script did not run to its end${step:+: $step}"
  exit 1
fi
fail=0
[ -n "$needs_none" ] || found_in_order "$log" "$expect" || fail=1
absent="${script%.play}.absent"
if [ -f "$absent" ]; then
  none_in_log "$log" "$absent" || fail=1
fi
distinct="${script%.play}.distinct"
if [ -f "$distinct" ]; then
  sums=$(while IFS= read -r pic; do [ -n "$pic" ] && md5sum < "$out/$pic"; done < "$distinct")
  if [ "$(echo "$sums" | sort | uniq -d)" != "" ]; then
    echo "pictures that should differ are the same:"
    while IFS= read -r pic; do [ -n "$pic" ] && md5sum "$out/$pic"; done < "$distinct"
    fail=1
  fi
fi
conf="${script%.play}.conf"
if [ -f "$conf" ]; then
  settings="$dir/cfg/Quillbarrow/Velmorath.conf"
  while IFS= read -r want; do
    [ -z "$want" ] && continue
    if ! grep -qxF -- "$want" "$settings" 2>/dev/null; then
      echo "not in the settings file: $want"
      fail=1
    fi
  done < "$conf"
fi
exit $fail
