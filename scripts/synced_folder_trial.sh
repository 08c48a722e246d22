#!/usr/bin/env bash
# Two computers keeping one data file in step through Syncthing, both on this
# machine: two Syncthing instances on 127.0.0.1 share a folder, a copy of
# Coinharbor runs on each side's copy of the data file (each on a display of
# its own, with a home and runtime folder of its own), and both save a change
# at the same moment. Not part of CI.
#
#   ./scripts/synced_folder_trial.sh [OUTPUT_FOLDER]
#
# What it leaves in OUTPUT_FOLDER (default build/synced-trial): a picture of
# each side's screen after the saves, each side's folder as it ended (the data
# file and any conflict copy Syncthing made), and report.txt, which says for
# each side which version its data file holds and whether its window said
# that the file changed on disk. No version may be gone without a window
# having said so: the version that lost is in Syncthing's conflict copy, and
# the window whose version lost says at once that its file changed on disk.
#
# Everything runs in a scratch folder removed at the end; the user's own
# Syncthing, preferences and data are never touched. The program comes from
# ./build (built first when missing; BUILD_DIR names another build folder).
source "$(dirname "$0")/common.sh"   # leaves us in the repository's root

packages+=(syncthing xvfb xdotool imagemagick curl)
install_missing
trial_folders coinharbor coinharbor synced-trial "${1:-}"
program=$trial_program
out=$trial_out

