#!/usr/bin/env bash
# A user who never quits: the real program on a screen of its own, driven by
# keys and mouse through a day's work again and again, its private memory
# sampled every minute. Not part of CI.
#
#   ./scripts/long_session_trial.sh [MINUTES] [OUTPUT_FOLDER]
#   STEPS="register 0,register 1,register 2" ./scripts/long_session_trial.sh 20
#     (those steps alone make a cycle)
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
# so far, with its anonymous part. At the end: the slope of each per cycle
# after the warm-up (the first WARMUP cycles, default 15), by least
# squares, with its standard error and r².
#
# Every step makes sure of what it did: a window it opens is waited for by
# its title and must go again, the PDF must be printed, the Year drawn must
# change and come back, and after each Save the books must hold as many
# entries as after the Save before, the typed entries among them none (the
# first cycle books the month's automatics once). A wait ends when its
# window comes, so a cycle takes as long as the program needs.
#
# What it leaves in OUTPUT_FOLDER (default build/long-session): samples.tsv
# (minute, cycles, private kB, its anonymous kB), report.txt (the slopes),
# cycles.tsv (each cycle's seconds), steps.tsv (each step's milliseconds),
# saves.tsv (each cycle's Ctrl+S to the data file replaced, in ms,
# xdotool's own time included), the screen at the end, and cycle.log (what
# each cycle found wrong, by step: a window that did not come or did not
# go, the books changed). Everything runs in a scratch home removed at the end; the program
# comes from ./build (BUILD_DIR names another).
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
# A statement of Checking, one of the books' two accounts: its header names
# it, so the import asks for no account.
printf '!Account\nNChecking\nTBank\n^\n!Type:Bank\nD07/15/2007\nT-12.00\nPShop\n^\nD07/16/2007\nT-13.00\nPShop two\n^\n' >"$statement"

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
# What went wrong, with the cycle and the step it went wrong in.
say() { echo "cycle $cycle, $step: $*" >>"$log"; }
k() { xdotool key --delay 30 "$@"; }
t() { xdotool type --delay 15 "$1"; }
shown() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
# A window awaited for up to $2 tenths of a second (default 100): the wait
# ends as soon as it comes, so a quick program makes a quick cycle.
appears() { for _ in $(seq "$2"); do shown "$1" && return 0; sleep 0.1; done; return 1; }
waitwin() { appears "$1" "${2:-100}" || { say "no window \"$1\""; return 1; }; }
gone() { unset "place[$1]"; for _ in $(seq "$2"); do shown "$1" || return 0; sleep 0.1; done; return 1; }
gonewin() {
  unset "place[$1]"
  for _ in $(seq 100); do shown "$1" || return 0; sleep 0.1; done
  say "the window \"$1\" stays"; return 1
}
# A click at a place of the window named $1, from its position. A window's
# place is looked up once in a step (a search costs a tenth of a second on a
# loaded machine), and again once it has gone and come back.
declare -A place
found() {
  [ -n "${place[$1]:-}" ] && return
  local id; id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
  [ -n "$id" ] || { say "no window \"$1\" to click"; return 1; }
  eval "$(xdotool getwindowgeometry --shell "$id")"
  place[$1]="$X $Y"
}
at() {
  found "$1" || return
  local xy=(${place[$1]})
  xdotool mousemove $((xy[0] + $2)) $((xy[1] + $3)) click 1; sleep "${4:-0.15}"
}
# A field of the window named $1 clicked, emptied and typed into ($4), in
# one run of xdotool.
fill() {
  found "$1" || return
  local xy=(${place[$1]})
  xdotool mousemove $((xy[0] + $2)) $((xy[1] + $3)) click 1 key ctrl+a type --delay 15 "$4"
}
main() { xdotool search --onlyvisible --name "^Coinharbor Data" | head -1; }
front() { local m; m=$(main); [ -n "$m" ] && xdotool windowactivate --sync "$m" 2>/dev/null; sleep 0.1; }
# The main window's Year, as drawn: the year shown is told by its picture.
# (import without a window would wait for a click on one.)
year_shown() {
  local id; id=$(main); [ -n "$id" ] || { echo none; return; }
  import -window "$id" -crop 60x18+535+373 +repage png:- 2>/dev/null | md5sum | cut -c1-12
}
automatics() {
  xdotool windowactivate --sync "$(xdotool search --onlyvisible --name "^Automatic Transactions$" | head -1)" 2>/dev/null
  k Return; gonewin "^Automatic Transactions$"; sleep 0.2
  place=()   # the entry's window comes back elsewhere
}
# Whatever a step left open (a message it did not expect) goes, so the next
# cycle starts from the main window alone.
tidy() {
  local id name
  for id in $(xdotool search --onlyvisible --name "." 2>/dev/null); do
    name=$(xdotool getwindowname "$id" 2>/dev/null)
    case "$name" in
      Coinharbor\ Data*|"") ;;
      "Automatic Transactions") say "automatics offered"; automatics ;;
      *)
        say "left open: \"$name\""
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
  found "^Coinharbor Data" || return
  local key="^Coinharbor Data"; local xy=(${place[$key]})
  xdotool mousemove $((xy[0] + $1)) $((xy[1] + $2)) click --repeat 2 --delay 80 1
}

