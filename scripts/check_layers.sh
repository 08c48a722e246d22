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
  "recovery: platform"
  "controls: platform"
  "screenreader: platform controls"
  "appstate: platform core controls"
  "mainwindow: platform core document datafile legacy controls screenreader appstate"
  "entry: platform core document datafile legacy controls screenreader appstate mainwindow"
  "definitions: platform core document datafile legacy controls screenreader appstate mainwindow"
  "views: platform core document datafile legacy controls screenreader appstate mainwindow entry"
  "reports: platform core document datafile legacy controls screenreader appstate mainwindow views"
  "automatics: platform core document datafile legacy controls screenreader appstate mainwindow entry reports"
  "qifwindow: platform core document datafile legacy controls screenreader appstate mainwindow entry qif"
  "years: platform core document datafile legacy textio controls screenreader appstate mainwindow reports"
  "help: platform core document datafile legacy versionfile controls screenreader appstate mainwindow"
  "app: platform core document datafile legacy textio qif versionfile recovery controls screenreader appstate mainwindow entry definitions views reports automatics qifwindow years help"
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
# The headless tool (bench/tool) links no window and no Qt GUI library: only
# libraries of the layers before controls, which start the widgets, and its own.
tool="$src/../bench/tool/CMakeLists.txt"
if [ -f "$tool" ]; then
  while read -r lib; do
    name=${lib#ch_}
    [ "$name" = benchtool ] && continue
    if [ -z "${place[$name]+set}" ] || [ "${place[$name]}" -ge "${place[controls]}" ]; then
      echo "$tool links $lib: the headless tool links only libraries of the layers before controls"
      status=1
    fi
  done < <(sed 's/#.*//' "$tool" | grep -o '\(^\|[^A-Za-z0-9_]\)ch_[A-Za-z0-9_]*\((\)\?' | sed 's/^[^c]//' | grep -v '($')
fi
# Nor do the layers before controls, which the tool and the data file's
# readers are made of: none names a Qt library of the GUI.
gui='Qt6::\(Gui\|Widgets\|PrintSupport\|OpenGL\|Svg\)[A-Za-z]*'
for folder in "${!allowed[@]}"; do
  build="$src/$folder/CMakeLists.txt"
  [ -f "$build" ] && [ "${place[$folder]}" -lt "${place[controls]}" ] || continue
  for lib in $(sed 's/#.*//' "$build" | grep -o "$gui"); do
    echo "$build links $lib: the layers before controls link no Qt GUI library"
    status=1
  done
done
if [ -f "$tool" ]; then
  for lib in $(sed 's/#.*//' "$tool" | grep -o "$gui"); do
    echo "$tool links $lib: the headless tool links no Qt GUI library"
    status=1
  done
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
# Every include of a source file is checked as the compiler may find it: a
# quoted one beside the including file first, then from src/ (the one include
# folder of the libraries); one in angle brackets from src/ only. Each place
# it can resolve to is checked, whatever its spelling ("../views/Graph.h",
# "./../views/Graph.h", <views/Graph.h>): a place in a folder of src/ must be
# one of the folders the including folder may include. Qt's and the
# system's headers resolve to no folder of src/ and pass.
# The headless tool's sources (bench/tool) are read as a layer's are: they
# may include the layers before controls, as it links them, and nothing of
# the windows.
srcdir=$(cd "$src" && pwd -P)
tooldir=""
[ -d "$src/../bench/tool" ] && tooldir=$(cd "$src/../bench/tool" && pwd -P)
rules=""
for folder in "${!allowed[@]}"; do rules="$rules$folder:${allowed[$folder]};"; done
below=""
for folder in "${!allowed[@]}"; do
  [ "${place[$folder]}" -lt "${place[controls]}" ] && below="$below $folder"
done
rules="${rules}the headless tool:$below;"
folders=$(find "$srcdir" -mindepth 1 -maxdepth 1 -type d -printf '%f ')
sources=()
for folder in "${!allowed[@]}"; do
  for f in "$srcdir/$folder"/*.h "$srcdir/$folder"/*.cpp; do
    [ -f "$f" ] && sources+=("$f")
  done
done
if [ -n "$tooldir" ]; then
  for f in "$tooldir"/*.h "$tooldir"/*.cpp; do
    [ -f "$f" ] && sources+=("$f")
  done
fi
if [ ${#sources[@]} -gt 0 ]; then
  refused=$(awk -v srcdir="$srcdir" -v tooldir="$tooldir" -v rules="$rules" -v folders="$folders" '
    BEGIN {
      n = split(rules, r, ";")
      for (i = 1; i <= n; i++) {
        if (r[i] == "") continue
        k = index(r[i], ":"); f = substr(r[i], 1, k - 1)
        m = split(substr(r[i], k + 1), d, " ")
        for (j = 1; j <= m; j++) may[f, d[j]] = 1
      }
      m = split(folders, d, " ")
      for (j = 1; j <= m; j++) ours[d[j]] = 1
    }
    # The path with "." and ".." taken out.
    function tidy(path,   n, part, out, k, i) {
      n = split(path, part, "/"); k = 0
      for (i = 1; i <= n; i++) {
        if (part[i] == "" || part[i] == ".") continue
        if (part[i] == ".." && k > 0 && out[k] != "..") { k--; continue }
        out[++k] = part[i]
      }
      path = ""
      for (i = 1; i <= k; i++) path = path "/" out[i]
      return path
    }
    # The folder of src/ that `path` (absolute) lies in; "" for none.
    function folderOf(path,   rest, k) {
      if (index(path, srcdir "/") != 1) return ""
      rest = substr(path, length(srcdir) + 2)
      k = index(rest, "/")
      if (k == 0) return ""
      rest = substr(rest, 1, k - 1)
      return (rest in ours) ? rest : ""
    }
    function check(place,   target) {
      target = folderOf(tidy(place))
      if (target != "" && !((folder, target) in may)) {
        print FILENAME " includes " written ": " folder " may not depend on " target
        found = 1
      }
    }
    FNR == 1 {
      n = split(FILENAME, part, "/"); folder = part[n - 1]
      dir = substr(FILENAME, 1, length(FILENAME) - length(part[n]) - 1)
      if (tooldir != "" && dir == tooldir) folder = "the headless tool"
    }
    /^[ \t]*#[ \t]*include[ \t]*[<"]/ {
      line = $0
      sub(/^[ \t]*#[ \t]*include[ \t]*/, "", line)
      quoted = substr(line, 1, 1) == "\""
      close_mark = quoted ? "\"" : ">"
      inc = substr(line, 2)
      k = index(inc, close_mark)
      if (k == 0) next
      inc = substr(inc, 1, k - 1)
      written = substr(line, 1, 1) inc close_mark
      if (substr(inc, 1, 1) == "/") { check(inc); next }
      if (quoted) check(dir "/" inc)
      check(srcdir "/" inc)
    }
    END { exit found }
  ' "${sources[@]}")
  if [ -n "$refused" ]; then
    echo "$refused"
    status=1
  fi
fi
[ $status = 0 ] && echo "layering ok"
exit $status
