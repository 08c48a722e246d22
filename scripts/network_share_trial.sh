#!/usr/bin/env bash
# Books on a network share, played on the real program: a folder of this
# machine served by an SSH server on 127.0.0.1 and mounted twice through
# sshfs, one mount standing for this computer (A), the other for a second
# computer (B); a third mount slowed to 1 MB/s each way. Not part of CI.
#
#   ./scripts/network_share_trial.sh [OUTPUT_FOLDER]
#
# Scenes, each on a fresh start of the program:
#   1. A holds unsaved changes; B puts a same-size change in place the way
#      careful programs save (a new file renamed over the books), seconds
#      later, then with the time of writing A read; A saves.
#      Held when B's change is still in the books afterwards, or A was told.
#   2. A holds the books; B opens them through its own mount. Held when B's
#      program showed more than its window (a message).
#   3. The share drops under A (sshfs ends) with changes unsaved, then A is
#      ended as a logout ends it. Held when the rescue is in A's documents
#      folder, not hidden in the bare mount-point folder, and still there
#      once the share is mounted again.
#   4. The share drops under A, comes back, and A saves. Held when the
#      change reached the books.
#   5. A book of 15 MB opened and saved over the slowed mount: pictures of
#      the window while the bytes travel, and how long each took until the
#      window answered again.
#   6. The books on a read-only medium (a squashfs image mounted through
#      squashfuse). Held when A was told why they open read-only.
#   7. Two computers on `rclone mount --vfs-cache-mode writes` of an sftp
#      remote (the same SSH server): A saves a tick, B (which opened the
#      books before) then saves another. Held when A's save is on the
#      server within rclone's upload delay after Save, with nothing of the
#      books open in A's program, and B's later save is refused with A's
#      change kept.
#   8. The books on `davfs2` over a WebDAV server (apache2 with mod_dav on
#      127.0.0.1). Held when the server holds A's save within davfs2's
#      delay_upload after Save, and opening the books uploaded nothing.
#   9. The link drops during a save of the 15 MB book over the slowed mount
#      (its ssh and pv processes stopped with SIGSTOP, so every call to the
#      share hangs in the kernel), five seconds in. Held when the window's
#      thread never waits in the kernel meanwhile (sampled in /proc), the
#      progress says the share cannot be reached, Cancel gives the window
#      back with a message and the books on the server as they were, a
#      second Save while the link is still down is said as well, and once
#      the link is back no new file is left beside the books.
#
#  10. The books on an exFAT stick (an image through exfat-fuse): Ctrl+S.
#      Held when the tick is in the books and nothing else is left there,
#      and the books stay as saved for a minute (SHARE_TRIAL_EXFAT_WATCH
#      seconds), read as any program reads them and past the page cache;
#      a change is said with the requests exfat-fuse got just before and
#      the processes that made them. The kernel's own exFAT driver is tried
#      first and said where missing.
#  11. The books on a Samba share (smbd on 127.0.0.1) opened through GNOME's
#      gvfs (`gio mount`, its FUSE folder): Ctrl+S; Save As over a file
#      already on the share (Replace: Yes); then the server stopped (every
#      smbd process) and Save As. Held when the tick is in the server's
#      books, the file saved over holds the window's books byte for byte on
#      the server, and with the server stopped the window answers: a
#      progress window with Cancel, the window's thread never waiting in
#      the kernel, the window moved and drawn, a name typed on the stopped
#      share said as out of reach, the share's folder opened from the
#      chooser (a double click in its list, "Look in") said as out of reach
#      with the chooser left where it was, and the books kept in the
#      documents folder meanwhile.
#  12. The books on a WebDAV share (apache2 + mod_dav) through KDE's kio-fuse
#      (its D-Bus mountUrl, as Dolphin asks it): Ctrl+S and Save As over a
#      file already there. Held when the server's files hold the window's
#      books. Said as not run where kio-fuse is missing.
#  13. Two computers on the books (the two sshfs mounts): A saves; B is told
#      they changed on disk, makes a change and is ended by SIGTERM; B starts
#      again. Held when B's next start says the data file changed since,
#      and a Save As of B's books over the data file asks before it writes,
#      Cancel writing nothing.
#  14. The books on a mount slow to wake (a FUSE folder whose first call
#      after 15 s of rest waits 6 s): File > Open and Ctrl+S after a rest,
#      and File > Open on one asleep for a minute. Held when the open and the
#      save wait with the progress line saying the share has not answered
#      yet, and Cancel ends the wait of the one asleep.
#  15. The books on a WebDAV share through GNOME's gvfs (`gio mount dav://`):
#      Ctrl+S and Save As over a file already there, as in 12.
#  16. Two computers saving the same books at the same moment, each with a
#      desktop session of its own (session bus, ssh-agent, gvfsd and its
#      FUSE folder, kio-fuse), through gvfs smb (smbd on 127.0.0.1), gvfs
#      sftp (an SSH server of its own on 127.0.0.1, the run's key in each
#      session's agent) and kio-fuse (WebDAV): SHARE_TRIAL_RACE_ROUNDS
#      rounds each (50 by default), A ticking Market and B ticking Pay, then
#      Ctrl+S to both at once. Held when no window said saved (its title no
#      longer marking changes) while its tick is not on the server, every
#      save that did not go through was told with its changes kept (its
#      title still marking them, and a Save As to its documents folder
#      holding its tick), and nothing is left beside the books; a save
#      said refused whose tick is on the server all the same is said. The
#      messages are counted by their looks (a box drawn alike is the same
#      message), each with a picture of its first showing; the first
#      round's pictures show both screens (on gvfs smb, the notice that the
#      server decides who may read the books). Where the books are marked
#      as open (gvfs sftp keeps the mark), the question at opening is
#      answered Open Anyway, as one who knows the other computer only
#      opened them does. SHARE_TRIAL_RACE_MEDIA picks the media ("smb sftp
#      kio" by default).
#
# SHARE_TRIAL_SCENES picks scenes ("7 8"; all by default; 9 plays on scene 5's book).
#
# It leaves in OUTPUT_FOLDER (default build/share-trial) a picture of the
# screens of each scene and report.txt. Everything runs in a scratch folder
# removed at the end; the SSH server listens on 127.0.0.1 only, with keys
# made for the run, and stops with it. The program comes from ./build
# (built first when missing; BUILD_DIR names another build folder).
source "$(dirname "$0")/common.sh"   # leaves us in the repository's root

# kio-fuse brings KDE's KIO (on Qt 5) for scene 12; python3-fusepy makes the
# folder slow to wake of scene 14.
packages+=(openssh-server sshfs pv xvfb xdotool x11-utils imagemagick squashfs-tools squashfuse rclone davfs2 apache2
           curl exfat-fuse exfatprogs samba gvfs-fuse gvfs-backends dbus-x11 kio-fuse python3-fusepy)
install_missing
given_build=${BUILD_DIR:-}
trial_folders coinharbor coinharbor share-trial "${1:-}"
program=$trial_program
out=$trial_out
# The 15 MB book of scene 5 is made by the benchmarks' tool.
bench=$BUILD_DIR/bench/tool/coinharbor-bench
[ -x "$bench" ] || [ -n "$given_build" ] || build coinharbor-bench

