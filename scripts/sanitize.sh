#!/usr/bin/env bash
# Builds the program, every test and the benchmarks with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-sanitize/ and runs the whole suite
# there. Every process the suite starts (the program itself, a test run as a
# child) writes what its sanitizer finds to build-sanitize/sanitizer/: the
# run fails when a test fails or when any report was written, even by a
# child whose end a test took calmly.
#
# With --program it builds the program alone and starts it under the
# sanitizers instead, with the same options and suppressions; further
# arguments go to the program (data files to open). It writes its reports to
# the same folder and prints them when the program ends: the run fails when
# the program ended with an error or any report was written. Leaks of the
# system's libraries (scripts/lsan.supp) are no report, so a clean run of the
# program ends with 0, with a screen reader attached too.
#
# With --suppressions it builds and runs only the test of those suppressions
# (tests/sanitize/), which the whole run holds too: a leak inside an
# application event filter is held back, one outside is reported.
#
# With --thread, first of all, the same is done with ThreadSanitizer instead,
# in build-tsan/ (reports in build-tsan/sanitizer/): the suite, or with
# --program the program. A race is reported wherever one of its two accesses
# is the program's own; what scripts/tsan.supp holds back lies wholly in the
# system's libraries, which are not built for the sanitizer (each entry says
# why). It takes about an hour and a half with three jobs on a busy machine.
# One thing it cannot follow: Debian's Qt (6.4) starts a child process
# (QProcess) by a clone that shares the parent's memory until the child's
# exec (vfork), not by a fork the sanitizer knows, and the child's calls
# land in the record of the thread that started it, which then misses that
# thread's later hand-overs. The tests therefore start every child from a
# thread of their own that ends at once (StartChild, tests/support/
# StartChild.h). Nor does it follow the threads of a child forked from a
# process that runs threads: the one test whose forked child starts
# threads is skipped here, saying so.
#
#   scripts/sanitize.sh                  # JOBS sets the compiler jobs and tests at once
#   scripts/sanitize.sh -R HandOver      # further arguments go to ctest
#   scripts/sanitize.sh --suppressions
#   scripts/sanitize.sh --program Books.xml
#   xvfb-run -a scripts/sanitize.sh --program Books.xml   # without a display
#   JOBS=3 scripts/sanitize.sh --thread
#   scripts/sanitize.sh --thread -R Recovery --repeat until-fail:20
set -euo pipefail
# The program's data files are named from where the script was started.
started_in=$PWD
source "$(dirname "$0")/common.sh"
install_missing

thread=false
if [ "${1:-}" = --thread ]; then
  thread=true
  shift
fi
program=false
suppressions_only=false
if [ "${1:-}" = --program ]; then
  program=true
  shift
elif [ "${1:-}" = --suppressions ] && ! $thread; then
  suppressions_only=true
  shift
  set -- -R '^LeakSuppressions\.' "$@"
fi

out=build-sanitize
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g"
if $thread; then
  out=build-tsan
  flags="-fsanitize=thread -fno-omit-frame-pointer -g"
fi
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
      -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" >/dev/null
targets=()
$program && targets=(--target coinharbor)
$suppressions_only && targets=(--target test_sanitize)
cmake --build "$out" --parallel "${JOBS:-$(nproc)}" "${targets[@]}"

reports=$root/$out/sanitizer
rm -rf "$reports"
mkdir -p "$reports"
if $thread; then
  # A process goes on after a report, so one run shows them all. Qt starts
  # a child process (QProcess) through a fork that runs a little of Qt in
  # the child before its exec, which the sanitizer would end (it cannot
  # follow threads across the fork of a process that has some): the child
  # execs at once, and runs under the sanitizer itself where it is ours.
  export TSAN_OPTIONS="log_path=$reports/tsan:suppressions=$root/scripts/tsan.supp:print_suppressions=0:halt_on_error=0:second_deadlock_stack=1:history_size=4:die_after_fork=0"
else
  suppressions=$root/scripts/lsan.supp
  export ASAN_OPTIONS="log_path=$reports/asan:detect_leaks=1:check_initialization_order=1"
  # The program run by hand records each allocation's whole stack: Qt's
  # libraries keep no frame pointers, so the quick walk stops at their first
  # frame and a leak Qt makes would show no frame lsan.supp can name.
  $program && ASAN_OPTIONS+=":fast_unwind_on_malloc=0"
  export LSAN_OPTIONS="suppressions=$suppressions:print_suppressions=0"
  export UBSAN_OPTIONS="log_path=$reports/ubsan:print_stacktrace=1:halt_on_error=1"
fi

status=0
if $program; then
  (cd "$started_in" && "$root/$out/coinharbor" "$@") || status=$?
else
  export QT_QPA_PLATFORM=offscreen
  (cd "$out" && ctest --output-on-failure --parallel "${JOBS:-$(nproc)}" --timeout 900 "$@") || status=$?
fi
if compgen -G "$reports/*" >/dev/null; then
  echo "Sanitizer reports in $reports:" >&2
  for report in "$reports"/*; do
    echo "---- $report" >&2
    head -n 40 "$report" >&2
  done
  status=1
fi
exit "$status"
