#!/usr/bin/env bash
# Prints every report on real print queues and checks what arrives. Not part
# of CI: it installs CUPS and cups-pdf, starts a print service of its own
# (its own folder and socket, so no other program on the machine sees its
# queues), and sets up cups-pdf queues: "CH-A4" and "CH-Letter" (each
# with that paper), "CH-Gone" (removed while its print dialog is open).
# The program's printing test (tests/e2e, PrintOnRealQueues) then prints
# through Qt's own print dialog, answered by the test, and this script
# looks at what the print service and cups-pdf made of each job:
#   - pages 2-3 of the Transaction report arrive as two pages;
#   - the job for the removed queue says "The report was not printed.";
#   - the print service lists every job under its report's name;
#   - the page set-up's paper (A4 landscape, Letter) is the paper printed on.
# The PDFs cups-pdf wrote are left in $COINHARBOR_CUPS_DIR/out, one PNG of
# each page beside them (pdftoppm), to be looked at.
#
#   ./scripts/print_on_cups.sh
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
source scripts/common.sh

install_missing
install_missing cups-daemon cups-client cups-bsd cups-pdf cups-filters poppler-utils
build coinharbor test_e2e

work=${COINHARBOR_CUPS_DIR:-/tmp/coinharbor-cups}
rm -rf "$work"
mkdir -p "$work"/{conf,spool,tmp,cache,state,log,out}
chmod 1777 "$work/tmp" "$work/out"
socket="$work/cups.sock"

cat > "$work/conf/cups-files.conf" <<CONF
ServerRoot $work/conf
RequestRoot $work/spool
TempDir $work/tmp
CacheDir $work/cache
StateDir $work/state
AccessLog $work/log/access_log
ErrorLog $work/log/error_log
PageLog $work/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
User lp
Group lp
SystemGroup root
CONF
cat > "$work/conf/cupsd.conf" <<CONF
Listen $socket
LogLevel info
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
CONF
mkdir -p "$work/conf/ppd"

# cups-pdf writes where its own configuration says: a configuration of
# this run's, chosen by the queue's address (cups-pdf:/coinharbor).
cups_pdf_conf=/etc/cups/cups-pdf-coinharbor.conf
cat > "$cups_pdf_conf" <<CONF
Out $work/out
AnonDirName $work/out
Label 2
TitlePref 1
CONF

/usr/sbin/cupsd -f -c "$work/conf/cupsd.conf" -s "$work/conf/cups-files.conf" &
cupsd_pid=$!
cleanup() {
  kill "$cupsd_pid" 2>/dev/null || true
  rm -f "$cups_pdf_conf"
}
trap cleanup EXIT
for _ in $(seq 50); do [ -S "$socket" ] && break; sleep 0.2; done
export CUPS_SERVER="$socket"

ppd=$(ls /usr/share/ppd/cups-pdf/*.ppd | head -1)
for q in CH-A4:A4 CH-Letter:Letter CH-Gone:A4; do
  name=${q%%:*}; paper=${q##*:}
  lpadmin -p "$name" -E -v cups-pdf:/coinharbor -P "$ppd" -o "PageSize=$paper"
done
lpadmin -d CH-A4
lpstat -p -d

cd build
status=0
COINHARBOR_PRINT_QUEUES="CH-A4 CH-Letter CH-Gone" COINHARBOR_CUPS_OUT="$work/out" QT_QPA_PLATFORM=offscreen \
  ./tests/test_e2e --gtest_filter='PrintOnRealQueues.*' || status=1
cd ..

sleep 3
echo "--- the print service's jobs, by name (its page log)"
cut -d' ' -f1,3,8- "$work/log/page_log" | sed 's/ - - *$//' | sort -u -k2,2n | tee "$work/jobs.txt"
echo "--- what cups-pdf wrote"
for pdf in "$work"/out/*.pdf; do
  [ -e "$pdf" ] || continue
  pages=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
  size=$(pdfinfo "$pdf" | awk -F': *' '/^Page size:/ {print $2}')
  echo "$(basename "$pdf"): $pages pages, $size"
  pdftoppm -r 40 -png "$pdf" "${pdf%.pdf}" 2>/dev/null
done
for report in "Month Summary" "Category Summary" "Transaction Report" "Selected Transaction Report" \
              "Account Report" "Automatic Transactions Report" "Consistency Check Report"; do
  grep -q "Coinharbor Data - $report" "$work/jobs.txt" || { echo "no job named after the $report"; status=1; }
done
if grep -q "Unknown" "$work/jobs.txt"; then echo "a job without a name"; status=1; fi
[ $status = 0 ] && echo "every report arrived as asked"
exit $status