work=$(mktemp -d /tmp/coinharbor-share.XXXXXX)
chmod 755 "$work"
port=${SHARE_TRIAL_PORT:-22519}
pids=()
mounts=()
cleanup() {
  set +e
  # Ending the sessions' helpers below has sent this process group SIGTERM,
  # which cut the cleanup short and left the SSH servers running.
  trap '' TERM HUP
  for m in "${mounts[@]}"; do fusermount -uz "$m" 2>/dev/null || umount -l "$m" 2>/dev/null; done
  for f in "$work"/httpd*.pid; do [ -f "$f" ] && kill "$(cat "$f")" 2>/dev/null; done
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for f in "$work"/sshd*.pid; do [ -f "$f" ] && kill "$(cat "$f")" 2>/dev/null; done
  # The servers' listeners, where their pid files did not name them.
  for p in $(pgrep -f "^sshd: /usr/sbin/sshd -f $work/sshd[0-9]*_config"); do kill "$p"; done
  wait 2>/dev/null
  # The servers' and the mounts' own records: what reached the server, and
  # when, tells a loss or a file left beside the books.
  cp "$work"/program-*.log "$work"/exfat-fuse.log "$work"/httpd*access.log "$work"/kio-fuse-*.log \
    "$work"/smbd16.log "$work"/sshd16.log "$out/" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8

# ---- An SSH server on 127.0.0.1 with keys of this run ----------------------
mkdir -p "$work/srv" "$work/A" "$work/B" "$work/S"
ssh-keygen -q -t ed25519 -N '' -f "$work/hostkey"
ssh-keygen -q -t ed25519 -N '' -f "$work/userkey"
cp "$work/userkey.pub" "$work/authorized_keys"
chmod 600 "$work/authorized_keys"
cat >"$work/sshd_config" <<CONF
Port $port
ListenAddress 127.0.0.1
HostKey $work/hostkey
AuthorizedKeysFile $work/authorized_keys
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
StrictModes no
UsePAM no
PidFile $work/sshd.pid
Subsystem sftp internal-sftp
CONF
[ "$(id -u)" -eq 0 ] && mkdir -p /run/sshd
/usr/sbin/sshd -f "$work/sshd_config" -E "$work/sshd.log"
# Both ways at 1 MB/s: the slowed mount talks through this.
cat >"$work/slowssh" <<'SH'
#!/bin/sh
pv -q -L 1m | ssh "$@" | pv -q -L 1m
SH
chmod +x "$work/slowssh"

mount_share() {   # mount_share FOLDER [sshfs options...]
  local at=$1
  shift
  timeout 30 sshfs -p "$port" -o IdentityFile="$work/userkey" -o StrictHostKeyChecking=no \
    -o UserKnownHostsFile=/dev/null -o BatchMode=yes "$@" "$(id -un)@127.0.0.1:$work/srv" "$at"
  mounts+=("$at")
}
# The share drops: its sshfs ends (the mount point is left bare).
drop_share() {   # drop_share FOLDER
  local pid
  pid=$(pgrep -f "sshfs .*127.0.0.1:$work/srv $1\$" | head -1)
  [ -z "$pid" ] || kill "$pid"
  for _ in $(seq 20); do mountpoint -q "$1" || break; sleep 0.5; done
  fusermount -uz "$1" 2>/dev/null || true
}
mount_share "$work/A"
mount_share "$work/B"
echo "sshfs: $work/srv mounted as A and B through 127.0.0.1:$port"

# ---- A copy of the program for each computer -------------------------------
declare -A display
for side in A B; do
  mkdir -p "$work/home-$side/Documents" "$work/run-$side"
  chmod 700 "$work/run-$side"
  trial_screen "$side" "$work"
  display[$side]=$trial_display
done
echo "displays: A on ${display[A]}, B on ${display[B]}"
sleep 1
declare -A running
start() {   # start SIDE FILE
  env -u COINHARBOR_INSTANCE_SOCKET DISPLAY="${display[$1]}" HOME="$work/home-$1" \
    XDG_CONFIG_HOME="$work/home-$1/.config" XDG_RUNTIME_DIR="$work/run-$1" \
    "$program" "$2" >>"$work/program-$1.log" 2>&1 &
  running[$1]=$!
  pids+=($!)
}
stop() {   # stop SIDE [SIGNAL]
  if [ -n "${running[$1]:-}" ]; then
    kill "-${2:-KILL}" "${running[$1]}" 2>/dev/null || true
    wait "${running[$1]}" 2>/dev/null || true
  fi
  running[$1]=""
}
windows() {   # the names of the windows on SIDE's screen
  DISPLAY=${display[$1]} xdotool search --onlyvisible --name "." getwindowname %@ 2>/dev/null | sort | uniq -c |
    sed 's/^ */    /'
}
shows() {   # shows SIDE NAME: true when a window of that name shows on SIDE's screen
  DISPLAY=${display[$1]} xdotool search --onlyvisible --name "$2" >/dev/null 2>&1
}
wait_window() {   # wait_window SIDE NAME SECONDS
  for _ in $(seq $(($3 * 4))); do
    shows "$1" "$2" && return 0
    sleep 0.25
  done
  return 1
}
shot() {   # shot SIDE NAME
  DISPLAY=${display[$1]} import -window root "$out/$2.png"
}
tick() {   # tick SIDE ROW: the register's OK box of that row
  local win
  win=$(DISPLAY=${display[$1]} xdotool search --onlyvisible --name "Books|Large" | head -1)
  DISPLAY=${display[$1]} xdotool windowactivate --sync "$win" 2>/dev/null || true
  eval "$(DISPLAY=${display[$1]} xdotool getwindowgeometry --shell "$win")"
  DISPLAY=${display[$1]} xdotool mousemove $((X + 25)) $((Y + ${TICK_ROW_Y:-431} + 18 * ($2 - 1))) click 1
}
menus_answer() {   # menus_answer SIDE TITLE: true when a click on the File menu opens it
  # While a file's bytes travel the menu bars are off and clicks are held
  # back: the menu (a window of its own) opens only once the window answers
  # again. The progress window, showing meanwhile, is no menu.
  local win before after w
  win=$(DISPLAY=${display[$1]} xdotool search --onlyvisible --name "$2" | head -1)
  [ -n "$win" ] || return 1
  eval "$(DISPLAY=${display[$1]} xdotool getwindowgeometry --shell "$win")"
  before=$(DISPLAY=${display[$1]} xdotool search --onlyvisible --class "" | sort)
  DISPLAY=${display[$1]} xdotool mousemove $((X + 20)) $((Y + 9)) click 1
  sleep 0.2
  after=$(DISPLAY=${display[$1]} xdotool search --onlyvisible --class "" | sort)
  for w in $(comm -13 <(echo "$before") <(echo "$after")); do
    case "$(DISPLAY=${display[$1]} xdotool getwindowname "$w")" in
      Opening | Saving) ;;
      *)
        keys "$1" Escape
        return 0
        ;;
    esac
  done
  return 1
}
focus() {   # focus SIDE: a click on an empty part of the books' window
  local win
  win=$(DISPLAY=${display[$1]} xdotool search --onlyvisible --name "Books|Large" | head -1)
  eval "$(DISPLAY=${display[$1]} xdotool getwindowgeometry --shell "$win")"
  DISPLAY=${display[$1]} xdotool mousemove $((X + 400)) $((Y + 700)) click 1
  sleep 0.5
}
# The message boxes SIDE's program shows, newest last: its dialogs, but for
# a progress window (a save or a look under way), whose one button is
# Cancel. The books' window is titled "Coinharbor" too until it has read
# them.
boxes() {   # boxes SIDE
  local w
  for w in $(DISPLAY=${display[$1]} xdotool search --onlyvisible --name "." 2>/dev/null); do
    DISPLAY=${display[$1]} xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q DIALOG || continue
    [[ "$(DISPLAY=${display[$1]} xdotool getwindowname "$w" 2>/dev/null)" =~ $progress_names ]] || echo "$w"
  done
}
progress_names='^(Opening|Saving|Waiting)'
has_box() { [ -n "$(boxes "$1")" ]; }   # has_box SIDE
# True while SIDE shows a progress window.
in_progress() { shows "$1" "$progress_names"; }   # in_progress SIDE
answer_box() {   # answer_box SIDE: a click on the OK of a message box of SIDE's
  # The screens have no window manager to give a box the keys back once a
  # click on the books' window (focus) took them: Return would reach no box.
  local box
  box=$(boxes "$1" | tail -1)
  if [ -z "$box" ]; then
    keys "$1" Return
    return
  fi
  eval "$(DISPLAY=${display[$1]} xdotool getwindowgeometry --shell "$box")"
  DISPLAY=${display[$1]} xdotool mousemove $((X + WIDTH - 50)) $((Y + HEIGHT - 17)) click 1
}
keys() {   # keys SIDE KEY...
  local side=$1
  shift
  DISPLAY=${display[$side]} xdotool key "$@"
}
# The books as A's mount names them (the server's folder while A's share is
# away): sshfs keeps what it last saw of a file for some seconds, so a
# change made beside a mount, in the server's folder, would not show
# through it at once, while one made through it does.
books_at() {
  if mountpoint -q "$work/A"; then echo "$work/A/Books.xml"; else echo "$work/srv/Books.xml"; fi
}
# The tests' one-year books (tests/support/BooksByKeys.h): "Market" 50.00
# and "Pay" 2000.00, neither ticked.
books_text() {
  sed -n '/^inline const char \*kBooks = R"(/,/^)";/p' tests/support/BooksByKeys.h | sed '1s/^.*R"(//;$d'
}
fresh_books() {
  local books
  books=$(books_at)
  chmod u+w "$books" 2>/dev/null || true
  books_text >"$books"
  chmod 644 "$books"
  rm -f "$work/srv/"*unsaved* "$work/home-"*/Documents/*
  sweep_kept
}
# The last scene's run was killed with changes: its recovery copies, and the
# record of where an end from outside kept them, would be offered or said
# over the next scene's window.
sweep_kept() {
  rm -rf "$work/home-"*/.local/state/Coinharbor/Recovery "$work/home-"*/.config/Coinharbor/Recovery
  rm -f "$work/home-"*/.config/Coinharbor/"Coinharbor Unsaved Changes"
}
# Held when SIDE shows more than its books' window (a message, a question).
told() {   # told SIDE HELD NOT-HELD
  local names
  names=$(windows "$1")
  say "   $1's windows:"; echo "$names" | tee -a "$report"
  if [ "$(echo "$names" | grep -vc 'Books')" -gt 0 ]; then
    say "   held: $2"
  else
    say "   NOT held: $3"
  fi
}
market_tick() { grep -o 'Desc="Market"[^>]*' "$1" | grep -o 'Tick="[A-Za-z]*"'; }
market_ticked='Desc="Market"[^>]*Tick="True"'

report=$out/report.txt
say() { echo "$*" | tee -a "$report"; }
wants() { [[ " ${SHARE_TRIAL_SCENES:-1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16} " == *" $1 "* ]]; }
# SIDE's messages answered by their OK until none is left, each kept in a
# picture and in the report by the titles of the windows then. A progress
# window is waited for (up to a minute), never answered.
answer_all() {   # answer_all SIDE
  local box
  for _ in $(seq 120); do
    box=$(boxes "$1" | tail -1)
    if [ -z "$box" ]; then
      in_progress "$1" || return 0
      sleep 0.5
      continue
    fi
    answered=$((${answered:-0} + 1))
    shot "$1" "shown-$1-$answered"
    say "   $1 was shown (shown-$1-$answered.png):"; { windows "$1" | grep -v Books || true; } | tee -a "$report"
    answer_box "$1"
    sleep 1
  done
}
# SIDE's program started on FILE, the messages of its opening answered as
# they come (up to 40 s). The opening's word comes before the books fill
# the window, which is titled for them only once it is answered.
open_books() {   # open_books SIDE FILE
  start "$1" "$2"
  for _ in $(seq 160); do
    shows "$1" "Books" && break
    has_box "$1" && answer_all "$1"
    sleep 0.25
  done
  sleep 2
  answer_all "$1"
  if ! shows "$1" "Books"; then
    shot "$1" "not-opened-$1"
    say "   $1's window did not open (not-opened-$1.png); its windows:"; windows "$1" | tee -a "$report"
  fi
}
# SIDE ticks ROW of its register and saves; saved_at: when. A message the
# click on the window brings (its look at the books on a share may find
# them changed) is answered first: it would take the tick and the keys.
tick_and_save() {   # tick_and_save SIDE ROW
  focus "$1"
  sleep 1.5
  answer_all "$1"
  tick "$1" "$2"
  sleep 1
  saved_at=$(date +%s.%N)
  keys "$1" ctrl+s
}
# The descriptors SIDE's program holds open on the books (by their name).
books_open_in() {   # books_open_in SIDE
  local fd n=0
  for fd in "/proc/${running[$1]}/fd/"*; do
    [[ "$(readlink "$fd" 2>/dev/null)" != *Books.xml* ]] || n=$((n + 1))
  done
  echo "$n"
}
# Seconds from SINCE (date +%s.%N) until COMMAND succeeds, tried every
# 0.25 s for up to LIMIT s; empty when it never did.
seconds_until() {   # seconds_until LIMIT SINCE COMMAND...
  local limit=$1 since=$2
  shift 2
  for _ in $(seq $((limit * 4))); do
    if "$@" >/dev/null 2>&1; then
      printf '%.1f' "$(echo "$(date +%s.%N) - $since" | bc)"
      return 0
    fi
    sleep 0.25
  done
}
# A ticks Market and saves (Ctrl+S). Held when the tick is on the server
# (FILE, the server's own copy) within LIMIT s, with nothing of the books
# open in A's program once the save is done; DELAY names the medium's own
# upload delay. Save has returned when the window's title no longer marks
# changes (picture PICTURE then).
tick_reaches_server() {   # tick_reaches_server FILE LIMIT DELAY PICTURE
  local poll waited returned
  tick_and_save A 1
  seconds_until "$2" "$saved_at" grep -q "$market_ticked" "$1" >"$work/waited" &
  poll=$!
  returned=$(seconds_until 60 "$saved_at" shows A '^Books$')
  shot A "$4"
  answer_all A
  say "   A's Save returned after ${returned:-more than 60} s (picture $4.png); descriptors on the books" \
    "in A then: $(books_open_in A)"
  wait "$poll" || true
  waited=$(cat "$work/waited")
  if [ -n "$waited" ]; then
    say "   held: A's tick on the server ${waited} s after Ctrl+S ($3)"
  else
    say "   NOT held: A's tick not on the server $2 s after Ctrl+S"
  fi
}
# Waits up to SECONDS for FOLDER to be mounted.
wait_mounted() {   # wait_mounted FOLDER SECONDS
  for _ in $(seq $(($2 * 2))); do
    mountpoint -q "$1" && return 0
    sleep 0.5
  done
  return 1
}
# FOLDER unmounted at the end of a scene: by umount where this may (root),
# which lets davfs2 send what it still holds; else as FUSE lets a user.
unmount() {   # unmount FOLDER
  umount "$1" 2>/dev/null || fusermount -uz "$1" 2>/dev/null || umount -l "$1" 2>/dev/null || true
}
: >"$report"
say "Network share trial, $(date -u '+%Y-%m-%d %H:%M UTC'): sshfs on 127.0.0.1"

if wants 1; then
# ---- 1. A same-size change by the second computer ---------------------------
# Twice: B's save comes seconds later, then with the time of writing A read
# (as a save in the very second A read the books gets it from a share that
# keeps whole seconds).
for timing in later "time kept"; do
say ""
say "== 1. Another computer's same-size change ($timing), then A saves"
fresh_books
start A "$work/A/Books.xml"
wait_window A Books 20 || say "   A's window did not open"
sleep 2
tick A 1
sleep 1
# B saves as careful programs do: a new file, renamed over the books.
read_at=$(stat -c %Y "$work/B/Books.xml")
sed 's/Amnt="50.00"/Amnt="05.00"/' "$work/B/Books.xml" >"$work/B/.Books.new"
[ "$timing" = later ] || touch -d "@$read_at" "$work/B/.Books.new"
mv "$work/B/.Books.new" "$work/B/Books.xml"
sleep 3
keys A ctrl+s
sleep 3
shot A "scene1-A-after-save-${timing// /-}"
if grep -q 'Amnt="05.00"' "$work/srv/Books.xml"; then
  say "   held: B's change is still in the books ($(market_tick "$work/srv/Books.xml") on Market)"
else
  say "   NOT held: B's change was written over by A's save"
fi
say "   A's windows:"; windows A | tee -a "$report"
stop A
done
fi

if wants 2; then
# ---- 2. The second computer opens books A holds ----------------------------
say ""
say "== 2. B opens the books A holds"
fresh_books
start A "$work/A/Books.xml"
wait_window A Books 20
sleep 2
start B "$work/B/Books.xml"
wait_window B "Books|Coinharbor" 20 || true
sleep 3
shot B scene2-B
told B "B was shown a message" "B opened the books without a word"
stop B
stop A
chmod u+w "$(books_at)"
fi

