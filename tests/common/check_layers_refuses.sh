#!/usr/bin/env bash
# The layering check refuses what it is there to refuse. On a copy of the
# build files (no sources) it passes as the tree does; a library that links
# one of a folder after its own, a library of no layer, the top
# CMakeLists.txt adding two folders out of order, or the headless tool
# linking a window each make it fail.
# Usage: check_layers_refuses.sh SOURCE_DIR
set -euo pipefail
root=$1
check="$root/scripts/check_layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

copy() {
  rm -rf "$work/tree"
  mkdir "$work/tree"
  (cd "$root" && cp --parents CMakeLists.txt src/*/CMakeLists.txt bench/tool/CMakeLists.txt "$work/tree/")
}

status=0
# expect WHAT PATTERN: the check fails on the copy, saying PATTERN.
expect() {
  if "$check" "$work/tree/src" > "$work/out" 2>&1; then
    echo "not refused: $1"
    status=1
  elif ! grep -q -- "$2" "$work/out"; then
    echo "refused without saying why: $1"
    cat "$work/out"
    status=1
  fi
}

copy
if ! "$check" "$work/tree/src" > "$work/out" 2>&1; then
  echo "the build files as they are were refused:"
  cat "$work/out"
  status=1
fi

copy
sed -i 's/\(ch_library(ch_entry [^)]*\))/\1 ch_reports)/' "$work/tree/src/entry/CMakeLists.txt"
expect "entry linking reports" "entry/CMakeLists.txt links ch_reports"

copy
sed -i 's/\(ch_library(ch_core [^)]*\))/\1 ch_nowhere)/' "$work/tree/src/core/CMakeLists.txt"
expect "core linking a library of no layer" "links ch_nowhere"

copy
sed -i -e 's|^add_subdirectory(src/views)$|add_subdirectory(src/REPORTS)|' \
       -e 's|^add_subdirectory(src/reports)$|add_subdirectory(src/views)|' \
       -e 's|^add_subdirectory(src/REPORTS)$|add_subdirectory(src/reports)|' "$work/tree/CMakeLists.txt"
expect "reports added before views" "adds the layers as"

copy
sed -i 's/^target_link_libraries(coinharbor-bench PRIVATE ch_benchtool)$/target_link_libraries(coinharbor-bench PRIVATE ch_benchtool ch_help)/' \
  "$work/tree/bench/tool/CMakeLists.txt"
expect "the headless tool linking the help windows" "tool/CMakeLists.txt links ch_help"

[ $status = 0 ] && echo "the layering check refuses upward links"
exit $status
