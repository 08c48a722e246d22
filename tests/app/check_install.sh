#!/usr/bin/env bash
# `cmake --install` of the build into a temporary prefix: the program, a
# desktop entry that desktop-file-validate passes without a remark, and the
# icon it names under share/icons/hicolor.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/coinharbor" || { echo "no program in bin"; exit 1; }
entry="$prefix/share/applications/coinharbor.desktop"
test -f "$entry" || { echo "no desktop entry"; exit 1; }
remarks=$(desktop-file-validate "$entry" 2>&1) || { echo "$remarks"; exit 1; }
[ -z "$remarks" ] || { echo "desktop-file-validate: $remarks"; exit 1; }
grep -qx 'Exec=coinharbor %F' "$entry" || { echo "Exec is not 'coinharbor %F'"; exit 1; }
categories=$(sed -n 's/^Categories=//p' "$entry")
for c in Office Finance; do
  [[ ";$categories" == *";$c;"* ]] || { echo "Categories lacks $c"; exit 1; }
done
icon=$(sed -n 's/^Icon=//p' "$entry")
test -s "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" || { echo "no icon $icon under hicolor"; exit 1; }
echo "installed and valid"