# A opens the books, ticks an entry, and the share drops under it.
changed_then_dropped() {   # changed_then_dropped PICTURE
  fresh_books
  start A "$work/A/Books.xml"
  wait_window A Books 20
  sleep 2
  tick A 1
  sleep 1
  drop_share "$work/A"
  sleep 4
  shot A "$1"
  say "   A's windows after the drop:"; windows A | tee -a "$report"
}

if wants 3; then
# ---- 3. The share drops, then A is ended as a logout ends it ---------------
say ""
say "== 3. The share drops under A, then A is ended (SIGTERM)"
changed_then_dropped scene3-A-after-drop
stop A TERM
bare=$(ls -A "$work/A" | grep unsaved || true)
docs=$(ls -A "$work/home-A/Documents" | grep unsaved || true)
mount_share "$work/A"
under=$(ls -A "$work/A" | grep unsaved || true)
say "   in the bare mount-point folder: ${bare:-nothing}"
say "   in A's documents folder: ${docs:-nothing}"
say "   beside the books once the share is back: ${under:-nothing}"
if [ -n "$docs" ] && [ -z "$bare" ]; then
  say "   held: the rescue is in the documents folder, where it stays seen"
else
  say "   NOT held: the rescue went where the share's return hides it"
fi
start A "$work/A/Books.xml"
# The flag of the run that ended under a dropped share is still on the
# books: the next start may ask about it before the window takes their name.
wait_window A "Books|Coinharbor" 20 || true
sleep 3
shot A scene3-A-next-start
stop A
chmod u+w "$(books_at)"
fi

if wants 4; then
# ---- 4. The share drops and comes back; A saves ----------------------------
say ""
say "== 4. The share drops under A and comes back; A saves"
changed_then_dropped scene4-A-dropped
keys A Escape Return
mount_share "$work/A"
sleep 3
# The message gone, the keys go to the window once it is clicked (the
# screen has no window manager to give it the focus back).
focus A
keys A ctrl+s
sleep 3
shot A scene4-A-after-save
if [ "$(market_tick "$work/srv/Books.xml")" = 'Tick="True"' ]; then
  say "   held: the save after the share came back reached the books"
else
  say "   NOT held: the save after the share came back did not reach the books"
fi
say "   A's windows:"; windows A | tee -a "$report"
stop A
chmod u+w "$(books_at)"
fi

if wants 5; then
# ---- 5. A book of 15 MB over 1 MB/s ----------------------------------------
say ""
say "== 5. A book of 15 MB opened and saved over a mount slowed to 1 MB/s"
if [ ! -x "$bench" ]; then
  say "   skipped: no $bench to make the book (build coinharbor-bench)"
else
  "$bench" generate "$work/srv/Large.xml" --years 20 --entries 5000 >/dev/null
  mount_share "$work/S" -o ssh_command="$work/slowssh"
  sweep_kept
  say "   the book: $(du -h "$work/srv/Large.xml" | cut -f1)"
  began=$(date +%s.%N)
  start A "$work/S/Large.xml"
  for at in 1 3 6; do
    sleep_until=$(echo "$began + $at" | bc)
    while [ "$(echo "$(date +%s.%N) < $sleep_until" | bc)" = 1 ]; do sleep 0.1; done
    shot A "scene5-open-${at}s"
  done
  # Opened once the book's window answers: its File menu opens.
  for _ in $(seq 240); do
    menus_answer A Large && break
    sleep 0.25
  done
  opened=$(echo "$(date +%s.%N) - $began" | bc)
  say "   opened in ${opened%.*} s; A's windows:"; windows A | tee -a "$report"
  tick A 1
  sleep 1
  began=$(date +%s.%N)
  keys A ctrl+s
  sleep 2
  shot A scene5-save-2s
  # Saved once the window answers again: a save that ends within half a
  # second shows no progress window, and one that shows it still holds the
  # window back for a moment after it goes.
  for _ in $(seq 240); do
    menus_answer A Large && break
    sleep 0.25
  done
  saved=$(echo "$(date +%s.%N) - $began" | bc)
  say "   saved in ${saved%.*} s (pictures scene5-*.png)"
  stop A
fi
fi

if wants 6; then
# ---- 6. Books on a read-only medium ----------------------------------------
say ""
say "== 6. Books on a read-only medium (a squashfs image through squashfuse)"
fresh_books
mkdir -p "$work/image" "$work/R"
cp "$work/srv/Books.xml" "$work/image/"
mksquashfs "$work/image" "$work/books.squashfs" -quiet -noappend >/dev/null
squashfuse "$work/books.squashfs" "$work/R"
mounts+=("$work/R")
start A "$work/R/Books.xml"
# The word comes before the books fill the window, which is titled for
# them only once it is answered.
wait_window A "Books|Coinharbor" 20 || say "   A's window did not open"
sleep 3
shot A scene6-A-read-only
told A "A was told why the books open read-only" "A opened the books without a word"
stop A
fi

# ---- 7. Two computers on rclone mount --vfs-cache-mode writes -------------
if wants 7; then
say ""
say "== 7. Two computers on rclone mount --vfs-cache-mode writes (sftp to 127.0.0.1)"
# The remote is the same SSH server's folder, by its own settings (no
# rclone.conf): each computer its own mount, cache and upload delay.
trial_user=$(id -un)
export RCLONE_CONFIG_TRIAL_TYPE=sftp RCLONE_CONFIG_TRIAL_HOST=127.0.0.1 RCLONE_CONFIG_TRIAL_PORT=$port \
  RCLONE_CONFIG_TRIAL_USER=$trial_user RCLONE_CONFIG_TRIAL_KEY_FILE=$work/userkey RCLONE_CONFIG_TRIAL_KNOWN_HOSTS_FILE=
write_back=5
rclone_mount() {   # rclone_mount FOLDER CACHE
  mkdir -p "$1"
  rclone mount "trial:$work/srv" "$1" --config /dev/null --vfs-cache-mode writes --cache-dir "$2" \
    --vfs-write-back "${write_back}s" --dir-cache-time 2s --log-file "$work/rclone-$(basename "$1").log" -v &
  pids+=($!)
  mounts+=("$1")
  wait_mounted "$1" 30 || say "   rclone did not mount $1"
}
fresh_books
rclone_mount "$work/RA" "$work/rcache-A"
rclone_mount "$work/RB" "$work/rcache-B"
open_books A "$work/RA/Books.xml"
open_books B "$work/RB/Books.xml"
say "   after opening, descriptors on the books: A $(books_open_in A), B $(books_open_in B)"
tick_reaches_server "$work/srv/Books.xml" 30 "rclone's upload delay: ${write_back} s" scene7-A-save-returned
shot A scene7-A-after-save
# B had the books before A's save; it ticks the other row and saves.
sleep 3
tick_and_save B 2
sleep 1
while in_progress B; do sleep 0.5; done
sleep 1
shot B scene7-B-after-save
told B "B's save was refused (it was told)" "B saved without a word"
answer_all B
if shows B '^Books\*$'; then
  say "   B's change is kept in its window"
else
  say "   B's window holds no unsaved change"
fi
sleep $((write_back + 3))
if grep -q "$market_ticked" "$work/srv/Books.xml"; then
  say "   held: A's change is still on the server after B's save"
else
  say "   NOT held: B's save wrote over A's change"
fi
stop B
stop A
unmount "$work/RA"
unmount "$work/RB"
fi

# ---- 8. The books on davfs2 over a WebDAV server ----------------------------
if wants 8; then
say ""
say "== 8. The books on davfs2 over a WebDAV server (apache2 + mod_dav on 127.0.0.1)"
dav_port=$((port + 1))
mkdir -p "$work/D"
dav_server "$work/dav" "$dav_port" httpd
delay_upload=5
printf 'use_locks 1\ndelay_upload %s\n' "$delay_upload" >"$work/davfs2.conf"
books_text >"$work/dav/Books.xml"
chown www-data:www-data "$work/dav/Books.xml" 2>/dev/null || true
sweep_kept
# No user, no password: the two questions answered empty.
printf '\n\n' | mount -t davfs -o "conf=$work/davfs2.conf,uid=$(id -u)" "http://127.0.0.1:$dav_port/" "$work/D" \
  >/dev/null 2>&1
mounts+=("$work/D")
if ! wait_mounted "$work/D" 5; then
  say "   skipped: davfs2 did not mount"
else
  : >"$work/httpd-access.log"
  open_books A "$work/D/Books.xml"
  # An upload comes delay_upload after the last close of a file opened to
  # write: waited for, so one caused by the opening shows here.
  sleep $((delay_upload + 2))
  say "   the server's log while A opened the books (and ${delay_upload} s after):"
  sed 's/^/     /' "$work/httpd-access.log" | tee -a "$report"
  if grep -q ' PUT ' "$work/httpd-access.log"; then
    say "   NOT held: opening the books uploaded them"
  else
    say "   held: opening the books uploaded nothing"
  fi
  : >"$work/httpd-access.log"
  tick_reaches_server "$work/dav/Books.xml" 60 "delay_upload ${delay_upload} s" scene8-A-save-returned
  say "   the server's log after Save:"
  sed 's/^/     /' "$work/httpd-access.log" | tee -a "$report"
  shot A scene8-A-after-save
  stop A
  unmount "$work/D"
fi
fi

# ---- 9. The link drops during a save ---------------------------------------
if wants 9; then
# The processes that carry S's link: its sshfs's ssh command (a shell that
# runs the slowing pv's and ssh), stopped and continued together.
link_processes() {
  local shell
  for shell in $(pgrep -f "^/bin/sh $work/slowssh" || true); do
    echo "$shell"
    pgrep -P "$shell" || true
  done
}
# The state of the program's main thread (the window's): D while it waits in
# the kernel for a file system that does not answer.
window_thread_state() { awk '{ print $3 }' "/proc/${running[A]}/task/${running[A]}/stat" 2>/dev/null; }
# Samples that state every 0.2 s for SECONDS; prints how many were D.
sample_window_thread() {   # sample_window_thread SECONDS
  local in_kernel=0 n
  for n in $(seq $(($1 * 5))); do
    [ "$(window_thread_state)" = D ] && in_kernel=$((in_kernel + 1))
    sleep 0.2
  done
  echo "$in_kernel of $n"
}
# Cancel of the progress window: Escape to it.
cancel_progress() {
  local win
  win=$(DISPLAY=${display[A]} xdotool search --onlyvisible --name "^Saving$" | head -1)
  [ -n "$win" ] || return 1
  DISPLAY=${display[A]} xdotool windowfocus --sync "$win" key Escape 2>/dev/null
}
say ""
say "== 9. The link drops five seconds into a save of the 15 MB book over 1 MB/s"
if [ ! -f "$work/srv/Large.xml" ] || ! mountpoint -q "$work/S"; then
  say "   skipped: scene 5's book or slowed mount is missing"
