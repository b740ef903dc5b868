#!/bin/sh
# A logout or a kill: the battle program, started the way the menu program
# starts it, gets SIGNAL once it has taken its start command and ends through
# its close path (its window's profile values are written) with status 0,
# within seconds.
# Usage: close_signal.sh STAGE_FOLDER STARTUP_PEER SIGNAL
set -u
stage=$1
peer=$2
sig=$3
dir=$(mktemp -d /tmp/vcs-XXXXXX) || exit 2
trap 'rm -rf "$dir"' EXIT
mkdir -m 700 "$dir/run"
cp "$peer" "$dir/startup_peer" && cp "$peer" "$dir/ZRVMenu" || exit 2
cp "$stage/ZRVGame" "$stage/libZRVData.so" "$dir/" || exit 2
cp -r "$stage/Scenario" "$dir/" || exit 2
for f in "$stage"/*.pxs "$stage"/*.PXS "$stage"/*.PLB; do cp "$f" "$dir/"; done
export VELMORATH_RUNTIME_DIR="$dir/run" VELMORATH_SHM_SUFFIX=".vcs$$" XDG_CONFIG_HOME="$dir/cfg"
export VELMORATH_EXIT_AFTER_IDLE=0
# The first paint of the map says when the window stands.
export VELMORATH_STARTUP_TIMES=1
. "$(dirname "$0")/../support/waits.sh"
ends="$dir/ends.txt"
tree_start 100 "$dir/startup_peer" launch 4 "$dir/Scenario\\SAMPLE01.SC2" >"$dir/log.txt" 2>&1
await_line "$dir/run/launch.result" '^done '
code=$(sed -n 's/^done //p' "$dir/run/launch.result" 2>/dev/null)
if [ "$code" != 0 ]; then
  cat "$dir/log.txt" "$dir"/run/*.result 2>/dev/null
  echo "the stand-in menu failed to launch the battle program: $code"
  exit 1
fi
pid=$(sed -n 's/^battle pid //p' "$dir/run/launch.result")
if ! await_line "$dir/log.txt" 'first frame' || [ -z "$pid" ]; then
  cat "$dir/log.txt"
  echo "the battle program shows no map"
  exit 1
fi
kill -s "$sig" "$pid"
wait "$tree"
code=$?
cat "$dir/log.txt" "$ends"
if [ "$code" -eq 124 ]; then
  echo "the battle program did not end on $sig"
  exit 1
fi
ended=$(end_of "$pid")
if [ "$ended" != "exit 0" ]; then
  echo "the battle program ended with ${ended:-no status noted} on $sig, not exit 0"
  exit 1
fi
ends_ok || exit 1
if ! grep -q 'closing on signal' "$dir/log.txt"; then
  echo "the signal did not go through the close path"
  exit 1
fi
conf="$dir/cfg/Quillbarrow/Velmorath.conf"
if ! grep -q '^ProgDlgX=' "$conf" 2>/dev/null; then
  echo "the window did not close through its close path: no profile values in $conf"
  exit 1
fi
echo "ended on $sig"
