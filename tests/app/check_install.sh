#!/usr/bin/env bash
# `cmake --install` of the build into a temporary prefix: the program, a
# desktop entry that desktop-file-validate passes without a remark, the icon
# it names under share/icons/hicolor, and the data file's own type: with the
# prefix's MIME database rebuilt, GLib types a data file (by name and by
# content alone) application/x-coinharbor, which the desktop entry names, and
# any other XML file not.
set -euo pipefail
build=$1
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
prefix=$(mktemp -d)
files=$(mktemp -d)
trap 'rm -rf "$prefix" "$files"' EXIT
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

# The data file's type: the entry names it and nothing wider.
type=application/x-coinharbor
mimetypes=$(sed -n 's/^MimeType=//p' "$entry")
[ "$mimetypes" = "$type;" ] || { echo "MimeType is '$mimetypes', not '$type;'"; exit 1; }
test -f "$prefix/share/mime/packages/coinharbor.xml" || { echo "no share/mime/packages/coinharbor.xml"; exit 1; }
update-mime-database "$prefix/share/mime"

# What GLib says of a file, with the prefix's types before the system's and
# nothing of the user's own.
content_type() {
  mkdir -p "$files/home"
  XDG_DATA_HOME="$files/home" XDG_DATA_DIRS="$prefix/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}" \
    GIO_USE_VFS=local gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'
}
expect_type() {
  local got
  got=$(content_type "$1")
  [ "$got" = "$2" ] || { echo "$(basename "$1") is typed '$got', not '$2'"; exit 1; }
}
# A data file as the program writes it, under its usual name and under a
# name without ".xml".
cp "$source_dir/tests/datafile/fixtures/three_years.xml" "$files/Household.xml"
cp "$source_dir/tests/datafile/fixtures/three_years.xml" "$files/Household"
expect_type "$files/Household.xml" "$type"
expect_type "$files/Household" "$type"
# Other XML files stay what they were.
printf '<?xml version="1.0" encoding="UTF-8"?>\n<feed><title>Coinharbor</title></feed>\n' >"$files/feed.xml"
expect_type "$files/feed.xml" application/xml
printf '<?xml version="1.0" encoding="UTF-8"?>\n<svg xmlns="http://www.w3.org/2000/svg"/>\n' >"$files/picture.svg"
expect_type "$files/picture.svg" image/svg+xml
echo "installed and valid"
