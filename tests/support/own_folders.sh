# The folders a display test's programs write to, its own: a home, settings,
# cache and runtime folder under FOLDER, and its own shared-block names and
# lock folder unless the command brings them, so nothing a program writes
# outside its test's folders is seen by another test. Sourced, not run.

# use_own_folders FOLDER SUFFIX: makes the folders under FOLDER (removed
# with it) and exports their names; SUFFIX ends the shared blocks' names.
use_own_folders() {
  mkdir -m 700 "$1/home" "$1/xdg" "$1/run" || return 1
  export HOME="$1/home" XDG_CONFIG_HOME="$1/home/.config" XDG_CACHE_HOME="$1/home/.cache"
  export XDG_DATA_HOME="$1/home/.local/share" XDG_RUNTIME_DIR="$1/xdg"
  # No accessibility bus: there is no session bus to find it on, and the
  # toolkit would look for one at every start.
  export NO_AT_BRIDGE=1 GTK_A11Y=none
  export VELMORATH_RUNTIME_DIR="${VELMORATH_RUNTIME_DIR:-$1/run}"
  export VELMORATH_SHM_SUFFIX="${VELMORATH_SHM_SUFFIX:-$2}"
}
