#!/usr/bin/env bash
# The register under a screen reader against Qt's own table under the same keys: a year of 60
# entries, the keys on the first row, Down 40 times at eight a second, under Orca (the hear
# tool). Prints, for each, the events Orca took per Down, the seconds it spent on them and the
# seconds from the last Down until it spoke the row the run ends on (orca_figures.py).
#
#   bench/screenreader/register_keys.sh BUILD_DIR HEAR_TOOL
set -euo pipefail
build=$(readlink -f "${1:?usage: register_keys.sh BUILD_DIR HEAR_TOOL}")
hear=$(readlink -f "${2:?usage: register_keys.sh BUILD_DIR HEAR_TOOL}")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The year as a data file, and the rows the register shows as Qt's table's file.
python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
cats = [("Groceries", "True"), ("Salary", "False"), ("Rent", "True"), ("Fuel", "True")]
xml = ['<?xml version="1.0" encoding="UTF-8"?>',
       '<Coinharbor><Global Minor="0" Major="5" First="2006" Final="2006" Start="7"/>',
       '<Year Date="2006" Accounts="1" Categories="4" Automatics="0" Fastcodes="0" Transactions="60">',
       '<Accounts><Account Desc="Checking" Numb="12-345" Init="5000.00" Final="0.00" Bank="1"/>', '</Accounts>',
       '<Categories>']
xml += [f'<Category Desc="{n}" Numb="1" Amnt="-1.00" ToAcnt="0" CatNum="{i + 1}" Exp="{e}" Trans="False"/>'
        for i, (n, e) in enumerate(cats)]
xml += ['</Categories>', '<Automatics></Automatics>', '<Fastcodes></Fastcodes>', '<Transactions>']
tsv = ["\t".join(["OK", "Date", "Description", "Category", "Type", "Amount", "Balance"])]
balance = 500000
for i in range(60):
    month = (7 + i // 10 - 1) % 12 + 1
    day = 1 + (i % 10) * 3
    name, expense = cats[i % 4]
    cents = (10 + i * 3) * 100 + (i * 7) % 100
    balance += -cents if expense == "True" else cents
    xml.append(f'<Transaction Desc="Entry {i + 1:02d}" Acnt="1" ToAcnt="0" Amnt="{cents // 100}.{cents % 100:02d}" '
               f'Day="{day}" Mnth="{month}" Kind="{i % 4}" Exp="{expense}" Trans="False" Tick="False" Omit="False"/>')
    tsv.append("\t".join([" ", f"{month}/{day:02d}/{6 if month >= 7 else 7:02d}", f"Entry {i + 1:02d}", name,
                          "Exp" if expense == "True" else "Inc", f"${cents // 100}.{cents % 100:02d}",
                          f"${balance // 100}.{balance % 100:02d}"]))
xml += ['</Transactions>', '</Year>', '</Coinharbor>']
open(f"{work}/Book.xml", "w").write("\n".join(xml) + "\n")
open(f"{work}/Book.tsv", "w").write("\n".join(tsv) + "\n")
PY
# The work folder hear keeps, from its last line.
kept() { sed -n 's/^hear: work folder //p' | tail -n 1; }
# The register: Shift+Tab four times reaches it from the window's first control (the Final
# balance, the New and Print buttons, then the list: the Tab order follows the screen); its first
# Down chooses the first row, Qt's table starts on it and its first Down goes to the second.
ours=$(HEAR_KEEP=1 "$hear" "$build/coinharbor" "$work/Book.xml" shift+Tab*4 wait:3 Down wait:5 Down*40 wait:40 | kept)
theirs=$(HEAR_KEEP=1 "$hear" "$build/bench/screenreader/qt-table" "$work/Book.tsv" Down wait:5 Down*40 wait:40 | kept)
echo "== the register (load average $(cut -d' ' -f1-3 /proc/loadavg))"
python3 "$here/orca_figures.py" "$ours/logs/orca.debug" Down 40 "Entry 41"
echo "== Qt's own QTableView"
python3 "$here/orca_figures.py" "$theirs/logs/orca.debug" Down 40 "Entry 42"
rm -rf "$ours" "$theirs"
