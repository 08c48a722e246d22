#!/usr/bin/env bash
# The layering check refuses what it is there to refuse. On a copy of the
# build files and of a few sources it passes as the tree does; a library that
# links one of a folder after its own, a library of no layer, the top
# CMakeLists.txt adding two folders out of order, the headless tool linking a
# window or a Qt GUI library, a header of a low layer including one of a
# window's in each spelling (quoted, in angle brackets, relative to its
# folder), and a source of the headless tool including one of the controls'
# each make it fail.
# Usage: check_layers_refuses.sh SOURCE_DIR
set -euo pipefail
root=$1
check="$root/scripts/check_layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The sources copied: a header of the base (the includes are added to it),
# and the headers those includes name, so each resolves as in the tree.
sources="src/core/Money.h src/mainwindow/Coinhrbr.h src/views/Graph.h bench/tool/BenchTool.h"
copy() {
  rm -rf "$work/tree"
  mkdir "$work/tree"
  (cd "$root" && cp --parents CMakeLists.txt src/*/CMakeLists.txt bench/tool/CMakeLists.txt $sources "$work/tree/")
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
  echo "the build files and sources as they are were refused:"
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

copy
sed -i 's/^target_link_libraries(coinharbor-bench PRIVATE ch_benchtool)$/target_link_libraries(coinharbor-bench PRIVATE ch_benchtool ch_controls)/' \
  "$work/tree/bench/tool/CMakeLists.txt"
expect "the headless tool linking the controls" "tool/CMakeLists.txt links ch_controls"

copy
sed -i 's/^target_link_libraries(coinharbor-bench PRIVATE ch_benchtool)$/target_link_libraries(coinharbor-bench PRIVATE ch_benchtool Qt6::Widgets)/' \
  "$work/tree/bench/tool/CMakeLists.txt"
expect "the headless tool linking Qt's widgets" "tool/CMakeLists.txt links Qt6::Widgets"

# An include upwards in each spelling the compiler takes (a space or two
# after the mark, as some write it, for one), all in one header: each is
# named, so each is refused on its own.
includes=('"mainwindow/Coinhrbr.h"' '<mainwindow/Coinhrbr.h>' '"../mainwindow/Coinhrbr.h"'
          '"./../views/Graph.h"' '"../../src/views/Graph.h"' '"core/../views/Graph.h"')
copy
for include in "${includes[@]}"; do
  echo "#include $include" >> "$work/tree/src/core/Money.h"
done
echo '  #  include "../views/Graph.h"' >> "$work/tree/src/core/Money.h"
expect "upward includes in core/Money.h" "Money.h includes"
for include in "${includes[@]}" '"../views/Graph.h"'; do
  if ! grep -qF "Money.h includes $include: core may not depend on" "$work/out"; then
    echo "not refused: core/Money.h including $include"
    status=1
  fi
done

# The headless tool includes no header of the controls, however it spells
# the way there.
copy
for include in '"controls/PaletteInk.h"' '<controls/PaletteInk.h>' '"../../src/controls/PaletteInk.h"'; do
  echo "#include $include" >> "$work/tree/bench/tool/BenchTool.h"
done
expect "the headless tool including a header of the controls" "BenchTool.h includes"
for include in '"controls/PaletteInk.h"' '<controls/PaletteInk.h>' '"../../src/controls/PaletteInk.h"'; do
  if ! grep -qF "BenchTool.h includes $include: the headless tool may not depend on controls" "$work/out"; then
    echo "not refused: bench/tool/BenchTool.h including $include"
    status=1
  fi
done

[ $status = 0 ] && echo "the layering check refuses upward links and includes"
exit $status