# An entry's account is its category's: in the books every category is of
# Checking, and "To savings" moves money from it to Savings, so the Savings
# register shows that one.
register() {   # $1: rows down from All Accounts in the account popup
  m "${account_popup[@]}" 0.3; k Home; for _ in $(seq "$1"); do k Down; done; k Return; sleep 0.2
  m "${new_button[@]}" 0; waitwin "^New Transaction$" || return; sleep 0.15
  fill "^New Transaction$" 183 58 3
  fill "^New Transaction$" 293 58 7
  fill "^New Transaction$" 254 96 12.34
  # The category by its first letter, typed into the closed popup three
  # fields on (OK, Omit, Category): Salary, or To savings in the Savings
  # register. No list opens, so no key can come before the list does.
  local letter=S; [ "$1" = 2 ] && letter=T
  xdotool key --delay 30 Tab Tab Tab type "$letter"
  fill "^New Transaction$" 264 172 "Typed entry"
  at "^New Transaction$" 373 209 0.3
  # The month's first entry brings its automatics, in the first cycle
  # alone: Submit books them once.
  if [ "$cycle$1" = 10 ]; then waitwin "^Automatic Transactions$" && automatics; fi
  at "^New Transaction$" 73 209 0
  if ! gone "^New Transaction$" 30; then
    say "Close left the entry's window open; Escape pressed"
    found "^New Transaction$" && xdotool windowactivate --sync "$(xdotool search --onlyvisible --name "^New Transaction$" | head -1)" 2>/dev/null
    k Escape; gonewin "^New Transaction$" || return
  fi
  # The entry is the register's first row (the 3rd comes before the month's
  # automatics); a double-click opens it, and Edit does when a double-click
  # came too late for the list to take it as one.
  front; m2 "${first_row[@]}"
  if ! appears "^Edit Transaction$" 30; then
    say "a double-click on the first row opened nothing; Edit pressed"
    m "${first_row[@]}" 0.2; m "${edit_button[@]}" 0; waitwin "^Edit Transaction$" || return
  fi
  sleep 0.15
  fill "^Edit Transaction$" 241 100 "Typed entry, edited"
  at "^Edit Transaction$" 296 193 0; gonewin "^Edit Transaction$" || return
  front; m "${first_row[@]}" 0.2; m "${delete_button[@]}" 0.3
  shown "^Coinharbor$" && { k Return; gonewin "^Coinharbor$"; }
}
summaries() {
  m "${tab_month[@]}"; m "${summary_popup[@]}"; k Down Return; sleep 0.2
  m "${tab_category[@]}"; m "${summary_popup[@]}"; k Down Return; sleep 0.2
  m "${graph_tab[@]}"; m "${table_tab[@]}"; m "${tab_account[@]}"
}
report() {
  rm -f "$home"/*.pdf
  m "${print_accounts[@]}" 0; waitwin "^Print$" || return; sleep 0.3; k Return; gonewin "^Print$" || return
  for _ in $(seq 50); do ls "$home"/*.pdf >/dev/null 2>&1 && return; sleep 0.1; done
  say "no PDF printed"
}
qif() {
  k alt+f; sleep 0.2; k q; waitwin "Please select file" || return; sleep 0.3
  t "$statement"; k Return; gonewin "Please select file" || return
  # Each record's review: Skip.
  local records=0
  for _ in 1 2; do
    waitwin "^New QIF Transaction$" 50 || break
    at "^New QIF Transaction$" 73 345 0.3; records=$((records + 1))
  done
  [ "$records" -eq 2 ] || return
  # What the import took, said once.
  waitwin "^Coinharbor$" && { k Return; gonewin "^Coinharbor$"; }
}
check() {
  m "${tab_account[@]}"; m "${first_row[@]}" 0.2; m "${tick[@]}" 0.2   # a tick: the books change
  k alt+t; sleep 0.2; k o
  waitwin "^Coinharbor$" || return; sleep 0.3; k Return   # "Do you wish to save changes?" Yes
  waitwin "^Consistency Check$" || return
  # Return once the scan has drawn its result (the books are small: well
  # within the second).
  sleep 1.2; k Return; gonewin "^Consistency Check$"
}
# Whether the Year drawn is (=) or is not (!=) $2, within three seconds.
year_is() {
  for _ in $(seq 15); do [ "$(year_shown)" $1 "$2" ] && return 0; sleep 0.2; done; return 1
}
years() {
  local final; final=$(year_shown)
  k alt+f; sleep 0.2; k l; sleep 0.3; k Return   # the first year: the submenu opens on it
  year_is != "$final" || say "the earlier year was not shown"
  k alt+f; sleep 0.2; k l; sleep 0.3; k Up Return   # Up from the first: the last
  year_is = "$final" || say "the final year did not come back"
}
reopen() {
  # A blank window first: the books' window closed, File > Open in it takes
  # the books again, as a user starting the day afresh would.
  k ctrl+n; waitwin "^Coinharbor1" || return; sleep 0.2
  front; k ctrl+w
  for _ in $(seq 20); do shown "^Coinharbor$" && { sleep 0.2; k Return; break; }; shown "^Coinharbor Data" || break; sleep 0.1; done
  gonewin "^Coinharbor Data" || return
  xdotool windowactivate --sync "$(xdotool search --onlyvisible --name "^Coinharbor1" | head -1)" 2>/dev/null
  k ctrl+o; waitwin "^Open$" || return; sleep 0.3
  t "$books"; k Return
  waitwin "^Coinharbor Data" || return; sleep 0.5
}
second() {
  k ctrl+n; waitwin "^Coinharbor1" || return; sleep 0.2; k ctrl+w; gonewin "^Coinharbor1"
}
# Save: the time from Ctrl+S to the data file replaced goes in saves.tsv;
# the books then hold the entries they held after the first cycle's Save,
# and no typed entry.
stamp() { stat -c '%i %.9Y %s' "$books" 2>/dev/null; }
save() {
  m "${first_row[@]}" 0.2; m "${tick[@]}" 0.2
  local before s0 s1
  before=$(stamp); s0=$(date +%s%N); k ctrl+s
  for _ in $(seq 500); do [ "$(stamp)" != "$before" ] && break; sleep 0.01; done
  s1=$(date +%s%N)
  [ "$(stamp)" != "$before" ] || { say "Ctrl+S wrote nothing"; return; }
  echo -e "$cycle\t$(((s1 - s0) / 1000000))" >>"$out/saves.tsv"
  sleep 0.3
  local n typed
  n=$(grep -o '<Transaction ' "$books" | wc -l); typed=$(grep -o 'Desc="Typed entry' "$books" | wc -l)
  [ -n "$entries" ] || entries=$n
  [ "$n" = "$entries" ] || say "the books hold $n entries, $entries after the Save before"
  [ "$typed" = "$typed_before" ] || say "the books hold $typed typed entries, $typed_before after the Save before"
  entries=$n; typed_before=$typed
}
entries= typed_before=0

# Private memory, and the anonymous part of it (the heap and what else the
# program allocates): the clean file pages the rest holds come and go as
# the machine needs memory.
private_kb() { awk '/^Private_(Clean|Dirty)/ {s += $2} /^Anonymous/ {a = $2} END {print s "\t" a}' /proc/"$app"/smaps_rollup; }

# STEPS (comma-separated) runs some steps alone, to find which one holds
# what a cycle leaves.
IFS=, read -ra steps <<<"${STEPS:-register 0,register 1,register 2,summaries,report,qif,check,years,reopen,second,save}"
step=start
waitwin "^Coinharbor Data" 300 || { echo "the program did not start"; exit 1; }
sleep 2
echo -e "cycle\tctrl_s_ms" >"$out/saves.tsv"
echo -e "cycle\tseconds" >"$out/cycles.tsv"
echo -e "minute\tcycles\tprivate_kB\tanonymous_kB" >"$out/samples.tsv"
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
  cycle=$((cycle + 1)); began=$(date +%s)
  for step in "${steps[@]}"; do
    # A program gone ends the session: there is nothing more to measure.
    kill -0 "$app" 2>/dev/null || { say "the program is gone"; break 2; }
    t0=$(date +%s%N); place=(); front; $step; tidy
    echo -e "$cycle\t$step\t$((($(date +%s%N) - t0) / 1000000))" >>"$out/steps.tsv"
  done
  echo "$cycle" >"$work/cycles"
  echo -e "$cycle\t$(($(date +%s) - began))" >>"$out/cycles.tsv"
done
kill -0 "$app" 2>/dev/null || kill "$sampler" 2>/dev/null
wait "$sampler"
import -window root "$out/screen-at-end.png" 2>/dev/null || true

# The slope after the warm-up, by least squares over (cycles, kB), with its
# standard error: of the private memory, then of its anonymous part.
: >"$out/report.txt"
for column in 3 4; do
  awk -v warmup="${WARMUP:-15}" -v c=$column -F'\t' 'NR == 1 { what = $c } NR > 1 && $2 >= warmup { n++; x += $2; y += $c; xx += $2*$2; xy += $2*$c; yy += $c*$c; if (!f) f = $c; l = $c; lc = $2 }
    END {
      if (n < 3) { print "too few samples after the warm-up"; exit }
      sxx = xx - x*x/n; sxy = xy - x*y/n; syy = yy - y*y/n
      if (sxx <= 0) { print "no cycle done after the warm-up"; exit }
      b = sxy / sxx; r2 = syy > 0 ? sxy*sxy / (sxx*syy) : 0
      res = syy - b*sxy; se = n > 2 && res > 0 ? sqrt(res / (n - 2) / sxx) : 0
      printf "%s after the warm-up (%d cycles), %d samples up to cycle %d: %.2f KB a cycle (standard error %.2f KB, r^2 %.2f); %.1f MB then, %.1f MB at the end\n",
        what, warmup, n, lc, b * 1.024, se * 1.024, r2, f / 1024, l / 1024
    }' "$out/samples.tsv" | tee -a "$out/report.txt"
done
echo "cycles done: $(cat "$work/cycles"); faults seen: $(wc -l <"$log") (cycle.log)" | tee -a "$out/report.txt"