else
  sweep_kept
  before=$(md5sum <"$work/srv/Large.xml")
  # Scene 5's program was killed and left its flag: taken off through the
  # mount, so the mount's own cache of the mode has it too.
  chmod u+w "$work/S/Large.xml"
  start A "$work/S/Large.xml"
  opened=""
  for _ in $(seq 240); do
    menus_answer A Large && { opened=yes; break; }
    sleep 0.25
  done
  if [ -z "$opened" ]; then
    shot A scene9-not-opened
    say "   A's window did not open in 60 s; its windows:"; windows A | tee -a "$report"
  fi
  tick A 1
  sleep 1
  keys A ctrl+s
  sleep 5
  link=$(link_processes | tr '\n' ' ')
  [ -n "$link" ] && kill -STOP $link
  say "   link stopped (processes $link)"
  say "   window's thread in the kernel, first 8 s of the hang: $(sample_window_thread 8) samples"
  shot A scene9-link-down-8s
  DISPLAY=${display[A]} xdotool search --onlyvisible --name "^Saving$" >/dev/null 2>&1 &&
    say "   the progress window is up, Cancel in it"
  cancel_progress || say "   no progress window to cancel"
  sleep 2
  shot A scene9-after-cancel
  say "   A's windows 2 s after Cancel:"; windows A | tee -a "$report"
  if windows A | grep -qv "Large"; then
    say "   held: Cancel gave the window back with a message"
  else
    say "   NOT held: no word 2 s after Cancel"
  fi
  if [ "$(md5sum <"$work/srv/Large.xml")" = "$before" ]; then
    say "   held: the books on the server are as they were"
  else
    say "   NOT held: the books on the server changed"
  fi
  # The message answered, Save again while the link is still down.
  keys A Return
  sleep 1
  focus A
  began=$(date +%s.%N)
  keys A ctrl+s
  said=""
  for _ in $(seq 60); do
    if windows A | grep -qv "Large"; then said=yes; break; fi
    sleep 0.25
  done
  took=$(printf '%.1f' "$(echo "$(date +%s.%N) - $began" | bc)")
  shot A scene9-save-again-link-down
  if [ -n "$said" ]; then
    say "   held: a Save while the link is down was said after ${took} s"
  else
    say "   NOT held: a Save while the link is down said nothing in ${took} s"
  fi
  say "   window's thread in the kernel meanwhile: $(sample_window_thread 2) samples"
  keys A Return
  [ -n "$link" ] && kill -CONT $link
  say "   link continued"
  sleep 8
  if timeout 10 stat "$work/S/Large.xml" >/dev/null 2>&1; then
    say "   the mount answers again 8 s after the link came back"
  else
    say "   the mount still does not answer 8 s after the link came back (stat of the books failed)"
  fi
  # What the window said meanwhile (the watch's word that the books cannot
  # be reached) answered, then Save once more, again while it is said
  # that they cannot be reached, every 5 s.
  saved_after=""
  for try in 1 2 3 4 5 6; do
    for _ in 1 2 3; do
      windows A | grep -qv "Large" || break
      answer_box A
      sleep 1
    done
    focus A
    keys A ctrl+s
    sleep 2
    for _ in $(seq 240); do
      menus_answer A Large && break
      sleep 0.25
    done
    shot A "scene9-save-after-link-back-$try"
    if [ "$(md5sum <"$work/srv/Large.xml")" != "$before" ] && ! windows A | grep -qv "Large"; then
      saved_after=$try
      break
    fi
    say "   Save $try after the link came back, A's windows:"; windows A | tee -a "$report"
    sleep 5
  done
  if [ -n "$saved_after" ]; then
    say "   held: the link back, Save $saved_after wrote the changes without a word"
  else
    say "   NOT held: the link back, no Save wrote the changes"
  fi
  left=$(ls -A "$work/srv" | grep '\.tmp$' || true)
  if [ -z "$left" ]; then
    say "   held: the link back, no new file is left beside the books"
  else
    say "   NOT held: left beside the books: $left"
  fi
  stop A
fi
fi

# A WebDAV server (apache2 with mod_dav) on 127.0.0.1:PORT serving FOLDER,
# its files under $work/NAME.*; stopped with the trial.
dav_server() {   # dav_server FOLDER PORT NAME
  mkdir -p "$1" "$work/$3-lock"
  chown www-data:www-data "$1" "$work/$3-lock" 2>/dev/null || chmod 777 "$1" "$work/$3-lock"
  cat >"$work/$3.conf" <<CONF
ServerRoot /etc/apache2
Listen 127.0.0.1:$2
LoadModule mpm_event_module /usr/lib/apache2/modules/mod_mpm_event.so
LoadModule authz_core_module /usr/lib/apache2/modules/mod_authz_core.so
LoadModule dav_module /usr/lib/apache2/modules/mod_dav.so
LoadModule dav_fs_module /usr/lib/apache2/modules/mod_dav_fs.so
User www-data
Group www-data
ServerName 127.0.0.1
PidFile $work/$3.pid
ErrorLog $work/$3-error.log
LogFormat "%{%H:%M:%S}t %m %U %>s" brief
CustomLog $work/$3-access.log brief
DefaultRuntimeDir $work
Mutex file:$work
DavLockDB $work/$3-lock/lockdb
DocumentRoot $1
<Directory $1>
  Dav On
  Require all granted
</Directory>
CONF
  apache2 -f "$work/$3.conf" -k start
  sleep 1
}
# The books put on a WebDAV server's FOLDER as the server's own files.
dav_books() {   # dav_books FILE
  books_text >"$1"
  chown www-data:www-data "$1" 2>/dev/null || chmod 666 "$1"
}
# A desktop session of A's own, once: a session bus and GNOME's gvfsd, whose
# FUSE folder is under A's run folder.
gvfs_session() {
  [ -z "${gvfs_started:-}" ] || return 0
  gvfs_started=yes
  eval "$(XDG_RUNTIME_DIR=$work/run-A dbus-launch --sh-syntax)"
  pids+=("$DBUS_SESSION_BUS_PID")
  XDG_RUNTIME_DIR=$work/run-A /usr/libexec/gvfsd >/dev/null 2>&1 &
  pids+=($!)
  sleep 2
}

# Keys to SIDE's newest message box (the keys of a screen without a window
# manager go to the window last focused).
box_keys() {   # box_keys SIDE KEY...
  local side=$1 box
  shift
  box=$(boxes "$side" | tail -1) || true
  [ -n "$box" ] || return 0
  DISPLAY=${display[$side]} xdotool windowfocus --sync "$box" key "$@" 2>/dev/null || true
}
# File > Save As (answered Yes where it asks "Are you sure?"), the name
# typed into the chooser, then Return. Without a chooser up, SIDE's Save
# As is started first.
save_as_to() {   # save_as_to SIDE PATH
  local chooser
  chooser=$(DISPLAY=${display[$1]} xdotool search --onlyvisible --name "^Making copy" | head -1) || true
  if [ -z "$chooser" ]; then
    menus_ready "$1"
    keys "$1" alt+f a
    sleep 2
    if has_box "$1" && ! shows "$1" "^Making copy"; then box_keys "$1" Tab space; fi
    true
    # On a loaded machine the question may come later than that: Yes.
    for _ in $(seq 120); do
      shows "$1" "^Making copy" && break
      shows "$1" "^Save As" && box_keys "$1" Tab space
      sleep 0.5
    done
    chooser=$(DISPLAY=${display[$1]} xdotool search --onlyvisible --name "^Making copy" | head -1) || true
  fi
  [ -n "$chooser" ] || { say "   no file chooser came"; return 0; }
  DISPLAY=${display[$1]} xdotool windowfocus --sync "$chooser" key ctrl+a type --delay 5 "$2"
  DISPLAY=${display[$1]} xdotool key Return || true
}
# A opens the books at BOOKS (the share's name for SERVER/Books.xml, the
# server's own folder), ticks Market and saves (Ctrl+S), then ticks Pay and
# saves with Save As over "Books (older copy).xml" there (Replace: Yes).
# Held when the server's files hold the window's books. Pictures
# PREFIX-A-saved and PREFIX-A-saved-over.
saves_on_share() {   # saves_on_share BOOKS SERVER PREFIX
  local older=$2/Books\ \(older\ copy\).xml
  open_books A "$1"
  tick_and_save A 1
  sleep 5
  answer_all A
  shot A "$3-A-saved"
  tick_reached "$2/Books.xml" "on the server"
  tick A 2
  sleep 1
  save_as_to A "$(dirname "$1")/Books (older copy).xml"
  sleep 3
  box_keys A shift+Tab space   # "already exists": Yes, left of the default No
  sleep 5
  answer_all A
  shot A "$3-A-saved-over"
  if grep -q "$market_ticked" "$older" && grep -q 'Desc="Pay"[^>]*Tick="True"' "$older"; then
    say "   held: Save As over \"Books (older copy).xml\" put the window's books on the server" \
      "($(stat -c %s "$older") bytes, Market and Pay ticked)"
  else
    say "   NOT held: the server's \"Books (older copy).xml\" is not the window's books; A's windows:"
    windows A | tee -a "$report"
  fi
  stop A TERM
}
# Waits (up to 30 s) until SIDE's File menu opens: a look of the window's
# own (each time it is clicked, say) holds its keys meanwhile.
menus_ready() {   # menus_ready SIDE
  focus "$1"
  for _ in $(seq 60); do menus_answer "$1" "Books" && return 0; sleep 0.5; done
}
# File > Open, the name typed into the chooser, then Return.
open_from_menu() {   # open_from_menu SIDE PATH
  local chooser
  menus_ready "$1"
  keys "$1" alt+f o
  for _ in $(seq 20); do shows "$1" "^Open$" && break; sleep 0.5; done
  chooser=$(DISPLAY=${display[$1]} xdotool search --onlyvisible --name "^Open$" | head -1) || true
  [ -n "$chooser" ] || { say "   no Open chooser came"; return 0; }
  DISPLAY=${display[$1]} xdotool windowfocus --sync "$chooser" key ctrl+a type --delay 5 "$2"
  DISPLAY=${display[$1]} xdotool key Return || true
}
# Cancel of SIDE's progress window: Escape to it.
cancel_progress_of() {   # cancel_progress_of SIDE
  local win
  win=$(DISPLAY=${display[$1]} xdotool search --onlyvisible --name "$progress_names" | head -1) || true
  [ -n "$win" ] || { say "   no progress window to cancel"; return 0; }
  DISPLAY=${display[$1]} xdotool windowfocus --sync "$win" key Escape 2>/dev/null || true
}
# How often SIDE's window thread waited in the kernel (state D, or a FUSE
# request unanswered: a file system that does not answer), sampled every
# 0.2 s for SECONDS.
window_thread_waits() {   # window_thread_waits SIDE SECONDS
  local pid=${running[$1]} in_kernel=0 n
  for n in $(seq $(($2 * 5))); do
    # A FUSE request waits in state S (request_wait_answer) before D.
    if [ "$(awk '{ print $3 }' "/proc/$pid/task/$pid/stat" 2>/dev/null)" = D ] ||
      [ "$(cat "/proc/$pid/task/$pid/wchan" 2>/dev/null)" = request_wait_answer ]; then
      in_kernel=$((in_kernel + 1))
    fi
    sleep 0.2
  done
  echo "$in_kernel of $n"
}
# SIDE's window NAME moved by 40 pixels: held when it was drawn at its new
# place (picture PICTURE), which a window whose thread hangs never is.
window_moves() {   # window_moves SIDE NAME PICTURE
  local win
  win=$(DISPLAY=${display[$1]} xdotool search --onlyvisible --name "$2" | head -1) || true
  [ -n "$win" ] || { say "   no window \"$2\" to move"; return 0; }
  eval "$(DISPLAY=${display[$1]} xdotool getwindowgeometry --shell "$win")"
  DISPLAY=${display[$1]} xdotool windowmove "$win" $((X + 40)) $((Y + 40))
  sleep 1.5
  shot "$1" "$3"
  DISPLAY=${display[$1]} xdotool windowmove "$win" "$X" "$Y"
  say "   the window moved and drawn while it waited: picture $3.png"
}

tick_reached() {   # tick_reached FILE WHERE: whether Ctrl+S wrote the tick to FILE
  if grep -q "$market_ticked" "$1"; then
    say "   held: Ctrl+S wrote the tick to the books $2"
  else
    say "   NOT held: the books $2 lack the tick ($(market_tick "$1"))"
  fi
}

