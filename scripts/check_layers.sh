#!/usr/bin/env bash
# Fails when a source folder includes a header of a folder it must not depend
# on, or its library links one of a folder that is not below it.
set -u
src=${1:-$(dirname "$0")/../src}
# The layers from the bottom up. Each folder may include headers of its own
# and of the folders named after the colon, which must all come earlier in
# this list: reading it top to bottom is reading the program from its base to
# its top, and no arrow runs upwards. Each folder's library (ch_<folder>)
# links only libraries of folders earlier in the list, and the top
# CMakeLists.txt adds the folders in this order.
layers=(
  "platform:"
  "core:"
  "document: platform core"
  "datafile: platform core document"
  "legacy: platform core document datafile"
  "textio: platform core document"
  "qif: platform core document"
  "versionfile:"
  "appstate: platform core"
  "mainwindow: platform core document datafile legacy appstate"
  "entry: platform core document datafile legacy appstate mainwindow"
  "definitions: platform core document datafile legacy appstate mainwindow"
  "views: platform core document datafile legacy appstate mainwindow entry"
  "reports: platform core document datafile legacy appstate mainwindow views"
  "automatics: platform core document datafile legacy appstate mainwindow entry reports"
  "qifwindow: platform core document datafile legacy appstate mainwindow entry qif"
  "years: platform core document datafile legacy textio appstate mainwindow reports"
  "help: platform core document datafile legacy versionfile appstate mainwindow"
  "app: platform core document datafile legacy textio qif versionfile appstate mainwindow entry definitions views reports automatics qifwindow years help"
)
declare -A allowed=()
declare -A place=()
seen=""
for line in "${layers[@]}"; do
  folder=${line%%:*}
  deps=${line#*:}
  for d in $deps; do
    case " $seen " in *" $d "*) ;; *) echo "check_layers.sh: $folder names $d, which is not below it in the list"; exit 1 ;; esac
  done
  allowed[$folder]="$deps $folder"
  place[$folder]=${#place[@]}
  seen="$seen $folder"
done
status=0
# A library links only libraries of folders below its own: every ch_<name>
# a folder's CMakeLists.txt names (comments aside; a name followed by "(" is
# a function such as ch_library) is its own or one of those.
builds=()
for folder in "${!allowed[@]}"; do
  [ -f "$src/$folder/CMakeLists.txt" ] && builds+=("$src/$folder/CMakeLists.txt")
done
while read -r folder lib; do
  build="$src/$folder/CMakeLists.txt"
  case $lib in *"(") continue ;; esac
  name=${lib#ch_}
  [ "$name" = "$folder" ] && continue
  if [ -z "${place[$name]+set}" ]; then
    echo "$build links $lib: no layer of scripts/check_layers.sh is named $name"
    status=1
  elif [ "${place[$name]}" -gt "${place[$folder]}" ]; then
    echo "$build links $lib: $folder may not link $name, which comes after it in scripts/check_layers.sh"
    status=1
  fi
done < <([ ${#builds[@]} -gt 0 ] && awk '{
    n = split(FILENAME, part, "/"); line = $0; sub(/#.*/, "", line)
    while (match(line, /(^|[^A-Za-z0-9_])ch_[A-Za-z0-9_]+\(?/)) {
      lib = substr(line, RSTART, RLENGTH); sub(/^[^c]/, "", lib)
      print part[n - 1], lib
      line = substr(line, RSTART + RLENGTH)
    }
  }' "${builds[@]}")
# The top CMakeLists.txt adds the layers' folders in the list's order.
top="$src/../CMakeLists.txt"
if [ -f "$top" ]; then
  added=$(sed 's/#.*//' "$top" | sed -n 's/^[[:space:]]*add_subdirectory([[:space:]]*src\/\([^)[:space:]]*\)[[:space:]]*).*/\1/p' | xargs)
  listed=$(for line in "${layers[@]}"; do [ -d "$src/${line%%:*}" ] && echo "${line%%:*}"; done | xargs)
  if [ "$added" != "$listed" ]; then
    echo "$top adds the layers as: $added"
    echo "  but scripts/check_layers.sh lists them as: $listed"
    status=1
  fi
fi
# The headless tool (bench/tool) links no window: only libraries of the layers
# before appstate, from which the windows start, and its own.
tool="$src/../bench/tool/CMakeLists.txt"
if [ -f "$tool" ]; then
  while read -r lib; do
    name=${lib#ch_}
    [ "$name" = benchtool ] && continue
    if [ -z "${place[$name]+set}" ] || [ "${place[$name]}" -ge "${place[appstate]}" ]; then
      echo "$tool links $lib: the headless tool links only libraries of the layers before appstate"
      status=1
    fi
  done < <(sed 's/#.*//' "$tool" | grep -o '\(^\|[^A-Za-z0-9_]\)ch_[A-Za-z0-9_]*\((\)\?' | sed 's/^[^c]//' | grep -v '($')
fi
# Every folder of src/ that holds sources is a layer of the list, and none
# sits inside another.
while IFS= read -r dir; do
  folder=${dir#"$src"/}
  if [ -z "${allowed[$folder]+set}" ]; then
    echo "$dir: a folder of sources that is not a layer of scripts/check_layers.sh"
    status=1
  fi
done < <(find "$src" -mindepth 1 -type d \
  -exec sh -c 'for f in "$1"/*.h "$1"/*.cpp; do [ -f "$f" ] && exit 0; done; exit 1' _ {} \; -print)
for folder in "${!allowed[@]}"; do
  dir="$src/$folder"
  [ -d "$dir" ] || continue
  for f in "$dir"/*.h "$dir"/*.cpp; do
    [ -f "$f" ] || continue
    while IFS= read -r inc; do
      target=${inc%/*}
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
