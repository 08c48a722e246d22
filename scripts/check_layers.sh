#!/usr/bin/env bash
# Fails when a source folder includes a header of a folder it must not depend on.
set -u
src=${1:-$(dirname "$0")/../src}
declare -A allowed=(
  [platform]="platform"
  [core]="platform core"
  [document]="platform core document"
  [datafile]="platform core document datafile"
  [legacy]="platform core document datafile legacy"
  [textio]="platform core document textio"
  [qif]="platform core document qif"
  [app/core]="platform core app/core"
  [mainwindow]="platform core document datafile legacy app/core mainwindow"
  [automatics]="platform core document datafile legacy app/core mainwindow entry reports automatics"
  [entry]="platform core document datafile legacy app/core mainwindow entry"
  [qif/window]="platform core document datafile legacy app/core mainwindow entry qif qif/window"
  [definitions]="platform core document datafile legacy app/core mainwindow definitions"
  [views]="platform core document datafile legacy app/core mainwindow entry views"
  [reports]="platform core document datafile legacy app/core mainwindow views reports"
  [years]="platform core document datafile legacy textio app/core mainwindow years"
  [help]="platform core document datafile legacy app/core mainwindow help"
)
status=0
for folder in "${!allowed[@]}"; do
  dir="$src/$folder"
  [ -d "$dir" ] || continue
  for f in "$dir"/*.h "$dir"/*.cpp; do
    [ -f "$f" ] || continue
    while IFS= read -r inc; do
      target=${inc%/*}
      case "$target" in app/core/*) target=app/core ;; qif/window/*) target=qif/window ;; esac
      [ "$target" = "$inc" ] && continue   # no folder: a Qt or local header
      ok=0
      for a in ${allowed[$folder]}; do [ "$a" = "$target" ] && ok=1; done
      [ -d "$src/$target" ] || ok=1        # not one of our folders
      if [ $ok = 0 ]; then
        echo "$f includes $inc: $folder may not depend on $target"
        status=1
      fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$f")
  done
done
[ $status = 0 ] && echo "layering ok"
exit $status