# Each line of the input with the time it came (seconds since the epoch).
stamp_lines() {
  local line
  while IFS= read -r line; do printf '%s %s\n' "$EPOCHREALTIME" "$line"; done
}
# The name of the process (or thread) of id PID: while it runs, or as
# SEEN (lines of `ps -eLo lwp=,pid=,comm=`) last had it.
process_name() {   # process_name PID SEEN
  local tgid seen
  tgid=$(awk '/^Tgid:/ { print $2 }' "/proc/$1/status" 2>/dev/null)
  if [ -n "$tgid" ]; then
    echo "$(cat "/proc/$tgid/comm" 2>/dev/null) (process $tgid)"
  elif seen=$(awk -v t="$1" '$1 == t { n = $3 " (process " $2 ", ended)" } END { if (n) print n; else exit 1 }' "$2" 2>/dev/null); then
    echo "$seen"
  else
    echo "process $1, ended unseen"
  fi
}
# The saved books are watched for SECONDS, once a second, as any program
# reads them and past the page cache (O_DIRECT: what the FUSE program
# itself answers). Held when they stay the bytes Save left; else the change
# is said with the requests LOG (a FUSE program's debug log, its lines
# stamped) got since Ctrl+S that made or changed a name or bytes, each
# with the process that made it, the processes that hold DEVICE (the
# stick's image or device) open, and a picture PICTURE-changed.png.
books_stay() {   # books_stay FILE SECONDS LOG PICTURE [DEVICE]
  local saved direct now now_direct i
  saved=$(md5sum <"$1")
  direct=$(dd if="$1" iflag=direct bs=1M status=none | md5sum)
  for i in $(seq "$2"); do
    ps -eLo lwp=,pid=,comm= >>"$work/threads.log"
    sleep 1
    now=$(md5sum <"$1")
    now_direct=$(dd if="$1" iflag=direct bs=1M status=none | md5sum)
    if [ "$now" != "$saved" ] || [ "$now_direct" != "$direct" ]; then
      shot A "$4-changed"
      say "   NOT held: ${i} s after the save the books changed ($(market_tick "$1")); as read:" \
        "$([ "$now" = "$saved" ] && echo same || echo changed), past the page cache:" \
        "$([ "$now_direct" = "$direct" ] && echo same || echo changed) (picture $4-changed.png)"
      say "   what changed names or bytes on the stick since Ctrl+S (seconds after it, by which process;" \
        "A's program is process ${running[A]}, whose threads come and go):"
      awk -v from="$saved_at" '$1 >= from && $2 == "unique:" && / opcode: (CREATE|MKNOD|RENAME|UNLINK|WRITE|SETATTR) / {
          pid = $NF; op = $5; t = $1 - from; getline; printf "%.1f %s %s %s\n", t, pid, op, substr($0, index($0, $2)) }' "$3" |
        while read -r t pid op what; do
          say "     $t $op $what: $(process_name "$pid" "$work/threads.log")"
        done
      # A change that came past the FUSE program (to the image or its loop
      # device) made it no request: who holds those open now.
      if [ -n "${5:-}" ]; then
        say "   processes holding $5 open now:"
        for fd in /proc/[0-9]*/fd/*; do
          [[ "$(readlink "$fd" 2>/dev/null)" == "$5" ]] && echo "${fd#/proc/}"
        done | cut -d/ -f1 | sort -u | while read -r pid; do say "     $(process_name "$pid" /dev/null)"; done
      fi
      answer_all A
      return
    fi
  done
  say "   held: the books stayed as saved for $2 s (as read and past the page cache)"
}

# ---- 10. Books on an exFAT stick (an image through exfat-fuse) -------------
if wants 10; then
say ""
say "== 10. Books on an exFAT stick (an image mounted through exfat-fuse)"
if command -v mkfs.exfat >/dev/null && command -v mount.exfat-fuse >/dev/null; then
  truncate -s 16M "$work/stick.img"
  mkfs.exfat "$work/stick.img" >/dev/null 2>&1
  mkdir -p "$work/X"
  # The kernel's own exFAT driver first, where this system has it.
  if mount -t exfat -o loop "$work/stick.img" "$work/X" 2>"$work/exfat-kernel.log"; then
    say "   the kernel's exFAT driver mounts the image: the scene plays on exfat-fuse all the same;" \
      "play the kernel's by hand (mount -t exfat -o loop)"
    umount "$work/X"
  else
    say "   the kernel's exFAT driver: not here ($(head -1 "$work/exfat-kernel.log" | sed 's/  */ /g'));" \
      "kernel $(uname -r): exfat in /proc/filesystems $(grep -c exfat /proc/filesystems || true) times," \
      "modules to load $([ -d "/lib/modules/$(uname -r)" ] && echo "in /lib/modules/$(uname -r)" || echo none)"
  fi
  # exfat-fuse run by root asks for a block device: the image's loop device.
  stick=$work/stick.img
  if [ "$(id -u)" -eq 0 ] && loop=$(losetup -f --show "$work/stick.img" 2>>"$work/exfat.log"); then
    stick=$loop
  fi
  # In the foreground, logging every request it gets with the calling
  # process, each line stamped: whoever touches the books after the save
  # is named (the log is kept as exfat-fuse.log).
  mount.exfat-fuse -d "$stick" "$work/X" 2>&1 | stamp_lines >"$work/exfat-fuse.log" &
  pids+=($!)
  if wait_mounted "$work/X" 10; then
    mounts+=("$work/X")
    books_text >"$work/X/Books.xml"
    open_books A "$work/X/Books.xml"
    tick_and_save A 1
    sleep 4
    answer_all A
    shot A scene10-A-saved
    tick_reached "$work/X/Books.xml" "on the stick"
    books_stay "$work/X/Books.xml" "${SHARE_TRIAL_EXFAT_WATCH:-60}" "$work/exfat-fuse.log" scene10 "$stick"
    left=$(ls -A "$work/X" | grep -v '^Books.xml$' || true)
    if [ -z "$left" ]; then
      say "   held: nothing but the books is left on the stick"
    else
      say "   NOT held: left on the stick: $left"
    fi
    stop A TERM
    fusermount -uz "$work/X" 2>/dev/null || true
    [ "$stick" = "$work/stick.img" ] || losetup -d "$stick" 2>/dev/null || true
  else
    say "   cannot run here: exfat-fuse did not mount the image ($(tail -1 "$work/exfat-fuse.log"))"
  fi
else
  say "   cannot run here: exfat-fuse (exfat-fuse, exfatprogs) is not installed"
fi
fi

# ---- 11. Books on a Samba share through GNOME's gvfs -----------------------
# A's Save As chooser moved to the stopped share's folder: a double click at
# (X%, Y px) of the chooser, where the list's first entry shows, or a click
# there on "Look in" and its last entry picked with the keys. Held when the
# share is said as out of reach, the chooser stays, and the window's thread
# never waits in the kernel meanwhile.
chooser_moves_to_stopped_share() {   # chooser_moves_to_stopped_share WHAT X% Y HOW
  local chooser
  chooser=$(DISPLAY=${display[A]} xdotool search --onlyvisible --name "^Making copy" | head -1) || true
  [ -n "$chooser" ] || { say "   NOT held: no file chooser for the $1"; return 0; }
  eval "$(DISPLAY=${display[A]} xdotool getwindowgeometry --shell "$chooser")"
  DISPLAY=${display[A]} xdotool windowfocus --sync "$chooser" 2>/dev/null || true
  DISPLAY=${display[A]} xdotool mousemove $((X + WIDTH * $2 / 100)) $((Y + $3))
  if [ "$4" = double ]; then
    DISPLAY=${display[A]} xdotool click --repeat 2 --delay 80 1
  else
    DISPLAY=${display[A]} xdotool click 1
    sleep 1
    shot A scene11-A-look-in-list
    DISPLAY=${display[A]} xdotool key End Return
  fi
  local waits
  waits=$(window_thread_waits A 6)
  shot A "scene11-A-$4-to-stopped-share"
  if in_progress A; then
    say "   the $1 to the stopped share waits with a progress window and Cancel"
    cancel_progress_of A
    sleep 2
  fi
  shot A "scene11-A-$4-said"
  if shows A "^Coinharbor$" && shows A "^Making copy"; then
    say "   held: the $1 to the stopped share's folder is said as out of reach, the chooser left open;" \
      "window's thread in the kernel over 6 s: $waits samples (scene11-A-$4-said.png)"
  else
    say "   NOT held: nothing said of the $1 to the stopped share's folder (window's thread in the kernel:" \
      "$waits samples); A's windows:"
    windows A | tee -a "$report"
  fi
  box_keys A space
  sleep 1
}
if wants 11; then
say ""
say "== 11. Books on a Samba share through GNOME's gvfs (smbd on 127.0.0.1, gio mount)"
if command -v smbd >/dev/null && [ -x /usr/libexec/gvfsd ] && [ -x /usr/libexec/gvfsd-fuse ] && command -v dbus-launch >/dev/null; then
  mkdir -p "$work/smb" "$work/smb-run"
  chmod 777 "$work/smb"
  books_text >"$work/smb/Books.xml"
  chmod 666 "$work/smb/Books.xml"
  smb_port=${SHARE_TRIAL_SMB_PORT:-4459}
  cat >"$work/smb.conf" <<CONF
[global]
  server role = standalone server
  map to guest = Bad User
  interfaces = 127.0.0.1
  bind interfaces only = yes
  smb ports = $smb_port
  disable netbios = yes
  pid directory = $work/smb-run
  lock directory = $work/smb-run
  state directory = $work/smb-run
  cache directory = $work/smb-run
  private dir = $work/smb-run
  ncalrpc dir = $work/smb-run
  log file = $work/smbd.log
[books]
  path = $work/smb
  read only = no
  guest ok = yes
  force user = $(id -un)
