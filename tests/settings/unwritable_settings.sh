#!/bin/sh
# Settings that cannot be written: each program still ends normally after its
# first idle pass and says so in one line, with no other line about it, and
# every program of its run ends with status 0. The settings folder cannot be
# made (a plain file stands where it would go), or it stands read-only and
# its settings file must stay as it was. Root may write whatever the folder's
# mode says, so it runs the programs without that power (the bounding set of
# its capabilities less CAP_DAC_OVERRIDE: the mode holds it as it holds the
# folder's owner); where that cannot be done the read-only half is a skip,
# which fails the run unless SKIP_LIST lists its name
# (UnwritableSettings.ReadOnlyFolder), as tests/skips.txt lists cases.
# Usage: unwritable_settings.sh ZRVMENU ZRVGAME STARTUP_PEER SKIP_LIST
set -u
menu=$1
game=$2
peer=$3
skips=$4
dir=$(mktemp -d /tmp/vus-XXXXXX) || exit 2
trap 'chmod -R u+w "$dir" 2>/dev/null; rm -rf "$dir"' EXIT
. "$(dirname "$0")/../support/waits.sh"
fail=0

# name, config home, command...
check() {
  name=$1 home=$2
  shift 2
  mkdir -m 700 "$dir/run-$name"
  ends="$dir/$name-ends.txt"
  XDG_CONFIG_HOME="$home" VELMORATH_RUNTIME_DIR="$dir/run-$name" VELMORATH_SHM_SUFFIX=".vus$$$name" \
    tree_run 60 "$@" >"$dir/$name.txt" 2>&1
  code=$?
  if [ "$code" -ne 0 ]; then
    cat "$dir/$name.txt"
    echo "$name: ended with $code"
    fail=1
    return
  fi
  if ! ends_ok >"$dir/$name-judged.txt"; then
    cat "$dir/$name.txt" "$dir/$name-judged.txt"
    echo "$name: a program of the run did not end with status 0"
    fail=1
    return
  fi
  lines=$(grep -c 'settings could not be written' "$dir/$name.txt")
  if [ "$lines" -ne 1 ]; then
    cat "$dir/$name.txt"
    echo "$name: $lines lines say that the settings were not written"
    fail=1
    return
  fi
  # Only that line: none of the toolkit's own about the same write.
  others=$(grep -v 'settings could not be written' "$dir/$name.txt" |
    grep -c -i -e '^settings:' -e 'temporary file' -e 'configuration file')
  if [ "$others" -ne 0 ]; then
    cat "$dir/$name.txt"
    echo "$name: $others more lines about the settings"
    fail=1
    return
  fi
  echo "$name: ended normally and said so"
}

mkdir "$dir/nofolder" && : >"$dir/nofolder/Quillbarrow"
check menu-nofolder "$dir/nofolder" "$menu"
check game-nofolder "$dir/nofolder" "$peer" hold -- "$game"

ro="$dir/readonly/Quillbarrow"
mkdir -p "$ro"
printf '[Settings]\nViewFlags=12345\n' >"$ro/Velmorath.conf"
cp "$ro/Velmorath.conf" "$dir/before.conf"
chmod a-w "$ro"
held=
[ "$(id -u)" -eq 0 ] && held="setpriv --bounding-set=-dac_override --inh-caps=-all --"
# The folder must hold the programs off: a file made in it says it did not,
# and so does a root that cannot give up its power.
# shellcheck disable=SC2086
if ! $held true 2>/dev/null || $held sh -c ': >"$1/probe"' probe "$ro" 2>/dev/null; then
  half=UnwritableSettings.ReadOnlyFolder
  listed=
  while read -r pattern _; do
    # shellcheck disable=SC2254
    case $pattern in '' | \#*) ;; *) case $half in $pattern) listed=$pattern ;; esac ;; esac
  done <"$skips"
  if [ -z "$listed" ]; then
    echo "FAILED: no folder here holds the programs off (user $(id -u)), so $half cannot run, and $skips does not list it"
    exit 1
  fi
  [ "$fail" -eq 0 ] && echo "skipped as listed: $half (no folder here holds the programs off)"
  exit $fail
fi
# shellcheck disable=SC2086
check menu-readonly "$dir/readonly" $held "$menu"
# shellcheck disable=SC2086
check game-readonly "$dir/readonly" $held "$peer" hold -- "$game"
if ! cmp -s "$dir/before.conf" "$ro/Velmorath.conf"; then
  echo "the settings file did not stay as it was"
  fail=1
fi
exit $fail
