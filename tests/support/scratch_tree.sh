# Sourced by the planted-fault tests of the source checks: a scratch folder
# ($work, removed at the end) holding a clean tree made once in
# "$work/clean" and a copy of it in "$tmp" that each case plants into.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tmp=$work/tree

# mk PATH TEXT: writes a file of the tree being made ($tmp).
mk() {
  [ -d "${tmp}/${1%/*}" ] || mkdir -p "${tmp}/${1%/*}"
  printf '%s\n' "$2" >"$tmp/$1"
}

# reset_tree: "$tmp" becomes a fresh copy of the clean tree.
reset_tree() {
  rm -rf "$tmp"
  cp -a "$work/clean" "$tmp"
}

# plant CASE: writes the files of a planted case, "FILE|TEXT", more than one
# joined by "@@".
plant() {
  local rest=$1 one
  while [ -n "$rest" ]; do
    one=${rest%%@@*}
    [ "$one" = "$rest" ] && rest= || rest=${rest#*@@}
    mk "${one%%|*}" "${one#*|}"
  done
}