CONF
  smbd -s "$work/smb.conf" --foreground --no-process-group >/dev/null 2>&1 &
  smbd_pid=$!
  pids+=($smbd_pid)
  sleep 2
  gvfs_session
  XDG_RUNTIME_DIR=$work/run-A timeout 30 gio mount -a "smb://127.0.0.1:$smb_port/books" >>"$work/gio.log" 2>&1
  gvfs_books=$(ls -d "$work/run-A/gvfs/"smb-share:*share=books*/Books.xml 2>/dev/null | head -1)
  if [ -n "$gvfs_books" ]; then
    mounts+=("$work/run-A/gvfs")
    open_books A "$gvfs_books"
    tick_and_save A 1
    sleep 5
    answer_all A
    shot A scene11-A-saved
    tick_reached "$work/smb/Books.xml" "on the server"
    # Save As over a file already on the share (an older copy of the books),
    # Replace: Yes. Held when the server's file is the window's books.
    books_text >"$work/smb/Books (older copy).xml"
    chmod 666 "$work/smb/Books (older copy).xml"
    tick A 2
    sleep 1
    ctrl_s_left=$(md5sum <"$work/smb/Books.xml")
    save_as_to A "$(dirname "$gvfs_books")/Books (older copy).xml"
    sleep 2
    shot A scene11-A-replace-question
    say "   Save As over \"Books (older copy).xml\" on the share; A's windows:"; windows A | tee -a "$report"
    box_keys A shift+Tab space   # Yes, left of the default No
    sleep 5
    answer_all A
    shot A scene11-A-saved-over
    older=$work/smb/Books\ \(older\ copy\).xml
    if grep -q "$market_ticked" "$older" && grep -q 'Desc="Pay"[^>]*Tick="True"' "$older" &&
      [ "$(md5sum <"$work/smb/Books.xml")" = "$ctrl_s_left" ]; then
      say "   held: the server's \"Books (older copy).xml\" ($(stat -c %s "$older") bytes) holds the window's books" \
        "(Market and Pay ticked); Books.xml there is as Ctrl+S left it"
    else
      say "   NOT held: the server's \"Books (older copy).xml\" is not the window's books, or Books.xml changed"
    fi
    # The server stopped: every smbd process held with SIGSTOP, the one
    # serving gvfs's connection (a child of the first) too; stopping the
    # first alone leaves the share answering. Then Save As.
    # The change: Pay's tick taken off again.
    tick A 2
    sleep 1
    smbd_all=$(pgrep -f "^smbd -s $work/smb.conf" | tr '\n' ' ') || true
    # shellcheck disable=SC2086
    kill -STOP $smbd_all
    stopped_at=$(date +%s.%N)
    say "   server stopped (smbd processes $smbd_all)"
    # The window's own watch finds the share gone first; its word answered.
    said_after=$(seconds_until 90 "$stopped_at" has_box A)
    shot A scene11-A-watch-said
    say "   ${said_after:-more than 90} s after the server stopped, A's windows (scene11-A-watch-said.png):"
    windows A | tee -a "$report"
    answer_all A
    # Each look of the window's own at the stopped share holds its menus
    # and keys for a moment (a second for each call to the share, with no
    # progress window): Save As once the File menu opens again.
    answered_at=$(date +%s.%N)
    menus_after=$(seconds_until 60 "$answered_at" menus_answer A "Books")
    say "   the File menu opened again ${menus_after:-more than 60} s after the word was answered"
    began=$(date +%s.%N)
    keys A alt+f a
    for _ in $(seq 20); do shows A "^Save As" && break; sleep 0.5; done
    shot A scene11-A-save-as-asked
    box_keys A Tab space   # "Are you sure?": Yes, right of the default No
    shown_after=$(seconds_until 30 "$began" in_progress A)
    say "   Save As with the server stopped: a progress window after ${shown_after:-more than 30} s"
    say "   window's thread in the kernel over 8 s: $(window_thread_waits A 8) samples"
    shot A scene11-A-save-as-waiting
    window_moves A "Books" scene11-A-moved-while-waiting
    cancel_progress_of A
    sleep 2
    if shows A "^Making copy"; then
      say "   held: Cancel gave the way on to the file chooser"
      save_as_to A "$(dirname "$gvfs_books")/On the stopped share.xml"
      sleep 7
      shot A scene11-A-name-on-stopped-share
      # Checked with a progress window and Cancel, or, the share already
      # known to hang, given up within a second.
      if in_progress A; then
        say "   the name typed on the stopped share is checked with a progress window and Cancel;" \
          "window's thread in the kernel over 4 s: $(window_thread_waits A 4) samples"
        cancel_progress_of A
        sleep 2
      fi
      shot A scene11-A-share-said
      if shows A "^Coinharbor$" && shows A "^Making copy"; then
        say "   held: the name typed on the stopped share is said as out of reach, the chooser left open" \
          "(scene11-A-share-said.png)"
      else
        say "   NOT held: nothing said of the name on the stopped share; A's windows:"; windows A | tee -a "$report"
      fi
      box_keys A space
      sleep 1
      # The books kept elsewhere meanwhile: a name in the documents folder.
      save_as_to A "$work/home-A/Documents/Books kept meanwhile.xml"
      for _ in $(seq 60); do [ -f "$work/home-A/Documents/Books kept meanwhile.xml" ] && break; sleep 0.5; done
      sleep 3
      shot A scene11-A-kept-meanwhile
      if grep -q "$market_ticked" "$work/home-A/Documents/Books kept meanwhile.xml" 2>/dev/null &&
        grep -q 'Desc="Pay"[^>]*Tick="False"' "$work/home-A/Documents/Books kept meanwhile.xml"; then
        say "   held: Save As to the documents folder kept the books while the share was stopped"
      else
        say "   NOT held: the books did not reach the documents folder; A's windows:"; windows A | tee -a "$report"
      fi
    else
      say "   NOT held: no file chooser after Cancel; A's windows:"; windows A | tee -a "$report"
    fi
    # shellcheck disable=SC2086
    kill -CONT $smbd_all
    sleep 3
    answer_all A
    # The share's folder opened from a chooser that listed it while the
    # server answered, once the server is stopped again: a double click in
    # the chooser's list, and "Look in" (its last entry, the share's folder
    # the chooser showed before). The chooser went into the share's folder
    # and back up to the folder that holds gvfs's shares first.
    if shows A "^Making copy"; then keys A Escape; sleep 1; fi
    save_as_to A "$(dirname "$gvfs_books")"
    sleep 3
    save_as_to A "$work/run-A/gvfs"
    sleep 3
    shot A scene11-A-chooser-above-share
    smbd_all=$(pgrep -f "^smbd -s $work/smb.conf" | tr '\n' ' ') || true
    # shellcheck disable=SC2086
    kill -STOP $smbd_all
    say "   server stopped again (smbd processes $smbd_all), A's Save As chooser showing the share's folder in its list"
    sleep 2
    chooser_moves_to_stopped_share "double click in the list" 30 72 double
    chooser_moves_to_stopped_share "\"Look in\"" 45 23 look-in
    if shows A "^Making copy"; then keys A Escape; sleep 1; fi
    # shellcheck disable=SC2086
    kill -CONT $smbd_all
    sleep 3
    answer_all A
    stop A TERM
  else
    say "   cannot run here: gio did not mount the share ($(tail -2 "$work/gio.log" | tr '\n' ' '))"
  fi
  XDG_RUNTIME_DIR=$work/run-A gio mount -u "smb://127.0.0.1:$smb_port/books" >/dev/null 2>&1 || true
else
  say "   cannot run here: smbd, gvfsd, gvfsd-fuse or dbus-launch is missing (samba, gvfs-fuse, gvfs-backends, dbus-x11)"
fi
fi

# ---- 12. Books on a WebDAV share through KDE's kio-fuse ---------------------
# kio-fuse shows what KIO reaches as a FUSE folder; KDE's Dolphin asks it to
# mount a share through its D-Bus call (org.kde.KIOFuse.VFS.mountUrl). KIO's
# own http worker reaches WebDAV; its smb and sftp workers come with the
# whole of kio-extras, so the share here is WebDAV (apache2 + mod_dav).
# Saves over a file already there: Ctrl+S and Save As (Replace: Yes).
if wants 12; then
say ""
say "== 12. Books on a WebDAV share through KDE's kio-fuse (apache2 + mod_dav on 127.0.0.1, D-Bus mountUrl)"
kio_fuse=/usr/lib/x86_64-linux-gnu/libexec/kio-fuse
if [ ! -x "$kio_fuse" ] || ! command -v dbus-send >/dev/null; then
  say "   cannot run here: kio-fuse is not installed (apt-get install kio-fuse: KDE's KIO on Qt 5)"
else
  kio_port=$((port + 3))
  dav_server "$work/kio-dav" "$kio_port" httpd-kio
  dav_books "$work/kio-dav/Books.xml"
  dav_books "$work/kio-dav/Books (older copy).xml"
  gvfs_session
  XDG_RUNTIME_DIR=$work/run-A "$kio_fuse" -f >"$work/kio-fuse.log" 2>&1 &
  pids+=($!)
  sleep 3
  kio_at=$(dbus-send --session --print-reply --dest=org.kde.KIOFuse /org/kde/KIOFuse org.kde.KIOFuse.VFS.mountUrl \
    "string:webdav://127.0.0.1:$kio_port/" 2>>"$work/kio-fuse.log" | sed -n 's/^ *string "\(.*\)"$/\1/p') || true
  if [ -z "$kio_at" ] || [ ! -f "$kio_at/Books.xml" ]; then
    say "   cannot run here: kio-fuse did not mount the share ($(tail -2 "$work/kio-fuse.log" | tr '\n' ' '))"
  else
    mounts+=("$(dirname "$(dirname "$kio_at")")")
    say "   kio-fuse mounted webdav://127.0.0.1:$kio_port/ as $kio_at"
    chmod 400 "$kio_at/Books.xml" 2>"$work/kio-chmod.log" || say "   its answer to chmod: $(sed 's/.*: //' "$work/kio-chmod.log")"
    saves_on_share "$kio_at/Books.xml" "$work/kio-dav" scene12
  fi
fi
fi

# ---- 13. The rescue of an end from outside, the books changed since --------
if wants 13; then
say ""
say "== 13. Two computers on the books: A saves; B makes a change, is told the books changed on disk, and is"
say "   ended (SIGTERM); B starts again, opens its kept changes and saves them with Save As over the data file"
fresh_books
open_books A "$work/A/Books.xml"
# B is told the books are marked open (sshfs keeps A's mark) and opens them
# anyway, as the user who means to work on them does.
start B "$work/B/Books.xml"
for _ in $(seq 80); do has_box B && break; sleep 0.25; done
sleep 1
shot B scene13-B-marked-open
say "   B's open while A holds the books (scene13-B-marked-open.png):"; windows B | tee -a "$report"
box_keys B shift+Tab space   # Open Anyway, left of the default Open Read-Only
sleep 3
answer_all B
tick_and_save A 1
sleep 4
answer_all A
# B's window may say by itself that the books changed on disk (its look as
# it is clicked): that word answered first, then B's change and Ctrl+S,
# whose look finds A's save.
focus B
sleep 3
answer_all B
tick B 2
sleep 1
menus_ready B
keys B Escape ctrl+s
sleep 1
shot B scene13-B-ctrl-s-1s
for _ in $(seq 60); do has_box B && break; sleep 0.5; done
shot B scene13-B-told-changed
say "   B's Ctrl+S after A's save (scene13-B-told-changed.png):"; windows B | tee -a "$report"
answer_all B
stop B TERM
stop A TERM
sleep 1
rescue=$(ls -A "$work/srv" | grep unsaved | head -1 || true)
say "   B ended by SIGTERM; its changes kept as: ${rescue:-nothing beside the books}"
before=$(md5sum <"$work/srv/Books.xml")
start B "$work/B/Books.xml"
for _ in $(seq 80); do has_box B && break; sleep 0.25; done
sleep 2
answer_all B
sleep 2
shot B scene13-B-next-start
say "   B's next start: its words are in the pictures shown-B-*.png; the notice of the kept changes says"
say "   whether the data file changed since"
if [ -n "$rescue" ]; then
  # File > Open of the kept changes, then Save As over the data file.
  open_from_menu B "$work/B/$rescue"
  sleep 4
  answer_all B
  shot B scene13-B-kept-changes-open
  say "   B opened its kept changes; its windows:"; windows B | tee -a "$report"
  save_as_to B "$work/B/Books.xml"
  sleep 3
  shot B scene13-B-replace-question
  box_keys B shift+Tab space   # "already exists": Yes
  sleep 3
  shot B scene13-B-asked-before-writing
  say "   Save As over the data file, Replace: Yes (scene13-B-asked-before-writing.png):"
  windows B | tee -a "$report"
  if has_box B; then
    say "   held: B was asked before the write"
    box_keys B Escape   # Cancel
    sleep 3
  else
    say "   NOT held: no question before the write"
  fi
  shot B scene13-B-after-cancel
  if [ "$(md5sum <"$work/srv/Books.xml")" = "$before" ] && grep -q "$market_ticked" "$work/srv/Books.xml"; then
    say "   held: Cancel wrote nothing; A's change is in the books"
  else
    say "   NOT held: the data file changed ($(market_tick "$work/srv/Books.xml") on Market)"
  fi
  say "   B's windows after Cancel:"; windows B | tee -a "$report"
fi
stop B
fi

# ---- 14. A mount slow to wake ----------------------------------------------
# A folder passed through FUSE whose first call after 15 s of rest waits
# 6 s (60 s for the Cancel), as a cloud mount waking up does.
if wants 14; then
say ""
say "== 14. Books on a mount slow to wake (a FUSE folder whose first call after a rest waits)"
if ! /usr/bin/python3 -c 'import fusepy' 2>/dev/null; then
  say "   cannot run here: python3-fusepy is missing"
else
  cat >"$work/slowfs.py" <<'PY'
import errno, os, sys, threading, time
from fusepy import FUSE, FuseOSError, Operations

