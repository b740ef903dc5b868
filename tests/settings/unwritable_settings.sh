#!/bin/sh
# Settings that cannot be written: each program still ends normally after its
# first idle pass and says so in one line, with no other line about it. The
# settings folder cannot be made (a plain file stands where it would go); for
# a user other than root also a read-only folder whose settings file must stay
# as it was.
# Usage: unwritable_settings.sh ZRVMENU ZRVGAME STARTUP_PEER
set -u
menu=$1
game=$2
peer=$3
dir=$(mktemp -d /tmp/vus-XXXXXX) || exit 2
trap 'chmod -R u+w "$dir" 2>/dev/null; rm -rf "$dir"' EXIT
fail=0

# name, config home, command...
check() {
  name=$1 home=$2
  shift 2
  mkdir -m 700 "$dir/run-$name"
  XDG_CONFIG_HOME="$home" VELMORATH_RUNTIME_DIR="$dir/run-$name" VELMORATH_SHM_SUFFIX=".vus$$$name" \
    "$VELMORATH_RUN_TREE" 60 "$@" >"$dir/$name.txt" 2>&1
  code=$?
  if [ "$code" -ne 0 ]; then
    cat "$dir/$name.txt"
    echo "$name: ended with $code"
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

if [ "$(id -u)" -ne 0 ]; then
  mkdir -p "$dir/readonly/Quillbarrow"
  printf '[Settings]\nViewFlags=12345\n' >"$dir/readonly/Quillbarrow/Velmorath.conf"
  cp "$dir/readonly/Quillbarrow/Velmorath.conf" "$dir/before.conf"
  chmod a-w "$dir/readonly/Quillbarrow"
  check menu-readonly "$dir/readonly" "$menu"
  check game-readonly "$dir/readonly" "$peer" hold -- "$game"
  if ! cmp -s "$dir/before.conf" "$dir/readonly/Quillbarrow/Velmorath.conf"; then
    echo "the settings file did not stay as it was"
    fail=1
  fi
fi
exit $fail
