#!/usr/bin/env bash
# Builds the program, every test and the benchmarks with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-sanitize/ and runs the whole suite
# there. Every process the suite starts (the program itself, a test run as a
# child) writes what its sanitizer finds to build-sanitize/sanitizer/: the
# run fails when a test fails or when any report was written, even by a
# child whose end a test took calmly.
#
#   scripts/sanitize.sh                  # JOBS sets the compiler jobs and tests at once
#   scripts/sanitize.sh -R HandOver      # further arguments go to ctest
set -euo pipefail
source "$(dirname "$0")/common.sh"
install_missing

out=build-sanitize
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
      -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$out" --parallel "${JOBS:-$(nproc)}"

reports=$root/$out/sanitizer
rm -rf "$reports"
mkdir -p "$reports"
suppressions=$root/scripts/lsan.supp
export ASAN_OPTIONS="log_path=$reports/asan:detect_leaks=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$suppressions:print_suppressions=0"
export UBSAN_OPTIONS="log_path=$reports/ubsan:print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen

status=0
(cd "$out" && ctest --output-on-failure --parallel "${JOBS:-$(nproc)}" --timeout 900 "$@") || status=$?
if compgen -G "$reports/*" >/dev/null; then
  echo "Sanitizer reports in $reports:" >&2
  for report in "$reports"/*; do
    echo "---- $report" >&2
    head -n 40 "$report" >&2
  done
  status=1
fi
exit "$status"
