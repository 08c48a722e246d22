#!/usr/bin/env bash
# The figures of the exchange files (bench/README.md, "Export and import"): a
# one-year file of 100,000 entries exported and imported by coinharbor-bench
# (a new process each run, median of several), the in-process figures of
# bench_textio, and `ledger convert` of the same transactions as CSV beside
# them. Installs the Debian package `ledger` when it is missing (this script
# is the only place that needs it). Usage:
#   bench/tool/exchange_figures.sh [build folder] [runs]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
runs="${2:-5}"
export QT_QPA_PLATFORM=offscreen
tool="$build/bench/tool/coinharbor-bench"

if ! command -v ledger >/dev/null; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq ledger >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
median() { sort -g | awk '{a[NR]=$1} END {if (NR % 2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }
now_ms() { date +%s%N | awk '{printf "%.1f", $1 / 1e6}'; }
wall_ms() {   # command... -> wall time of one run in ms
    local t0 t1
    t0=$(now_ms)
    "$@" >/dev/null 2>&1
    t1=$(now_ms)
    awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.1f\n", b - a}'
}

echo "Machine: $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg)"
"$tool" generate "$work/year.xml" --years 1 --entries 100000 --seed 1 >/dev/null
mkdir -p "$work/x"
"$tool" export "$work/year.xml" 2006 "$work/x"

# The same transactions for ledger: date, payee and amount, one line each.
awk -F'\t' 'NR > 1 { gsub(/[,"]/, " ", $5); printf "%04d/%02d/%02d,%s,%s\n", $3, $2, $1, $5, $6 }' \
    "$work/x/Coinharbor Transactions" >"$work/body.csv"
{ echo "date,payee,amount"; cat "$work/body.csv"; } >"$work/tx.csv"
: >"$work/empty.ledger"
ledger_cmd=(ledger -f "$work/empty.ledger" convert "$work/tx.csv" --input-date-format "%Y/%m/%d"
            --account Assets:Bank)
"${ledger_cmd[@]}" >"$work/converted.ledger"
echo "ledger convert wrote $(grep -c '^[0-9]' "$work/converted.ledger") entries"

export_ms=$(for i in $(seq "$runs"); do wall_ms "$tool" export "$work/year.xml" 2006 "$work/x"; done | median)
import_ms=$(for i in $(seq "$runs"); do wall_ms "$tool" import "$work/x" "$work/out.xml"; done | median)
ledger_ms=$(for i in $(seq "$runs"); do wall_ms "${ledger_cmd[@]}"; done | median)
inner_export=$(for i in $(seq "$runs"); do "$tool" export "$work/year.xml" 2006 "$work/x" 2>&1 | awk '{print $3}'; done | median)
inner_import=$(for i in $(seq "$runs"); do "$tool" import "$work/x" "$work/out.xml" 2>&1 >/dev/null | awk '{print $3}'; done | median)

printf '  %-58s %10s ms\n' "coinharbor-bench export, new process (3 files):" "$export_ms"
printf '  %-58s %10s ms\n' "  of which the three files made and written:" "$inner_export"
printf '  %-58s %10s ms\n' "coinharbor-bench import, new process (3 files + save):" "$import_ms"
printf '  %-58s %10s ms\n' "  of which the three files read and imported:" "$inner_import"
printf '  %-58s %10s ms\n' "ledger convert of the same transactions (CSV):" "$ledger_ms"
printf '  %-58s %10s\n' "import / ledger convert (new processes):" \
    "$(awk -v a="$import_ms" -v b="$ledger_ms" 'BEGIN {printf "%.2fx", a / b}')"
"$build/bench/bench_textio" --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true 2>/dev/null |
    awk '/_median/ {printf "  %-58s %10s ms\n", $1 ":", $2}'
