#!/usr/bin/env bash
# A user who never quits: the real program on a screen of its own, driven by
# keys and mouse through a day's work again and again, its private memory
# sampled every minute. Not part of CI.
#
#   ./scripts/long_session_trial.sh [MINUTES] [OUTPUT_FOLDER]
#
# One cycle is a day's work: an entry typed, edited and deleted in each of
# the three registers (All Accounts and the two accounts), the Month and
# Category Summaries and the category's graph, the Account Report printed
# to a PDF file through the print dialog, a QIF statement imported through
# the file chooser, the Consistency Check with the books changed (Yes to
# saving them first, then Return on its drawn Close), the earlier year
# selected and the final one again, the books closed and opened again, a
# second window opened and closed, and Save. MINUTES (default 60) of
# cycles; every minute the program's private memory (Private_Clean +
# Private_Dirty of /proc/PID/smaps_rollup) is written with the cycles done
# so far. At the end: the slope of private memory per cycle after the
# warm-up (the first WARMUP cycles, default 15), by least squares, and its r².
#
# What it leaves in OUTPUT_FOLDER (default build/long-session): samples.tsv
# (minute, cycles, private kB), report.txt (the slope), the screen at the
# end, and cycle.log (what each cycle found wrong: a window that did not
# come or did not go). Everything runs in a scratch home removed at the
# end; the program comes from ./build (BUILD_DIR names another).
source "$(dirname "$0")/common.sh"   # leaves us in the repository's root

packages+=(xvfb xdotool openbox imagemagick)
install_missing
minutes=${1:-60}
trial_folders coinharbor coinharbor long-session "${2:-}"
program=$trial_program
out=$trial_out

work=$(mktemp -d /tmp/coinharbor-long.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

home=$work/home
mkdir -p "$home/.config/Coinharbor" "$home/Documents" "$work/run"
chmod 700 "$work/run"
books="$home/.config/Coinharbor/Coinharbor Data.xml"
cp tests/datafile/fixtures/three_years.xml "$books"
chmod 600 "$books"
statement=$home/Documents/statement.qif
printf '!Type:Bank\nD07/15/2007\nT-12.00\nPShop\n^\nD07/16/2007\nT-13.00\nPShop two\n^\n' >"$statement"

# A screen the whole main window fits on (trial_screen's is smaller).
Xvfb -displayfd 3 -screen 0 1280x1000x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 40); do [ -s "$work/display" ] && break; sleep 0.25; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=:$(cat "$work/display")
# A step that finds a window missing says so in cycle.log and the session
# goes on.
set +e
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1
env -i PATH=/usr/bin:/bin HOME="$home" DISPLAY="$DISPLAY" LANG=en_US.UTF-8 XDG_RUNTIME_DIR="$work/run" \
  COINHARBOR_INSTANCE_SOCKET="$work/run/socket" QT_QPA_PLATFORM=xcb "$program" >"$work/program.log" 2>&1 &
app=$!
pids+=($app)

log=$out/cycle.log
: >"$log"
k() { xdotool key --delay 30 "$@"; }
t() { xdotool type --delay 15 "$1"; }
shown() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
waitwin() {
  for _ in $(seq 60); do shown "$1" && return 0; sleep 0.1; done
  echo "cycle $cycle: no window \"$1\"" >>"$log"; return 1
}
gonewin() {
  for _ in $(seq 60); do shown "$1" || return 0; sleep 0.1; done
  echo "cycle $cycle: the window \"$1\" stays" >>"$log"; return 1
}
# A click at a place of the window named $1, from its position.
at() {
  local id; id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
  [ -n "$id" ] || { echo "cycle $cycle: no window \"$1\" to click" >>"$log"; return 1; }
  eval "$(xdotool getwindowgeometry --shell "$id")"
  xdotool mousemove $((X + $2)) $((Y + $3)) click 1; sleep "${4:-0.3}"
}
# A month's first entry brings its automatics: Submit books them once.
automatics() {
  local id; id=$(xdotool search --onlyvisible --name "^Automatic Transactions$" 2>/dev/null | head -1)
  [ -n "$id" ] && { xdotool windowactivate --sync "$id" 2>/dev/null; k Return; sleep 0.6; }
}
main() { xdotool search --onlyvisible --name "^Coinharbor Data" | head -1; }
front() { local m; m=$(main); [ -n "$m" ] && xdotool windowactivate --sync "$m" 2>/dev/null; sleep 0.2; }
# Whatever a step left open (a message it did not expect) goes, so the next
# cycle starts from the main window alone.
tidy() {
  local id name
  for id in $(xdotool search --onlyvisible --name "." 2>/dev/null); do
    name=$(xdotool getwindowname "$id" 2>/dev/null)
    case "$name" in
      Coinharbor\ Data*|"") ;;
      # A month's first entry brings its automatics: Submit books them once.
      "Automatic Transactions") xdotool windowactivate --sync "$id" 2>/dev/null; k Return; sleep 0.6 ;;
      *)
        echo "cycle $cycle: left open: \"$name\"" >>"$log"
        xdotool windowactivate --sync "$id" 2>/dev/null; k Escape; sleep 0.3 ;;
    esac
  done
}

