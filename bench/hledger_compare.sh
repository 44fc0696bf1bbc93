#!/bin/sh
# The generated year as a plain-text journal, and the time hledger takes for the balance of every
# account over March to September, beside the balance table's: both as whole processes, from their
# start to the answer (hledger reading its journal; bench_first_book logging on to the year file as
# the program does and reading 106's figures once). Skipped when hledger is not installed; nothing here
# installs it.
#
#   bench/hledger_compare.sh [year file] [bench_first_book binary]
#
# The year file defaults to the 10^6-line file of bench/ledger_generator in the temporary folder.
set -eu

if ! command -v hledger >/dev/null 2>&1; then
    echo "hledger not found: comparison skipped"
    exit 0
fi
command -v sqlite3 >/dev/null 2>&1 || { echo "sqlite3 not found: comparison skipped"; exit 0; }

tmp=${TMPDIR:-/tmp}
year_file=${1:-$tmp/drov-bench-ledger-v3-1000000/2006.yqd}
first_book=${2:-build/bench/bench_first_book}
journal=$tmp/drov-bench-ledger.journal

if [ ! -f "$year_file" ]; then
    echo "no year file at $year_file: run build/bench/bench_books once first"
    exit 1
fi

# One transaction per voucher (date and number), a posting per line; reviewed lines only, as the
# balance table reads them. Amounts carry their sign: debit positive. The sqlite3 shell lacks the
# program's GBK collation, which the text columns name: dates, voucher numbers, flags and codes are
# ASCII, so comparing and ordering them bytewise gives the same result.
sqlite3 -separator '|' "$year_file" \
    "Select T,CER,KNO,F*MY From P0 Where CER COLLATE BINARY<>'' And MK COLLATE BINARY='4'
     Order By T COLLATE BINARY,CER COLLATE BINARY,RN" |
    awk -F'|' '
        { key = $1 "|" $2 }
        key != last {
            if (last != "") print ""
            printf "%s-%s-%s %s\n", substr($1, 1, 4), substr($1, 5, 2), substr($1, 7, 2), $2
            last = key
        }
        { printf "    %s  %.2f\n", $3, $4 }
        END { print "" }' >"$journal"

echo "journal: $journal ($(wc -l <"$journal") lines)"

# hledger's balance of every account over March to September against the same lines summed in the
# year file (reviewed voucher lines of business months 03 to 09, as the balance table reads them).
expected=$tmp/drov-bench-ledger-expected.txt
sqlite3 -separator ' ' "$year_file" \
    "Select KNO COLLATE BINARY,printf('%.2f',Sum(F*MY)) From P0 Where CER COLLATE BINARY<>''
     And MK COLLATE BINARY='4' And TT COLLATE BINARY Between '03' And '09' Group By 1 Order By 1" >"$expected"
hledger -f "$journal" balance -b 2006-03-01 -e 2006-10-01 -O csv |
    awk -F'","' 'NR > 1 && $1 != "\"total" { gsub(/"/, "", $2); print substr($1, 2), $2 }' |
    sort | awk -v expected="$expected" '
        BEGIN { while ((getline line < expected) > 0) { split(line, f, " "); want[f[1]] = f[2] } }
        { got[$1] = $2 }
        END {
            n = 0; bad = 0
            for (a in want) { n++; d = want[a] - got[a]; if (!(a in got) || d > 0.005 || d < -0.005) bad++ }
            for (a in got) if (!(a in want) && got[a] + 0 != 0) bad++
            printf "balances compared with the year file: %d accounts, %d differ\n", n, bad
            exit bad != 0
        }'

# Both whole processes, three runs each, in turn. GNU time's %U and %S are the process's CPU times.
timed() {
    if [ -x /usr/bin/time ]; then
        /usr/bin/time -f "$1, run $run: %e s wall, %U s user, %S s system" "$@" >/dev/null
    else
        start=$(date +%s.%N)
        "$@" >/dev/null
        end=$(date +%s.%N)
        echo "$1, run $run: $(echo "$end - $start" | bc) s wall"
    fi
}
for run in 1 2 3; do
    timed hledger -f "$journal" balance -b 2006-03-01 -e 2006-10-01
    if [ -x "$first_book" ]; then
        timed "$first_book" "$year_file" program 1 3 9
    fi
done