class SlowToWake(Operations):
    def __init__(self, root, wake, rest):
        self.root, self.wake, self.rest, self.last, self.lock = root, wake, rest, 0.0, threading.Lock()
    def _path(self, path):
        with self.lock:
            asleep = time.monotonic() - self.last > self.rest
            self.last = time.monotonic()
        if asleep:
            time.sleep(self.wake)
            with self.lock:
                self.last = time.monotonic()
        return os.path.join(self.root, path.lstrip('/'))
    def _do(self, f, *a):
        try:
            return f(*a)
        except OSError as e:
            raise FuseOSError(e.errno)
    def access(self, path, mode):
        if not os.access(self._path(path), mode):
            raise FuseOSError(errno.EACCES)
    def getattr(self, path, fh=None):
        st = self._do(os.lstat, self._path(path))
        return {k: getattr(st, k) for k in ('st_atime', 'st_ctime', 'st_gid', 'st_mode', 'st_mtime', 'st_nlink',
                                             'st_size', 'st_uid', 'st_ino')}
    def readdir(self, path, fh): return ['.', '..'] + self._do(os.listdir, self._path(path))
    def statfs(self, path):
        st = self._do(os.statvfs, self._path(path))
        return {k: getattr(st, k) for k in ('f_bavail', 'f_bfree', 'f_blocks', 'f_bsize', 'f_favail', 'f_ffree',
                                             'f_files', 'f_flag', 'f_frsize', 'f_namemax')}
    def chmod(self, path, mode): return self._do(os.chmod, self._path(path), mode)
    def chown(self, path, uid, gid): return self._do(os.chown, self._path(path), uid, gid)
    def utimens(self, path, times=None): return self._do(os.utime, self._path(path), times)
    def unlink(self, path): return self._do(os.unlink, self._path(path))
    def rename(self, old, new): return self._do(os.rename, self._path(old), self._path(new))
    def link(self, target, source): return self._do(os.link, self._path(source), self._path(target))
    def open(self, path, flags): return self._do(os.open, self._path(path), flags)
    def create(self, path, mode, fi=None):
        return self._do(os.open, self._path(path), os.O_WRONLY | os.O_CREAT | os.O_EXCL, mode)
    def read(self, path, size, offset, fh): return self._do(os.pread, fh, size, offset)
    def write(self, path, data, offset, fh): return self._do(os.pwrite, fh, data, offset)
    def truncate(self, path, length, fh=None):
        if fh is not None:
            return self._do(os.ftruncate, fh, length)
        return self._do(os.truncate, self._path(path), length)
    def flush(self, path, fh): return 0
    def release(self, path, fh): return self._do(os.close, fh)
    def fsync(self, path, datasync, fh): return self._do(os.fsync, fh)

FUSE(SlowToWake(sys.argv[1], float(sys.argv[3]), float(sys.argv[4])), sys.argv[2], foreground=True)
PY
  slow_mount() {   # slow_mount SOURCE FOLDER WAKE
    mkdir -p "$1" "$2"
    /usr/bin/python3 "$work/slowfs.py" "$1" "$2" "$3" 15 >>"$work/slowfs.log" 2>&1 &
    pids+=($!)
    mounts+=("$2")
    wait_mounted "$2" 10 || say "   the slow folder $2 did not mount"
  }
  mkdir -p "$work/slow-src" "$work/dead-src"
  books_text >"$work/slow-src/Books.xml"
  books_text >"$work/dead-src/Books.xml"
  books_text >"$work/home-A/Documents/Books at start.xml"
  sweep_kept
  slow_mount "$work/slow-src" "$work/Wake" 6
  slow_mount "$work/dead-src" "$work/Asleep" 60
  open_books A "$work/home-A/Documents/Books at start.xml"
  say "   the mounts rest 16 s"
  sleep 16
  began=$(date +%s.%N)
  open_from_menu A "$work/Wake/Books.xml"
  sleep 5.5
  shot A scene14-A-open-waking-5s
  say "   File > Open of the books on the mount waking (6 s); at 5.5 s A's windows (scene14-A-open-waking-5s.png):"
  windows A | tee -a "$report"
  opened_after=$(seconds_until 30 "$began" shows A '^Books$')
  answer_all A
  shot A scene14-A-opened
  if [ -n "$opened_after" ]; then
    say "   held: the books opened ${opened_after} s after Return, the open having waited for the mount"
  else
    say "   NOT held: the books did not open; A's windows:"; windows A | tee -a "$report"
  fi
  # Ctrl+S after another rest.
  tick A 1
  say "   the mounts rest 16 s"
  sleep 16
  began=$(date +%s.%N)
  keys A ctrl+s
  sleep 5.5
  shot A scene14-A-save-waking-5s
  say "   Ctrl+S on the mount waking; at 5.5 s A's windows (scene14-A-save-waking-5s.png):"; windows A | tee -a "$report"
  for _ in $(seq 60); do grep -q "$market_ticked" "$work/slow-src/Books.xml" && break; sleep 0.5; done
  sleep 2
  answer_all A
  if grep -q "$market_ticked" "$work/slow-src/Books.xml"; then
    say "   held: the save waited for the mount and wrote the tick"
  else
    say "   NOT held: the tick did not reach the books on the mount waking"
  fi
  # A mount that sleeps a minute: Cancel.
  open_from_menu A "$work/Asleep/Books.xml"
  sleep 6
  shot A scene14-A-open-asleep-6s
  say "   File > Open on the mount asleep for a minute; at 6 s A's windows (scene14-A-open-asleep-6s.png):"
  windows A | tee -a "$report"
  if in_progress A; then
    cancel_progress_of A
    sleep 2
    shot A scene14-A-open-cancelled
    if in_progress A; then
      say "   NOT held: Cancel did not end the wait"
    else
      say "   held: Cancel ended the wait; A's windows (scene14-A-open-cancelled.png):"; windows A | tee -a "$report"
    fi
  else
    say "   NOT held: no progress window while the mount slept"
  fi
  stop A TERM
fi
fi

# ---- 15. Books on a WebDAV share through GNOME's gvfs -----------------------
if wants 15; then
say ""
say "== 15. Books on a WebDAV share through GNOME's gvfs (apache2 + mod_dav on 127.0.0.1, gio mount dav://)"
if [ ! -x /usr/libexec/gvfsd-dav ] || [ ! -x /usr/libexec/gvfsd-fuse ] || ! command -v dbus-launch >/dev/null; then
  say "   cannot run here: gvfsd-dav, gvfsd-fuse or dbus-launch is missing (gvfs-backends, gvfs-fuse, dbus-x11)"
else
  gdav_port=$((port + 4))
  dav_server "$work/gvfs-dav" "$gdav_port" httpd-gvfs
  dav_books "$work/gvfs-dav/Books.xml"
  dav_books "$work/gvfs-dav/Books (older copy).xml"
  gvfs_session
  XDG_RUNTIME_DIR=$work/run-A timeout 30 gio mount "dav://127.0.0.1:$gdav_port/" >>"$work/gio.log" 2>&1 || true
  gdav_books=$(ls -d "$work/run-A/gvfs/"dav:*port=$gdav_port*/Books.xml 2>/dev/null | head -1) || true
  if [ -z "$gdav_books" ]; then
    say "   cannot run here: gio did not mount the share ($(tail -2 "$work/gio.log" | tr '\n' ' '))"
  else
    mounts+=("$work/run-A/gvfs")
    sweep_kept
    saves_on_share "$gdav_books" "$work/gvfs-dav" scene15
    XDG_RUNTIME_DIR=$work/run-A gio mount -u "dav://127.0.0.1:$gdav_port/" >/dev/null 2>&1 || true
  fi
fi
fi