# The places of the controls in the main window, from its position.
account_popup=(353 362); first_row=(166 446); tick=(23 446)
new_button=(185 869); edit_button=(276 869); delete_button=(365 869)
tab_account=(151 329); tab_month=(394 329); tab_category=(515 329)
graph_tab=(374 419); table_tab=(318 419); summary_popup=(353 362); print_accounts=(197 257)
m() { at "^Coinharbor Data" "$@"; }
m2() {
  local id; id=$(main); [ -n "$id" ] || return 1
  eval "$(xdotool getwindowgeometry --shell "$id")"
  xdotool mousemove $((X + $1)) $((Y + $2)) click --repeat 2 --delay 80 1; sleep 0.6
}

register() {   # $1: rows down from All Accounts in the account popup
  m "${account_popup[@]}" 0.4; k Home; for _ in $(seq "$1"); do k Down; done; k Return; sleep 0.4
  m "${new_button[@]}" 0.2; waitwin "^New Transaction$" || return; sleep 0.3
  at "^New Transaction$" 275 134 0.4; k Home Down Return; sleep 0.2
  at "^New Transaction$" 183 58 0.1; k ctrl+a; t 3
  at "^New Transaction$" 293 58 0.1; k ctrl+a; t 7
  at "^New Transaction$" 254 96 0.1; t 12.34
  at "^New Transaction$" 264 172 0.1; t "Typed entry"
  at "^New Transaction$" 373 209 0.6
  automatics
  at "^New Transaction$" 73 209 0.5; gonewin "^New Transaction$"
  # The entry is the register's first row (the 3rd comes before the month's
  # automatics); a double-click opens it as Edit does.
  front; m2 "${first_row[@]}"; waitwin "^Edit Transaction$" || return; sleep 0.3
  at "^Edit Transaction$" 241 100 0.2; k ctrl+a; t "Typed entry, edited"
  at "^Edit Transaction$" 296 193 0.6; gonewin "^Edit Transaction$"
  front; m "${first_row[@]}" 0.3; m "${delete_button[@]}" 0.6
  shown "^Coinharbor$" && { k Return; sleep 0.4; }
}
summaries() {
  m "${tab_month[@]}"; m "${summary_popup[@]}"; k Down Return; sleep 0.4
  m "${tab_category[@]}"; m "${summary_popup[@]}"; k Down Return; sleep 0.4
  m "${graph_tab[@]}"; m "${table_tab[@]}"; m "${tab_account[@]}"
}
report() {
  rm -f "$home"/*.pdf
  m "${print_accounts[@]}" 0.2; waitwin "^Print$" || return; sleep 0.5; k Return; gonewin "^Print$"; sleep 0.5
}
qif() {
  k alt+f; sleep 0.3; k q; waitwin "Please select file" || return; sleep 0.5
  t "$statement"; k Return; sleep 1
  # Each record's review: Skip.
  for _ in 1 2 3; do shown "^New QIF Transaction$" && at "^New QIF Transaction$" 73 345 0.8; done
  for _ in 1 2 3; do shown "^Coinharbor$" && { k Return; sleep 0.6; }; done
}
check() {
  m "${tab_account[@]}"; m "${first_row[@]}" 0.2; m "${tick[@]}" 0.3   # a tick: the books change
  k alt+t; sleep 0.3; k o
  waitwin "^Coinharbor$" && { sleep 0.4; k Return; }   # "Do you wish to save changes?" Yes
  waitwin "^Consistency Check$" || return; sleep 1.8
  k Return; gonewin "^Consistency Check$"
}
years() {
  k alt+f; sleep 0.3; k l; sleep 0.3; k Home Return; sleep 0.8
  k alt+f; sleep 0.3; k l; sleep 0.3; k End Return; sleep 0.8
}
reopen() {
  # A blank window first: the books' window closed, File > Open in it takes
  # the books again, as a user starting the day afresh would.
  k ctrl+n; waitwin "^Coinharbor1" || return; sleep 0.3
  front; k ctrl+w; sleep 0.6; shown "^Coinharbor$" && { k Return; sleep 0.6; }
  gonewin "^Coinharbor Data" || return
  xdotool windowactivate --sync "$(xdotool search --onlyvisible --name "^Coinharbor1" | head -1)" 2>/dev/null
  k ctrl+o; waitwin "^Open$" || return; sleep 0.5
  t "$books"; k Return
  waitwin "^Coinharbor Data" || return; sleep 1
}
second() {
  k ctrl+n; waitwin "^Coinharbor1" || return; sleep 0.5; k ctrl+w; gonewin "^Coinharbor1"; sleep 0.3
}
save() { m "${first_row[@]}" 0.2; m "${tick[@]}" 0.3; k ctrl+s; sleep 0.8; }

private_kb() { awk '/^Private_(Clean|Dirty)/ {s += $2} END {print s}' /proc/"$app"/smaps_rollup; }

waitwin "^Coinharbor Data" || { echo "the program did not start"; exit 1; }
sleep 2
echo -e "minute\tcycles\tprivate_kB" >"$out/samples.tsv"
start=$(date +%s); cycle=0
echo 0 >"$work/cycles"
# Every minute on the minute, whatever the cycle is doing: the cycles
# finished so far and the private memory.
(
  for minute in $(seq 0 "$minutes"); do
    sleep $(( start + minute * 60 - $(date +%s) > 0 ? start + minute * 60 - $(date +%s) : 0 ))
    echo -e "$minute\t$(cat "$work/cycles")\t$(private_kb)" >>"$out/samples.tsv"
  done
) &
sampler=$!
pids+=($sampler)
while [ $(( $(date +%s) - start )) -lt $((minutes * 60)) ]; do
  cycle=$((cycle + 1))
  for step in "register 0" "register 1" "register 2" summaries report qif check years reopen second save; do
    front; $step; tidy
  done
  echo "$cycle" >"$work/cycles"
done
wait "$sampler"
import -window root "$out/screen-at-end.png" 2>/dev/null || true

# The slope after the warm-up, by least squares over (cycles, private kB).
awk -v warmup="${WARMUP:-15}" -F'\t' 'NR > 1 && $2 >= warmup { n++; x += $2; y += $3; xx += $2*$2; xy += $2*$3; yy += $3*$3; if (!f) f = $3; l = $3; lc = $2 }
  END {
    if (n < 3) { print "too few samples after the warm-up"; exit }
    b = (n*xy - x*y) / (n*xx - x*x)
    d = (n*xx - x*x) * (n*yy - y*y); r2 = d > 0 ? (n*xy - x*y)^2 / d : 0
    printf "after the warm-up (%d cycles), %d samples up to cycle %d: %.2f KB of private memory a cycle (r^2 %.2f); %.1f MB then, %.1f MB at the end\n", warmup,
      n, lc, b * 1.024, r2, f / 1024, l / 1024
  }' "$out/samples.tsv" | tee "$out/report.txt"
echo "cycles: $cycle; faults seen: $(wc -l <"$log") (cycle.log)" | tee -a "$out/report.txt"
