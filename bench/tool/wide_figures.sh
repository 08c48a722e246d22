#!/usr/bin/env bash
# The figures of a book grown wide rather than long (bench/README.md, "A book
# grown wide"): each axis doubled in turn, each printing or running the
# command it slows, each row the median of RUNS runs (default 3; they take
# seconds, not milliseconds), with the growth of each step against the one
# before. Usage:
#   bench/tool/wide_figures.sh [build folder] [axis...]
# Axes: descriptions names categories automatics years (default: all).
# ENTRIES sets the entries of the descriptions axis (default 1000); the
# generated files are kept in $COINHARBOR_BENCH_DIR (default:
# <build>/bench-wide), so a second build can be timed on the same files.
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
shift || true
axes=("$@")
[ ${#axes[@]} -gt 0 ] || axes=(descriptions names categories automatics years)
export QT_QPA_PLATFORM=offscreen
dir="${COINHARBOR_BENCH_DIR:-$build/bench-wide}"
tool="$build/bench/tool/coinharbor-bench"
entries="${ENTRIES:-1000}"
runs="${RUNS:-3}"
mkdir -p "$dir"

# make NAME ARGS...: the file NAME generated once with the options given.
make_file() {
    local name=$1
    shift
    [ -s "$dir/$name" ] || "$tool" generate "$dir/$name" "$@" >/dev/null
    echo "$dir/$name"
}
ms_of() { grep -o '[0-9.]* ms' | head -1 | awk '{print $1}'; }
# median CMD...: the median of the figures CMD prints in $runs runs.
median() {
    local i
    for ((i = 0; i < runs; i++)); do "$@"; echo; done | awk 'NF' | sort -g \
        | awk '{a[NR] = $1} END {if (NR % 2) print a[(NR + 1) / 2]; else printf "%.1f\n", (a[NR / 2] + a[NR / 2 + 1]) / 2}'
}
previous=""
row() {   # axis value command ms
    local growth="-"
    [ -n "$previous" ] && growth=$(awk -v a="$4" -v b="$previous" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}')
    printf '%-14s %8s  %-34s %10s  %s\n' "$1" "$2" "$3" "$4" "$growth"
    previous=$4
}
report() {   # kind file year [choice]
    median report_once "$@"
}
report_once() {
    "$tool" report "$1" "$2" "$3" "$dir/out.pdf" ${4:+"$4"} 2>/dev/null | ms_of
}
submit_once() {   # automatics
    "$build/bench/bench_wide" --benchmark_filter="BM_SubmitDueAutomatics/$1/" \
        --benchmark_min_time=0.001 2>/dev/null | awk '/^BM_SubmitDueAutomatics/ {print $2; exit}'
}
years_once() {   # what file
    case $1 in
    consistency) "$tool" consistency "$2" 2>&1 >/dev/null | awk '/^Time taken/ {print $6 + 0; exit}' ;;
    open) "$tool" open "$2" | tail -1 | ms_of ;;
    roundtrip) "$tool" roundtrip "$2" "$dir/roundtrip.xml" | tail -1 | ms_of ;;
    esac
}

echo "Machine: $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg); the median of $runs runs a row"
printf '%-14s %8s  %-34s %10s  %s\n' axis value command ms growth
for axis in "${axes[@]}"; do
    case $axis in
    descriptions)
        previous=""
        for l in 500 1000 2000 4000 10000; do
            f=$(make_file "desc-$entries-$l.xml" --years 1 --entries "$entries" --accounts 3 --categories 12 \
                --description-length "$l")
            row "description" "$l" "transactions report, $entries entries" "$(report transactions "$f" 2006)"
        done
        ;;
    names)
        for kind in month transactions account; do
            previous=""
            for n in 20 255; do
                f=$(make_file "names-$n.xml" --years 1 --entries 2000 --accounts 30 --categories 80 --name-length "$n")
                row "name length" "$n" "$kind report" "$(report "$kind" "$f" 2006)"
            done
        done
        ;;
    categories)
        previous=""
        for c in 1000 2500 5000 10000; do
            f=$(make_file "cats-$c.xml" --years 1 --entries 5000 --categories "$c")
            row "categories" "$c" "month report" "$(report month "$f" 2006)"
        done
        ;;
    automatics)
        previous=""
        for a in 500 1000 2000; do
            row "automatics" "$a" "Submit of the ticked due list" "$(median submit_once "$a")"
        done
        ;;
    years)
        for what in consistency open roundtrip; do
            previous=""
            for y in 250 500 1000; do
                f=$(make_file "years-$y.xml" --years "$y" --entries 100 --accounts 10 --categories 20 --first-year 1900)
                row "years" "$y" "$what" "$(median years_once "$what" "$f")"
            done
        done
        ;;
    *) echo "unknown axis $axis" >&2; exit 2 ;;
    esac
done
rm -f "$dir/out.pdf" "$dir/roundtrip.xml"
