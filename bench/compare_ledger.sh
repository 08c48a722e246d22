#!/usr/bin/env bash
# Opening the 20-year, 100,000-entry data file against ledger(1) on the same
# transactions, side by side in one run:
#
#   bench/compare_ledger.sh [RUNS]        # median of RUNS runs each (5)
#
# `coinharbor-bench open` reads every year and computes every balance, once
# for the file as the program writes it and once for the same XML laid out
# by `xmllint --format`; `ledger -f JOURNAL bal` sums the same transactions
# from a journal that `coinharbor-bench journal` writes from the data file.
# Prints each median wall time and peak memory and the ratios to ledger's.
# The files are kept in $COINHARBOR_BENCH_DIR (default /tmp/coinharbor-ledger);
# COINHARBOR_BENCH_TOOL names a coinharbor-bench to use instead of building one.
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"
install_missing "${bench_packages[@]}"
tool=${COINHARBOR_BENCH_TOOL:-}
if [ -z "$tool" ]; then
  build >/dev/null
  tool=$root/build/bench/tool/coinharbor-bench
fi

runs=${1:-5}
dir=${COINHARBOR_BENCH_DIR:-/tmp/coinharbor-ledger}
mkdir -p "$dir"
file=$dir/twenty-years.xml
export QT_QPA_PLATFORM=offscreen
if [ ! -s "$file" ]; then
  "$tool" generate "$file" --years 20 --entries 5000 --accounts 30 --categories 80 --seed 1 >/dev/null
fi
xmllint --format "$file" > "$dir/twenty-years-formatted.xml"
"$tool" journal "$file" "$dir/twenty-years.ledger" >/dev/null

# Both sum the same: the final balances of the last year, as the program
# computes them, are ledger's totals of the accounts.
final_year=$("$tool" open "$file" | awk -F'\t' 'NF == 3 { y = $1 } END { print y }')
ours=$("$tool" open "$file" | awk -F'\t' -v y="$final_year" '$1 == y { printf "%.2f\n", $3 }' | sort -g)
theirs=$(ledger -f "$dir/twenty-years.ledger" bal --flat --no-total '^Assets' | awk '{ printf "%.2f\n", $1 }' | sort -g)
if [ "$ours" != "$theirs" ]; then
  echo "The program and ledger disagree on the final balances" >&2
  exit 1
fi

# median wall seconds and median peak KB of RUNS runs of a command
measure() {
  local times=() mems=()
  for _ in $(seq "$runs"); do
    local out
    /usr/bin/time -o "$dir/time.txt" -f "%e %M" "$@" >/dev/null 2>/dev/null
    out=$(tail -1 "$dir/time.txt")
    times+=("${out% *}")
    mems+=("${out#* }")
  done
  local t m
  t=$(printf '%s\n' "${times[@]}" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
  m=$(printf '%s\n' "${mems[@]}" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
  echo "$t $m"
}

read -r lt lm < <(measure ledger -f "$dir/twenty-years.ledger" bal)
read -r ot om < <(measure "$tool" open "$file")
read -r ft fm < <(measure "$tool" open "$dir/twenty-years-formatted.xml")

printf '%-44s %10s %12s %10s %10s\n' "" "time (s)" "peak (MB)" "time/ledger" "peak/ledger"
printf '%-44s %10s %12.1f\n' "ledger -f JOURNAL bal" "$lt" "$(echo "$lm / 1024" | bc -l)"
for row in "own layout:$ot:$om" "xmllint --format:$ft:$fm"; do
  IFS=: read -r name t m <<< "$row"
  printf '%-44s %10s %12.1f %10.2f %10.2f\n' "coinharbor-bench open ($name)" "$t" "$(echo "$m / 1024" | bc -l)" \
         "$(echo "$t / $lt" | bc -l)" "$(echo "$m / $lm" | bc -l)"
done
