#!/usr/bin/env bash
# Pictures of Coinharbor for anyone to look at: the real program started under
# Xvfb on a generated data file, its main window in wide and in narrow mode,
# and every sheet and question window of a document window.
#
#   ./scripts/screenshots.sh [OUTPUT_FOLDER]
#
# OUTPUT_FOLDER defaults to build/screenshots. The program, the test program
# that pictures the sheets (tests/e2e, "Pictures.*") and the data-file
# generator come from ./build, which is built first; with BUILD_DIR set to
# another build folder, that one is used as it stands and nothing is built.
#
# Each run uses fresh temporary preferences and home folders, so the user's
# own data file and preferences are never touched, and sees only the DejaVu
# faces, as a fresh machine does (SHOTS_ALL_FONTS=1 lets it see every face).
# The README's picture is main-wide.png, copied to docs/main-window.png.
source "$(dirname "$0")/common.sh"   # leaves us in the repository's root

packages+=(imagemagick xdotool)
install_missing
if [ -z "${BUILD_DIR:-}" ]; then
  build
  BUILD_DIR=build
fi
BUILD_DIR=$(cd "$BUILD_DIR" && pwd)
out=${1:-$BUILD_DIR/screenshots}
mkdir -p "$out"
out=$(cd "$out" && pwd)

program=$BUILD_DIR/coinharbor
generator=$BUILD_DIR/bench/tool/coinharbor-bench
pictures=$BUILD_DIR/tests/test_e2e
for f in "$program" "$generator" "$pictures"; do
  [ -x "$f" ] || { echo "missing: $f (build first)"; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Amounts and dates as an English-speaking user sees them (Qt carries the
# locale data itself, so the machine needs no generated locale for this).
export LANG=${SHOTS_LANG:-en_US.UTF-8}
if [ -z "${SHOTS_ALL_FONTS:-}" ]; then
  cat >"$work/dejavu-only.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>$work/fontconfig-cache</cachedir>
</fontconfig>
CONF
  export FONTCONFIG_FILE=$work/dejavu-only.conf
fi

# Three accounting years starting in July, four accounts, a dozen categories.
fixture=$work/fixture.xml
"$generator" generate "$fixture" --years 3 --entries 400 --accounts 4 --categories 12 \
  --first-year 2024 --start-month 7 --seed 7 >/dev/null

# The preferences file: Pascal strings and big-endian 32-bit numbers; zero
# height and splitter mean "none stored", so the program lays the window out.
write_prefs() {   # $1 file, $2 True|False
  {
    printf '\x06<data>\x05auto:\x00\x00\x00\x00'
    printf '\x07centre:\x00\x00\x00\x00\x05size:\x00\x00\x00\x00'
    printf '\x05wide:'
    if [ "$2" = True ]; then printf '\x04True'; else printf '\x05False'; fi
    printf '\x04end:\x1cWritten by savePrefs </data>'
  } >"$1"
}

# Runs inside Xvfb: starts the program, waits for its main window, pictures
# it, and ends the program.
shoot_main_window() {   # $1 wide|narrow, $2 output file
  local home=$work/home-$1
  local prefs=$home/.config/Coinharbor
  mkdir -p "$prefs" "$home/Documents"
  cp "$fixture" "$prefs/Coinharbor Data.xml"
  write_prefs "$prefs/Coinharbor Prefs" "$([ "$1" = wide ] && echo True || echo False)"
  # A socket of its own: a Coinharbor running elsewhere must not take the
  # start over (a later start hands its files to the running program).
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DOCUMENTS_DIR=$home/Documents \
    COINHARBOR_INSTANCE_SOCKET=$home/coinharbor.socket \
    xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
      "$0" & pid=$!
      win=""
      for _ in $(seq 1 100); do
        win=$(xdotool search --onlyvisible --name "^Coinharbor Data" 2>/dev/null | head -n1)
        [ -n "$win" ] && break
        sleep 0.1
      done
      sleep 1.5   # the splash has gone and the register is filled
      rc=1
      if [ -n "$win" ]; then
        import -window "$win" "$1" && rc=0
        import -window root "${1%.png}-screen.png" || true
      else
        echo "the main window did not appear"
      fi
      kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
      exit $rc' "$program" "$2"
}

status=0
shoot_main_window wide "$out/main-wide.png" || status=1
shoot_main_window narrow "$out/main-narrow.png" || status=1

# The sheets, opened on the same data file by the pictures test, drawn by
# the X server rather than offscreen.
if ! HOME=$work/home-sheets XDG_CONFIG_HOME=$work/home-sheets/.config QT_QPA_PLATFORM=xcb \
     COINHARBOR_SHOTS="$out" COINHARBOR_SHOTS_FIXTURE="$fixture" \
     xvfb-run -a -s "-screen 0 1280x900x24" "$pictures" --gtest_filter='Pictures.*' >"$work/pictures.log" 2>&1; then
  grep -v propagateSizeHints "$work/pictures.log"
  echo "some sheets have layout faults (see above)"
  status=1
fi
grep -h "Skipped" -A1 "$work/pictures.log" | grep -v '^--$' | grep -v Skipped || true

echo "Pictures in $out:"
ls -1 "$out"
exit $status
