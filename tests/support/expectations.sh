# A run's log checked against an expectation file, for the display tests'
# scripts that keep what a run must show in one: every line of the file that
# is not blank and does not start with "#" must be in the log, as a fixed
# part of a line below the one the line before it was found on. A file that
# is missing or has no line to find would pass any log, so it fails the
# check. The opposite check takes a file of lines none of which may be in
# the log (a box, a menu that must not come). Sourced, not run.

# lines_to_find EXPECT: how many lines EXPECT has to find (0 when there is no
# such file).
lines_to_find() {
  if [ -r "$1" ]; then
    grep -c -v -e '^#' -e '^[[:space:]]*$' "$1"
  else
    echo 0
  fi
}

# found_in_order LOG EXPECT: true when LOG shows every line of EXPECT in
# order; otherwise says which lines it does not show (or that EXPECT is
# missing or finds nothing) and is false.
found_in_order() {
  if [ ! -r "$2" ]; then
    echo "there is no expectation file $2"
    return 1
  fi
  if [ "$(lines_to_find "$2")" -eq 0 ]; then
    echo "the expectation file $2 has no line to find"
    return 1
  fi
  _at=0
  _missed=0
  # The last line counts also when no newline ends it.
  while IFS= read -r _want || [ -n "$_want" ]; do
    case $_want in \#*) continue ;; esac
    case $_want in *[![:space:]]*) ;; *) continue ;; esac
    _n=$(tail -n +$((_at + 1)) "$1" | grep -nF -m1 -- "$_want" | cut -d: -f1)
    if [ -z "$_n" ]; then
      echo "not in the log (after line $_at): $_want"
      _missed=1
    else
      _at=$((_at + _n))
    fi
  done <"$2"
  return $_missed
}

# none_in_log LOG ABSENT: true when no line of ABSENT that is not blank and
# does not start with "#" is a fixed part of any line of LOG; otherwise says
# which are there, and where, and is false. A file that is missing or has no
# such line would find nothing in any log: it fails the check.
none_in_log() {
  if [ "$(lines_to_find "$2")" -eq 0 ]; then
    echo "the file of lines that must not be in the log, $2, is missing or has none"
    return 1
  fi
  _seen=0
  # The last line counts also when no newline ends it.
  while IFS= read -r _unwanted || [ -n "$_unwanted" ]; do
    case $_unwanted in \#*) continue ;; esac
    case $_unwanted in *[![:space:]]*) ;; *) continue ;; esac
    _n=$(grep -nF -m1 -- "$_unwanted" "$1" | cut -d: -f1)
    if [ -n "$_n" ]; then
      echo "in the log (line $_n), though it must not be: $_unwanted"
      _seen=1
    fi
  done <"$2"
  return $_seen
}