work=$(mktemp -d /tmp/coinharbor-synced.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

export LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8
apikey=coinharbor-trial

# ---- Two Syncthing instances that know only each other --------------------
declare -A id port gui display
port[A]=22101; port[B]=22102
gui[A]=127.0.0.1:8391; gui[B]=127.0.0.1:8392
for side in A B; do
  mkdir -p "$work/$side/home" "$work/$side/run" "$work/$side/books"
  chmod 700 "$work/$side/run"
  HOME=$work/$side/home syncthing generate --home="$work/$side/st" >/dev/null 2>&1
  id[$side]=$(HOME=$work/$side/home syncthing serve --home="$work/$side/st" --device-id)
done
for side in A B; do
  other=$([ "$side" = A ] && echo B || echo A)
  cat >"$work/$side/st/config.xml" <<XML
<configuration version="36">
    <folder id="books" label="books" path="$work/$side/books" type="sendreceive" rescanIntervalS="5" fsWatcherEnabled="true" fsWatcherDelayS="1" ignorePerms="false" autoNormalize="true">
        <filesystemType>basic</filesystemType>
        <device id="${id[A]}" introducedBy=""></device>
        <device id="${id[B]}" introducedBy=""></device>
        <maxConflicts>10</maxConflicts>
    </folder>
    <device id="${id[$side]}" name="$side" compression="metadata" introducer="false" skipIntroductionRemovals="false" introducedBy="">
        <address>dynamic</address>
    </device>
    <device id="${id[$other]}" name="$other" compression="metadata" introducer="false" skipIntroductionRemovals="false" introducedBy="">
        <address>tcp://127.0.0.1:${port[$other]}</address>
    </device>
    <gui enabled="true" tls="false">
        <address>${gui[$side]}</address>
        <apikey>$apikey</apikey>
    </gui>
    <options>
        <listenAddress>tcp://127.0.0.1:${port[$side]}</listenAddress>
        <globalAnnounceEnabled>false</globalAnnounceEnabled>
        <localAnnounceEnabled>false</localAnnounceEnabled>
        <relaysEnabled>false</relaysEnabled>
        <natEnabled>false</natEnabled>
        <urAccepted>-1</urAccepted>
        <startBrowser>false</startBrowser>
        <autoUpgradeIntervalH>0</autoUpgradeIntervalH>
        <crashReportingEnabled>false</crashReportingEnabled>
    </options>
</configuration>
XML
  HOME=$work/$side/home syncthing serve --home="$work/$side/st" --no-browser --no-restart \
    --logfile="$work/$side/syncthing.log" >/dev/null 2>&1 &
  pids+=($!)
done

rest() {   # rest SIDE PATH
  curl -s -H "X-API-Key: $apikey" "http://${gui[$1]}$2"
}
wait_for() {   # wait_for SECONDS DESCRIPTION COMMAND...
  local limit=$1 what=$2
  shift 2
  for _ in $(seq "$limit"); do
    "$@" && return 0
    sleep 1
  done
  echo "gave up waiting for: $what"
  exit 1
}
connected() { rest A /rest/system/connections | grep -q '"connected": *true'; }
wait_for 120 "the two Syncthing instances to connect" connected
echo "Syncthing: A and B connected on 127.0.0.1"

# ---- The books, on A, synced to B -----------------------------------------
# The tests' one-year books (tests/support/BooksByKeys.h): two entries,
# "Market" and "Pay", neither ticked.
sed -n '/^inline const char \*kBooks = R"(/,/^)";/p' tests/support/BooksByKeys.h | sed '1s/^.*R"(//;$d' \
  >"$work/A/books/Books.xml"
grep -q '</Coinharbor>' "$work/A/books/Books.xml" || { echo "no books in tests/support/BooksByKeys.h"; exit 1; }
same_books() { cmp -s "$work/A/books/Books.xml" "$work/B/books/Books.xml"; }
wait_for 120 "the books to reach B" same_books
echo "Books.xml is on both sides"

# ---- A copy of the program on each side ------------------------------------
for side in A B; do
  trial_screen "$side" "$work"
  display[$side]=$trial_display
done
echo "displays: A on ${display[A]}, B on ${display[B]}"
sleep 1
for side in A B; do
  env -u COINHARBOR_INSTANCE_SOCKET DISPLAY="${display[$side]}" HOME="$work/$side/home" \
    XDG_CONFIG_HOME="$work/$side/home/.config" XDG_RUNTIME_DIR="$work/$side/run" \
    "$program" "$work/$side/books/Books.xml" >"$work/$side/program.log" 2>&1 &
  pids+=($!)
done
for side in A B; do
  DISPLAY=${display[$side]} xdotool search --sync --onlyvisible --name "Books" >/dev/null
done
sleep 3
# The lock flag each program sets reaches the other side as a change of
# permissions: let Syncthing settle before anything else happens.
sleep 8

# ---- A change on each side, saved at the same moment -----------------------
# A ticks the register's first entry, B its second (the OK column), then
# both press Ctrl+S.
tick() {   # tick SIDE ROW
  local win
  win=$(DISPLAY=${display[$1]} xdotool search --onlyvisible --name "Books" | head -1)
  DISPLAY=${display[$1]} xdotool windowactivate --sync "$win" 2>/dev/null || true   # no window manager
  local geometry
  geometry=$(DISPLAY=${display[$1]} xdotool getwindowgeometry --shell "$win")
  eval "$geometry"
  DISPLAY=${display[$1]} xdotool mousemove $((X + 25)) $((Y + ${TICK_ROW_Y:-431} + 18 * ($2 - 1))) click 1
}
tick A 1
tick B 2
sleep 1
DISPLAY=${display[A]} xdotool key ctrl+s &
DISPLAY=${display[B]} xdotool key ctrl+s &
wait %% 2>/dev/null
echo "both sides saved at the same moment"

# Syncthing meets two versions changed at once: one keeps the name on both
# sides, the other goes to a conflict copy.
settled() {
  local a b
  a=$(rest A /rest/db/status?folder=books | grep -o '"needFiles": *[0-9]*' | grep -o '[0-9]*$')
  b=$(rest B /rest/db/status?folder=books | grep -o '"needFiles": *[0-9]*' | grep -o '[0-9]*$')
  [ "$a" = 0 ] && [ "$b" = 0 ] && same_books
}
sleep 10
wait_for 120 "Syncthing to settle" settled
sleep 5

# ---- What each side ended with ---------------------------------------------
{
  echo "Synced folder trial, $(date -u '+%Y-%m-%d %H:%M UTC')"
  for side in A B; do
    echo
    echo "== $side"
    DISPLAY=${display[$side]} import -window root "$out/screen-$side.png"
    mkdir -p "$out/folder-$side"
    cp -p "$work/$side/books/"*.xml "$out/folder-$side/" 2>/dev/null
    ls -l "$work/$side/books/"
    for f in "$work/$side/books/"*.xml; do
      echo "$(basename "$f"): Market (ticked on A) $(grep -o 'Desc="Market"[^>]*' "$f" | grep -o 'Tick="[A-Za-z]*"'), Pay (ticked on B) $(grep -o 'Desc="Pay"[^>]*' "$f" | grep -o 'Tick="[A-Za-z]*"')"
    done
    echo "windows on screen:"
    DISPLAY=${display[$side]} xdotool search --onlyvisible --name "." getwindowname %@ 2>/dev/null | sort -u
  done
} | tee "$out/report.txt"
echo "pictures and folders in $out"
