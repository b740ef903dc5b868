#!/bin/sh
# The unit list's placement kept from one run to the next under a window
# manager, which frames the list: opened at its first place and closed, then
# opened at the rectangle kept and closed again, the list keeps the same
# rectangle, frame and all, run after run (nothing is lost to the frame).
# Usage: unit_list_kept_framed.sh STAGE_FOLDER STARTUP_PEER OUTDIR
set -u
stage=$1
peer=$2
out=$3
here=$(dirname "$0")
cfg=$(mktemp -d /tmp/vulf-XXXXXX) || exit 2
trap 'rm -rf "$cfg"' EXIT
export PLAY_CONFIG_DIR="$cfg"
conf="$cfg/Quillbarrow/Velmorath.conf"
printf 'unit list "\n' > "$cfg/open.expect"
kept() {
  sed -n 's/^UListDlgRect=//p' "$conf"
}
sh "$here/play_battle.sh" "$stage" "$peer" "$here/kept/unit_list_second.play" "$cfg/open.expect" "$out" || exit 1
first=$(kept)
sh "$here/play_battle.sh" "$stage" "$peer" "$here/kept/unit_list_second.play" "$cfg/open.expect" "$out" || exit 1
second=$(kept)
echo "UListDlgRect after the first run: $first; after the second: $second"
# shellcheck disable=SC2086
set -- $first
if [ $# -ne 4 ]; then
  echo "the list's rectangle is not in $conf"
  cat "$conf"
  exit 1
fi
if [ "$first" != "$second" ]; then
  echo "the list did not keep its rectangle"
  exit 1
fi
