#!/usr/bin/env bash
# A year's books through LibreOffice Calc and back, as a user who tidies them
# in a spreadsheet does: a generated 3,000-entry year, some of its texts made
# awkward (quotes, commas, texts that begin as formulas or signed numbers, an
# account number with leading zeros, and every text of
# tests/textio/fixtures/values-as-text.txt, which a spreadsheet reads as a
# formula, number, date, time, percentage, currency or truth value), exported
# by the program's own writer, opened by Calc's text import twice (with its
# defaults, and with "Trim spaces" and "Detect special numbers" ticked; both
# with formulas evaluated), saved as CSV (comma) and as TAB text, and
# imported into an empty document. Not part of CI.
#
#   ./scripts/spreadsheet_round_trip.sh [OUTPUT_FOLDER]
#
# It checks, and says in OUTPUT_FOLDER/report.txt (default
# build/spreadsheet-trial):
#  - no cell of any opened export holds a formula (the sheets saved as flat
#    OpenDocument, read for formula cells) and no text was evaluated (the
#    import finds every text as it was);
#  - each import reports only the three heading lines (four errors);
#  - each text of the fixture comes back as written;
#  - the year imported from each saved file exports the same three files,
#    byte for byte, as the year it came from: no text, amount, date or
#    category changed.
# Ends with 0 when every check holds, 1 otherwise. The program's tool comes
# from ./build (built first when missing; BUILD_DIR names another build).
source "$(dirname "$0")/common.sh"   # leaves us in the repository's root

packages+=(libreoffice-calc-nogui python3)
install_missing
trial_folders coinharbor-bench bench/tool/coinharbor-bench spreadsheet-trial "${1:-}"
tool=$trial_program
out=$trial_out

work=$(mktemp -d /tmp/coinharbor-spreadsheet.XXXXXX)
trap 'rm -rf "$work"' EXIT
export LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8
# Calc keeps its profile here, never in the user's home.
export HOME=$work/home
mkdir -p "$HOME"

names=("Coinharbor Accounts" "Coinharbor Categories" "Coinharbor Transactions")
# Calc's text filter: separator (9 TAB, 44 comma), text delimiter 34 ("),
# UTF-8 (76), from line 1, no column types, en-US (1033), quoted fields not
# forced to text, special numbers detected or not (token 8), spaces trimmed
# or not (token 11), and the last token: formulas evaluated.
declare -A open_tab=(
  [defaults]='CSV:9,34,76,1,,1033,false,false,false,false,false,-1,true'
  [trimmed-special]='CSV:9,34,76,1,,1033,false,true,false,false,true,-1,true'
)
save_as() {   # save_as SEPARATOR: Calc's CSV export, cell content as shown
  echo "csv:Text - txt - csv (StarCalc):$1,34,76,1,,1033,false,true,true,false,false,-1"
}

# ---- The year --------------------------------------------------------------
book=$work/book.xml
"$tool" generate "$book" --years 1 --entries 3000 --seed 111 --first-year 2026 --start-month 1 >/dev/null
# Texts a spreadsheet reads otherwise, in place of some payees, categories and
# an account (the data file's own escaping for quotes and ampersands).
sed -i -e 's/Thai Orchid/=1+1/g' \
       -e 's/Burger Shack/@SUM(A1)/g' \
       -e 's/Sushi Train/-Refund/g' \
       -e 's/Pizza Hut/+5/g' \
       -e 's/Bowling/=HYPERLINK(\&quot;http:\/\/example.com\&quot;,\&quot;click\&quot;)/g' \
       -e 's/Corner Dairy/00123/g' \
       -e 's/Visa Card/Visa, \&quot;Gold\&quot; card/g' \
       -e 's/Cinema/\&quot;quoted whole\&quot;/g' \
       -e 's/Netflix/Rent, flat \&amp; \&quot;power\&quot;/g' \
       -e "s/Concert tickets/'=2+3/g" \
       -e 's/"Eating Out"/"=SUM(1,2)"/g' \
       -e 's/"Takeaways"/"Take, away"/g' \
       "$book"
# Each text of the fixture as an entry's description, the first ones as
# account numbers and descriptions and as category names too.
python3 - "$book" tests/textio/fixtures/values-as-text.txt <<'PY'
import re, sys
from xml.sax.saxutils import escape
book, fixture = sys.argv[1], sys.argv[2]
texts = [l for l in open(fixture, encoding='utf-8').read().split('\n') if l and not l.startswith('#')]
xml = open(book, encoding='utf-8').read()
def replacing(element, attribute, values):
    found = iter(values)
    def one(m):
        v = next(found, None)
        return m.group(0) if v is None else re.sub(' %s="[^"]*"' % attribute, lambda _: ' %s="%s"' % (attribute, escape(v, {'"': '&quot;'})), m.group(0), count=1)
    return re.sub('<%s [^>]*>' % element, one, xml)
