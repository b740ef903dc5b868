#!/bin/sh
# The battle program's HQ map and overview window driven with real key and
# pointer events (the driver), twice: the first run moves the overview
# window and closes it, and its place must then be in the settings file; the
# second run opens it again and must find it there. The screen pictures are
# kept in OUT_DIR.
# Usage: hq_overview.sh STAGE_FOLDER STARTUP_PEER DRIVER OUT_DIR
set -u
stage=$1
peer=$2
driver=$3
out=$4
dir=$(mktemp -d /tmp/vhq-XXXXXX) || exit 2
trap 'rm -rf "$dir"' EXIT
. "$(dirname "$0")/battle_folder.sh"
prepare_battle_folder "$stage" "$peer" "$dir" || exit 2
rm -rf "$out" && mkdir -p "$out" || exit 2
export VELMORATH_RUNTIME_DIR="$dir/run" VELMORATH_SHM_SUFFIX=".vhq$$" XDG_CONFIG_HOME="$dir/cfg"
export VELMORATH_EXIT_AFTER_IDLE=0 VELMORATH_FRAME_STATE="$dir/frame-state.txt"
# The battle window where the driver's points were measured, as the menu
# program places it.
export ZRV_SHOW=0,0,640,569
conf="$dir/cfg/Quillbarrow/Velmorath.conf"
status=0

# run NAME [ARG...]: one start of the battle program with the driver; what
# it left is kept in OUT_DIR under NAME and shown when it failed.
run() {
  name=$1
  shift
  rm -f "$dir/frame-state.txt" "$dir/log.txt" "$dir"/run/*.result
  if ! launch_battle "$dir"; then
    keep_run "$dir" "$out" "$name" 1
    exit 1
  fi
  # The driver's output is shown as it comes and kept.
  { VELMORATH_DRIVEN_PID=$(battle_pid "$dir") "$driver" "$dir/frame-state.txt" "$out" "$name" "$@" 2>&1
    echo $? >"$dir/driver-status"; } | tee "$out/$name-driver.txt"
  code=$(cat "$dir/driver-status")
  await_battle_closed "$dir" || code=1
  keep_run "$dir" "$out" "$name" "$code"
  [ "$code" -eq 0 ] || status=1
}

run first
x=$(sed -n 's/^SMapDlgX=//p' "$conf" 2>/dev/null)
y=$(sed -n 's/^SMapDlgY=//p' "$conf" 2>/dev/null)
echo "SMapDlgX=$x SMapDlgY=$y"
if [ "$x" != 600 ] || [ "$y" != 420 ]; then
  echo "the overview's place is not in $conf"
  cat "$conf" 2>/dev/null
  status=1
fi
run again "${x:-0}" "${y:-0}"
exit $status