# ---- 16. Two computers saving at the same moment ----------------------------
# A desktop session of SIDE's own (its session bus, an ssh-agent holding the
# run's key, gvfsd with its FUSE folder under $work/gv-SIDE, and kio-fuse),
# as two computers each have. gvfs's sftp asks ssh, which finds the key in
# the agent: nothing goes into this machine's own ~/.ssh.
declare -A bus
race_session() {   # race_session SIDE
  [ -z "${bus[$1]:-}" ] || return 0
  local launched agent=$work/gv-$1/ssh-agent
  mkdir -p "$work/gv-$1"
  chmod 700 "$work/gv-$1"
  launched=$(XDG_RUNTIME_DIR=$work/gv-$1 dbus-launch --sh-syntax)
  bus[$1]=$(echo "$launched" | sed -n "s/^DBUS_SESSION_BUS_ADDRESS='\(.*\)';$/\1/p")
  pids+=("$(echo "$launched" | sed -n 's/^DBUS_SESSION_BUS_PID=\([0-9]*\);$/\1/p')")
  pids+=("$(ssh-agent -s -a "$agent" | sed -n 's/^SSH_AGENT_PID=\([0-9]*\);.*/\1/p')")
  SSH_AUTH_SOCK=$agent ssh-add -q "$work/userkey" 2>>"$work/gio.log" || true
  DBUS_SESSION_BUS_ADDRESS=${bus[$1]} XDG_RUNTIME_DIR=$work/gv-$1 SSH_AUTH_SOCK=$agent /usr/libexec/gvfsd \
    >/dev/null 2>&1 &
  pids+=($!)
  mounts+=("$work/gv-$1/gvfs")
  sleep 2
}
in_session() {   # in_session SIDE COMMAND...: COMMAND in SIDE's desktop session
  local side=$1
  shift
  DBUS_SESSION_BUS_ADDRESS=${bus[$side]} XDG_RUNTIME_DIR=$work/gv-$side "$@"
}
pay_ticked='Desc="Pay"[^>]*Tick="True"'
# SIDE's newest message box told by its looks: a digest of its picture
# above the buttons (the pointer may rest on one), alike for one message.
box_print() {   # box_print SIDE
  local box
  box=$(boxes "$1" | tail -1)
  [ -n "$box" ] || return 0
  DISPLAY=${display[$1]} import -window "$box" png:- 2>/dev/null | convert - -gravity south -chop 0x45 rgb:- |
    md5sum | cut -c1-8
}
# SIDE's newest message box, its looks kept in FILE (a line of ROUND, SIDE
# and the digest, by tabs); looks not in FILE before are said, with a
# picture PREFIX-ROUND-SIDE-N.
note_box() {   # note_box SIDE ROUND FILE PREFIX N
  local text
  text=$(box_print "$1") || true
  if ! cut -f3- "$3" 2>/dev/null | grep -qxF -- "$text"; then
    shot "$1" "$4-$2-$1-$5"
    say "   round $2: $1 was shown a message not seen before ($text): $4-$2-$1-$5.png"
  fi
  printf '%s\t%s\t%s\n' "$2" "$1" "$text" >>"$3"
}
# SIDE's messages after a round's save, each noted (note_box) and answered.
answer_told() {   # answer_told SIDE ROUND FILE PREFIX
  local text n=0
  for _ in $(seq 40); do
    if ! has_box "$1"; then
      in_progress "$1" || return 0
      sleep 0.5
      continue
    fi
    n=$((n + 1))
    note_box "$1" "$2" "$3" "$4-told" "$n"
    answer_box "$1"
    sleep 1
  done
}
# Whether a refused save's changes are still in SIDE's window: a Save As to
# its documents folder, that copy holding SIDE's tick (PATTERN). On a
# loaded machine the keys of File > Save As now and then come before the
# menu does, and no chooser opens: asked again, twice at most.
kept_in_window() {   # kept_in_window SIDE PATTERN ROUND
  local copy=$work/home-$1/Documents/kept-$3.xml
  for _ in 1 2 3; do
    save_as_to "$1" "$copy"
    for _ in $(seq 60); do
      [ -f "$copy" ] && ! in_progress "$1" && break
      sleep 0.5
    done
    [ -f "$copy" ] || shows "$1" "^Making copy" || has_box "$1" || continue
    break
  done
  sleep 1
  answer_all "$1"
  grep -q "$2" "$copy" 2>/dev/null
}
# ROUNDS rounds of A and B saving at once: each round the server's books
# (SERVER) made afresh, both programs started on them (A through FILE_A, B
# through FILE_B), A ticks Market, B ticks Pay, and Ctrl+S goes to both at
# the same moment. A side whose title no longer marks changes said saved:
# its tick must be on the server, else it is a loss.
race_rounds() {   # race_rounds WHAT FILE_A FILE_B SERVER ROUNDS PREFIX
  local r side losses=0 bothSaved=0 oneSaved=0 noneSaved=0 untold=0 leftovers=0 refused=0 kept=0 written=0 ticked
  local pattern
  local extra texts=$work/$6-told.txt openings=$work/$6-opening.txt
  local -A saved told
  : >"$texts"
  : >"$openings"
  for r in $(seq "$5"); do
    # What a round left beside the books was said then: the next round
    # starts without it, so that each round says only its own.
    find "$(dirname "$4")" -mindepth 1 -maxdepth 1 -name '.Books.xml.*' -exec rm -f {} +
    books_text >"$4"
    chmod 600 "$4"
    chown "$(stat -c %u "$(dirname "$4")"):$(stat -c %g "$(dirname "$4")")" "$4" 2>/dev/null || true
    sweep_kept
    sleep 1
    start A "$2"
    start B "$3"
    for side in A B; do
      for _ in $(seq 160); do
        shows "$side" '^Books' && break
        if has_box "$side"; then
          # A notice has OK alone; the question on books marked as open has
          # Cancel, Open Anyway and Open Read-Only, the last its default.
          note_box "$side" "$r" "$openings" "$6-opening" "$(wc -l <"$openings")"
          box_keys "$side" shift+Tab space
          sleep 1
        fi
        sleep 0.25
      done
    done
    sleep 1
    [ "$r" -eq 1 ] && { shot A "$6-A-opened"; shot B "$6-B-opened"; }
    answer_all A
    answer_all B
    focus A
    tick A 1
    focus B
    tick B 2
    sleep 1
    keys A ctrl+s &
    key_a=$!
    keys B ctrl+s &
    wait "$key_a" $!
    sleep 1
    # Each save ends in a word (a box) or in a title that marks no change.
    for side in A B; do
      for _ in $(seq 120); do
        ! in_progress "$side" && { has_box "$side" || shows "$side" '^Books$'; } && break
        sleep 0.5
      done
    done
    sleep 1
    # What each was told, then answered: a save's notice (the share's
    # server deciding who reads the books) holds the save's end until it
    # is, and only then does the title stop marking changes.
    for side in A B; do
      told[$side]=no
      has_box "$side" && told[$side]=yes
    done
    [ "$r" -eq 1 ] && { shot A "$6-A-round1"; shot B "$6-B-round1"; }
    answer_told A "$r" "$texts" "$6"
    answer_told B "$r" "$texts" "$6"
    sleep 1
    for side in A B; do
      saved[$side]=no
      shows "$side" '^Books$' && saved[$side]=yes
    done
    for side in A B; do
      pattern=$market_ticked
      [ "$side" = B ] && pattern=$pay_ticked
      ticked=no
      grep -q "$pattern" "$4" && ticked=yes
      if [ "${saved[$side]}" = yes ] && [ "$ticked" = no ]; then
        losses=$((losses + 1))
        say "   round $r: LOSS: $side said saved, its tick is not on the server (told: ${told[$side]});" \
          "the server's books then: $6-loss-$r-server.xml"
        shot "$side" "$6-loss-$r-$side"
        cp "$4" "$out/$6-loss-$r-server.xml"
      fi
      [ "${saved[$side]}" = no ] || continue
      refused=$((refused + 1))
      # Told that nothing was written, while it was: no change lost, but a
      # window that says so wrongly sends its user to do the work again.
      if [ "$ticked" = yes ]; then
        written=$((written + 1))
        say "   round $r: $side was told its save did not go through, yet its tick is on the server"
        shot "$side" "$6-written-$r-$side"
      fi
      if [ "${told[$side]}" = no ] || ! shows "$side" '^Books\*$'; then
        untold=$((untold + 1))
        say "   round $r: $side's save did not go through and it was not told, or its changes are gone"
        shot "$side" "$6-untold-$r-$side"
      elif kept_in_window "$side" "$pattern" "$r"; then
        kept=$((kept + 1))
      else
        untold=$((untold + 1))
        say "   round $r: $side was told, but its Save As to its documents folder does not hold its tick"
        shot "$side" "$6-unkept-$r-$side"
      fi
    done
    say "   round $r: A $([ "${saved[A]}" = yes ] && echo saved || echo "refused (told: ${told[A]})"), B" \
      "$([ "${saved[B]}" = yes ] && echo saved || echo "refused (told: ${told[B]})"); losses so far: $losses," \
      "refused saves not told or changes gone so far: $untold"
    case "${saved[A]}${saved[B]}" in
      yesyes) bothSaved=$((bothSaved + 1)) ;;
      nono) noneSaved=$((noneSaved + 1)) ;;
      *) oneSaved=$((oneSaved + 1)) ;;
    esac
    extra=$(ls -A "$(dirname "$4")" | grep -v '^Books.xml$' | grep -v '^Books (older copy).xml$' || true)
    if [ -n "$extra" ]; then
      leftovers=$((leftovers + 1))
      say "   round $r: left beside the books: $(echo "$extra" | tr '\n' ' ')"
    fi
    stop A
    stop B
  done
  say "   $1: $5 rounds: both saved in $bothSaved (one after the other), one saved and the other told in" \
    "$oneSaved, neither saved in $noneSaved; losses: $losses; saves refused: $refused, of which told with" \
    "their changes kept (title marked, Save As holding the tick): $kept, told so though their tick is on the" \
    "server: $written; not told or changes gone: $untold; rounds with files left beside the books: $leftovers"
  say "   $1: the messages at opening and after the save, by their looks and how often (pictures above):"
  cut -f3- "$openings" | sort | uniq -c | sort -rn | sed 's/^ */      opening: /' | tee -a "$report"
  cut -f3- "$texts" | sort | uniq -c | sort -rn | sed 's/^ */      after the save: /' | tee -a "$report"
  cp "$texts" "$openings" "$out/"
  if [ "$losses" -eq 0 ] && [ "$untold" -eq 0 ]; then
    say "   held: no save said done lost its change, every save refused was told with its changes kept"
  else
    say "   NOT held: $losses losses, $untold saves refused without a word or without their changes"
  fi
}
if wants 16; then
say ""
say "== 16. Two computers saving the same books at the same moment (gvfs smb, gvfs sftp, kio-fuse WebDAV)"
rounds=${SHARE_TRIAL_RACE_ROUNDS:-50}
race_wants() { [[ " ${SHARE_TRIAL_RACE_MEDIA:-smb sftp kio} " == *" $1 "* ]]; }
if ! race_wants smb; then
  :
elif command -v smbd >/dev/null && [ -x /usr/libexec/gvfsd ] && [ -x /usr/libexec/gvfsd-fuse ] && command -v dbus-launch >/dev/null; then
  race_session A
  race_session B
  mkdir -p "$work/smb16" "$work/smb16-run"
  chmod 777 "$work/smb16"
  race_smb_port=$((${SHARE_TRIAL_SMB_PORT:-4459} + 1))
  cat >"$work/smb16.conf" <<CONF
[global]
  server role = standalone server
  map to guest = Bad User
  interfaces = 127.0.0.1
  bind interfaces only = yes
  smb ports = $race_smb_port
  disable netbios = yes
  pid directory = $work/smb16-run
  lock directory = $work/smb16-run
  state directory = $work/smb16-run
  cache directory = $work/smb16-run
  private dir = $work/smb16-run
  ncalrpc dir = $work/smb16-run
  log file = $work/smbd16.log
[books]
  path = $work/smb16
  read only = no
  guest ok = yes
  force user = $(id -un)
CONF
  books_text >"$work/smb16/Books.xml"
  smbd -s "$work/smb16.conf" --foreground --no-process-group >/dev/null 2>&1 &
  pids+=($!)
  sleep 2
  for side in A B; do
    in_session "$side" timeout 30 gio mount -a "smb://127.0.0.1:$race_smb_port/books" >>"$work/gio.log" 2>&1 || true
  done
  race_a=$(ls -d "$work/gv-A/gvfs/"smb-share:*share=books*/Books.xml 2>/dev/null | head -1) || true
  race_b=$(ls -d "$work/gv-B/gvfs/"smb-share:*share=books*/Books.xml 2>/dev/null | head -1) || true
  if [ -n "$race_a" ] && [ -n "$race_b" ]; then
    say "   gvfs smb: A through $race_a, B through $race_b; chmod there: $(chmod 600 "$race_a" 2>&1 | sed 's/.*: //')"
    race_rounds "gvfs smb" "$race_a" "$race_b" "$work/smb16/Books.xml" "$rounds" scene16-smb
  else
    say "   cannot run here: gio did not mount the share for both ($(tail -2 "$work/gio.log" | tr '\n' ' '))"
  fi
else
  say "   gvfs smb cannot run here: smbd, gvfsd, gvfsd-fuse or dbus-launch is missing"
fi
# An SSH server of its own (the trial's keys, another port), its folder
# mounted by gvfs in each session as Files does for sftp://.
if ! race_wants sftp; then
  :
elif [ -x /usr/libexec/gvfsd-sftp ] && [ -x /usr/libexec/gvfsd-fuse ] && command -v dbus-launch >/dev/null &&
  command -v ssh-agent >/dev/null; then
  race_session A
  race_session B
  race_ssh_port=$((port + 6))
  mkdir -p "$work/sftp16"
  sed -e "s/^Port .*/Port $race_ssh_port/" -e "s|^PidFile .*|PidFile $work/sshd16.pid|" "$work/sshd_config" \
    >"$work/sshd16_config"
  /usr/sbin/sshd -f "$work/sshd16_config" -E "$work/sshd16.log"
  books_text >"$work/sftp16/Books.xml"
  for side in A B; do
    in_session "$side" timeout 30 gio mount "sftp://$(id -un)@127.0.0.1:$race_ssh_port$work/sftp16/" </dev/null \
      >>"$work/gio.log" 2>&1 || true
  done
  race_a=$(ls -d "$work/gv-A/gvfs/"sftp:host=127.0.0.1,port=$race_ssh_port*"$work/sftp16/Books.xml" 2>/dev/null |
    head -1) || true
  race_b=$(ls -d "$work/gv-B/gvfs/"sftp:host=127.0.0.1,port=$race_ssh_port*"$work/sftp16/Books.xml" 2>/dev/null |
    head -1) || true
  if [ -n "$race_a" ] && [ -n "$race_b" ]; then
    say "   gvfs sftp: A through $race_a, B through $race_b; chmod there: $(chmod 600 "$race_a" 2>&1 |
      sed 's/.*: //')"
    race_rounds "gvfs sftp" "$race_a" "$race_b" "$work/sftp16/Books.xml" "$rounds" scene16-sftp
  else
    say "   gvfs sftp cannot run here: gio did not mount the share for both ($(tail -2 "$work/gio.log" | tr '\n' ' '))"
  fi
else
  say "   gvfs sftp cannot run here: gvfsd-sftp, gvfsd-fuse, dbus-launch or ssh-agent is missing"
fi
kio_fuse=/usr/lib/x86_64-linux-gnu/libexec/kio-fuse
if ! race_wants kio; then
  :
elif [ -x "$kio_fuse" ] && command -v dbus-send >/dev/null; then
  race_session A
  race_session B
  race_dav_port=$((port + 5))
  dav_server "$work/race-dav" "$race_dav_port" httpd-race
  dav_books "$work/race-dav/Books.xml"
  declare -A race_at
  for side in A B; do
    in_session "$side" "$kio_fuse" -f >"$work/kio-fuse-$side.log" 2>&1 &
    pids+=($!)
  done
  sleep 3
  for side in A B; do
    race_at[$side]=$(in_session "$side" dbus-send --session --print-reply --dest=org.kde.KIOFuse /org/kde/KIOFuse \
      org.kde.KIOFuse.VFS.mountUrl "string:webdav://127.0.0.1:$race_dav_port/" 2>>"$work/kio-fuse-$side.log" |
      sed -n 's/^ *string "\(.*\)"$/\1/p') || true
    [ -n "${race_at[$side]}" ] && mounts+=("$(dirname "$(dirname "${race_at[$side]}")")")
  done
  if [ -f "${race_at[A]:-/none}/Books.xml" ] && [ -f "${race_at[B]:-/none}/Books.xml" ]; then
    say "   kio-fuse: A through ${race_at[A]}, B through ${race_at[B]}"
    race_rounds "kio-fuse WebDAV" "${race_at[A]}/Books.xml" "${race_at[B]}/Books.xml" "$work/race-dav/Books.xml" \
      "$rounds" scene16-kio
  else
    say "   kio-fuse cannot run here: it did not mount the share for both ($(tail -1 "$work/kio-fuse-A.log"))"
  fi
else
  say "   kio-fuse cannot run here: it is not installed (apt-get install kio-fuse)"
fi
fi

say ""
say "pictures in $out"