xml = replacing('Transaction', 'Desc', texts * 3)
xml = replacing('Account', 'Numb', texts[:25])
xml = replacing('Account', 'Desc', texts[25:50])
xml = replacing('Category', 'Desc', texts[50:])
open(book, 'w', encoding='utf-8').write(xml)
PY
"$tool" open "$book" >/dev/null || { echo "the edited year does not open"; exit 1; }

mkdir -p "$work/export"
"$tool" export "$book" 2026 "$work/export" 2>/dev/null
cp -r "$work/export" "$out/export"

failed=0
report=$out/report.txt
: >"$report"
say() { echo "$*" | tee -a "$report"; }

for opening in defaults trimmed-special; do
  infilter=${open_tab[$opening]}

  # ---- Opened with formulas evaluated: no formula -----------------------------
  fods=$work/fods-$opening
  mkdir -p "$fods"
  for n in "${names[@]}"; do
    cp "$work/export/$n" "$fods/$n.tsv"
    soffice --headless --infilter="$infilter" --convert-to fods --outdir "$fods" "$fods/$n.tsv" \
      >/dev/null 2>&1
    formulas=$(grep -o 'table:formula="[^"]*"' "$fods/$n.fods" | sort | uniq -c || true)
    if [ -n "$formulas" ]; then
      say "FAIL: $n opened ($opening) holds formulas: $formulas"
      failed=1
    else
      say "ok: $n opened ($opening) with formulas evaluated holds no formula"
    fi
  done
  mkdir -p "$out/opened-$opening"
  cp "$fods/"*.fods "$out/opened-$opening/"

  # ---- Saved as CSV and as TAB text, imported ---------------------------------
  for kind in csv tab; do
    sep=44; [ $kind = tab ] && sep=9
    dir=$work/$opening-$kind
    mkdir -p "$dir" "$dir-saved"
    for n in "${names[@]}"; do
      cp "$work/export/$n" "$dir-saved/$n.tsv"
      soffice --headless --infilter="$infilter" --convert-to "$(save_as $sep)" \
        --outdir "$dir-saved" "$dir-saved/$n.tsv" >/dev/null 2>&1
      saved=$(ls "$dir-saved/$n"*.csv | head -n1)
      cp "$saved" "$dir/$n"
    done
    cp -r "$dir" "$out/saved-$opening-$kind"
    errors=$("$tool" import "$dir" "$dir.xml" 2>/dev/null | tee "$out/import-$opening-$kind.txt" | wc -l)
    if [ "$errors" -ne 4 ]; then
      say "FAIL: the import of the $opening $kind files reported $errors errors, not the 4 of the heading lines:"
      grep -v -e '^Error: Invalid year	Year' -e '^Error: Invalid account number	Description' \
           -e '^Error: Invalid category type	Description' -e '^Error: Invalid day	Day' \
           "$out/import-$opening-$kind.txt" | head -n 10 | tee -a "$report"
      failed=1
    else
      say "ok: the import of the $opening $kind files reported the 4 errors of the heading lines only"
    fi
    mkdir -p "$dir-again"
    "$tool" export "$dir.xml" 2026 "$dir-again" 2>/dev/null
    for n in "${names[@]}"; do
      if cmp -s "$work/export/$n" "$dir-again/$n"; then
        say "ok: $n through $opening $kind: exported again byte for byte as before ($(wc -l <"$work/export/$n") lines)"
      else
        say "FAIL: $n through $opening $kind changed:"
        diff "$work/export/$n" "$dir-again/$n" | head -n 10 | tee -a "$report"
        failed=1
      fi
    done
  done
done

# What the spreadsheet shows of the awkward texts, for the eye.
grep -h -e '=1+1' -e 'SUM' -e 'Refund' -e "+5" -e 'HYPERLINK' -e 'quoted whole' -e '00' \
  "$work/trimmed-special-csv/Coinharbor Transactions" | sort -u | head -n 12 >"$out/awkward-lines-as-saved.txt" || true
[ $failed -eq 0 ] && say "All checks hold." || say "Some checks failed."
exit $failed
