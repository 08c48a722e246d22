#!/usr/bin/env bash
# Builds a libFuzzer target of fuzz/ with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it for SECONDS:
#
#   scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]
#   FUZZ_JOBS=3 scripts/fuzz.sh fuzz_datafile 3600    # three processes at once
#
# The corpus grows in build-fuzz/corpus/TARGET (kept between runs), seeded
# from fuzz/seeds/TARGET; a finding is written to build-fuzz/findings/TARGET
# and ends the run with a failure.
set -euo pipefail
source "$(dirname "$0")/common.sh"
if [ $# -lt 2 ]; then
  echo "usage: $0 TARGET SECONDS [libFuzzer options...]" >&2
  exit 2
fi
target=$1
seconds=$2
shift 2
if [ ! -f "fuzz/$target.cpp" ]; then
  echo "No fuzz target fuzz/$target.cpp; there are:" $(cd fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//') >&2
  exit 2
fi
install_missing "${fuzz_packages[@]}"

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
      -DCMAKE_CXX_COMPILER=clang++ -DCOINHARBOR_FUZZ=ON -DBUILD_TESTING=OFF "${launcher[@]}" >/dev/null
cmake --build build-fuzz --target "$target" --parallel "${JOBS:-$(nproc)}"

corpus=$root/build-fuzz/corpus/$target
findings=$root/build-fuzz/findings/$target
logs=$root/build-fuzz/logs/$target
mkdir -p "$corpus" "$findings" "$logs"
seeds=()
[ -d "fuzz/seeds/$target" ] && seeds=("$root/fuzz/seeds/$target")

# FUZZ_JOBS processes share the corpus, each for SECONDS; their output goes
# to build-fuzz/logs/TARGET/fuzz-N.log.
jobs=${FUZZ_JOBS:-1}
parallel=()
[ "$jobs" -gt 1 ] && parallel=(-jobs="$jobs" -workers="$jobs")
export QT_QPA_PLATFORM=offscreen
# A small quarantine: on a machine where fresh pages are dear, the default
# one makes every run several times slower.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:quarantine_size_mb=4:malloc_context_size=0:max_malloc_fill_size=0}
cd "$logs"
"$root/build-fuzz/fuzz/$target" "${parallel[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=8192 -artifact_prefix="$findings/" -print_final_stats=1 "$@" "$corpus" "${seeds[@]}"
if [ "$jobs" -gt 1 ]; then
  # Each process's executions and findings.
  grep -h -E "^stat::number_of_executed_units|^SUMMARY|^==[0-9]+== ERROR" fuzz-*.log || true
  ! grep -q -E "^SUMMARY|^==[0-9]+== ERROR" fuzz-*.log
fi
