#!/usr/bin/env bash
# Takes the figures of bench/README.md on this machine: the median of several
# runs of each, with the 20-year file of 5,000 entries a year, 30 accounts and
# 80 categories. Usage (from a Release build folder):
#   ../bench/tool/figures.sh [build folder] [runs]
# The generated files are kept in $COINHARBOR_BENCH_DIR (default: <build>/bench-files);
# empty that folder after a change to the data-file writer.
set -euo pipefail
build="$(cd "${1:-.}" && pwd)"
runs="${2:-5}"
export QT_QPA_PLATFORM=offscreen
export COINHARBOR_BENCH_DIR="${COINHARBOR_BENCH_DIR:-$build/bench-files}"
tool="$build/bench/tool/coinharbor-bench"
mkdir -p "$COINHARBOR_BENCH_DIR"

median() { sort -g | awk '{a[NR]=$1} END {if (NR == 0) print "n/a"; else if (NR % 2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }
bench_median() {   # program filter -> "median ms" of the real time
    "$build/bench/$1" --benchmark_filter="$2" --benchmark_repetitions="$runs" \
        --benchmark_report_aggregates_only=true 2>/dev/null |
        awk '/_median/ {print $2, $3; exit}'
}

echo "Machine: $(nproc) CPUs, $(awk '/model name/ {$1=$2=$3=""; print; exit}' /proc/cpuinfo), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Making the files (once) ..."
"$build/bench/bench_open" --benchmark_filter='BM_ParseAndCheck' --benchmark_min_time=0.001 >/dev/null 2>&1

echo
echo "Warm figures (median of $runs runs inside one process):"
printf '  %-52s %s\n' "Opening, final year shown in the register (all):" "$(bench_median bench_open 'BM_OpenInWindow/20')"
printf '  %-52s %s\n' "Redisplay after one saved entry (all accounts):" "$(bench_median bench_redisplay 'BM_RedisplayInWindow')"
printf '  %-52s %s\n' "File Save of the 20-year file:" "$(bench_median bench_save 'BM_FileSaveInWindow/20')"
printf '  %-52s %s\n' "Month summary shown (5,000-entry year):" "$(bench_median bench_summary 'BM_MonthSummaryInWindow')"
printf '  %-52s %s\n' "Category summary shown (5,000-entry year):" "$(bench_median bench_summary 'BM_CategorySummaryInWindow')"
printf '  %-52s %s\n' "Legacy 4.4 year read (5,000 entries):" "$(bench_median bench_legacy 'BM_ReadYear44$')"
printf '  %-52s %s\n' "Consistency scan of the 20-year file:" "$(bench_median bench_consistency 'BM_ConsistencyScan')"
printf '  %-52s %s\n' "Consistency check in its window, start to end:" "$(bench_median bench_consistency 'BM_ConsistencyCheckInWindow/0')"

echo
echo "Fresh process (what the user waits for when the program starts with the file):"
for i in $(seq "$runs"); do
    /usr/bin/time -f '%e %M' -o "$COINHARBOR_BENCH_DIR/time.txt" \
        "$build/bench/bench_open" --benchmark_filter='BM_OpenInWindow/20' --benchmark_min_time=0.001 2>/dev/null |
        awk '/^BM_OpenInWindow/ {print $2}' >>"$COINHARBOR_BENCH_DIR/fresh.txt"
    awk '{print $2}' "$COINHARBOR_BENCH_DIR/time.txt" >>"$COINHARBOR_BENCH_DIR/rss.txt"
done
printf '  %-52s %s ms\n' "Opening in a new process:" "$(median <"$COINHARBOR_BENCH_DIR/fresh.txt")"
printf '  %-52s %s MB\n' "Peak memory with the 20-year file open (max RSS):" \
    "$(median <"$COINHARBOR_BENCH_DIR/rss.txt" | awk '{printf "%.0f", $1/1024}')"
rm -f "$COINHARBOR_BENCH_DIR/fresh.txt" "$COINHARBOR_BENCH_DIR/rss.txt" "$COINHARBOR_BENCH_DIR/time.txt"

echo
echo "coinharbor-bench open, every year in turn (fresh process each run):"
printf '  %6s %9s %12s %14s\n' years entries "median ms" "us per entry"
for y in 1 2 5 10 20; do
    f="$COINHARBOR_BENCH_DIR/bench-${y}y-5000e-30a-80c-s1.xml"
    ms=$(for i in $(seq "$runs"); do "$tool" open "$f" | tail -1 | awk '{print $3}'; done | median)
    printf '  %6s %9s %12s %14s\n' "$y" $((y * 5000)) "$ms" "$(awk -v ms="$ms" -v n=$((y * 5000)) 'BEGIN {printf "%.1f", ms * 1000 / n}')"
done

echo
echo "The register's interactions, one year of N entries, two accounts (bench_edits, a process each):"
for n in 1000 10000 50000 450000; do
    [ -f "$COINHARBOR_BENCH_DIR/edits-1y-${n}e-2a-80c-s1.xml" ] ||
        "$tool" generate "$COINHARBOR_BENCH_DIR/edits-1y-${n}e-2a-80c-s1.xml" --years 1 --entries "$n" \
            --accounts 2 --categories 80 --seed 1 >/dev/null
    [ -f "$COINHARBOR_BENCH_DIR/edits-2y-$((n / 2))e-2a-80c-s1.xml" ] ||
        "$tool" generate "$COINHARBOR_BENCH_DIR/edits-2y-$((n / 2))e-2a-80c-s1.xml" --years 2 --entries $((n / 2)) \
            --accounts 2 --categories 80 --seed 1 >/dev/null
done
printf '  %-24s %10s %10s %10s %10s\n' "" 1000 10000 50000 450000
for b in BM_DeleteInWindow BM_SaveNewInWindow BM_SaveEditInWindow BM_PopupToOneAccount BM_PopupToAllAccounts \
    BM_CategoryMonthView BM_SelectYear; do
    row=$(for n in 1000 10000 50000 450000; do
        "$build/bench/bench_edits" --benchmark_filter="^$b/$n/" 2>/dev/null | awk '/^BM_/ {print $2; exit}'
    done | tr '\n' ' ')
    printf '  %-24s %10s %10s %10s %10s ms\n' "$b" $row
done
peak=$("$build/bench/bench_edits" --benchmark_filter='^BM_DeleteInWindow/450000/' 2>/dev/null |
    sed -n 's/.*peak_rss_MB=\([0-9.]*\).*/\1/p')
printf '  %-52s %s MB\n' "Peak memory of the window, 450,000 entries:" "$peak"
