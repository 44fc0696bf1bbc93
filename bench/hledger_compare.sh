#!/bin/sh
# The generated year as a plain-text journal, and the time hledger takes (whole process) for the
# balance of every account over March to September, beside the balance table's own figure from
# bench_books. Skipped when hledger is not installed; nothing here installs it.
#
#   bench/hledger_compare.sh [year file] [bench_books binary]
#
# The year file defaults to the 10^6-line file of bench/ledger_generator in the temporary folder.
set -eu

if ! command -v hledger >/dev/null 2>&1; then
    echo "hledger not found: comparison skipped"
    exit 0
fi
command -v sqlite3 >/dev/null 2>&1 || { echo "sqlite3 not found: comparison skipped"; exit 0; }

tmp=${TMPDIR:-/tmp}
year_file=${1:-$tmp/drov-bench-ledger-v2-1000000/2006.yqd}
bench_books=${2:-build/bench/bench_books}
journal=$tmp/drov-bench-ledger.journal

if [ ! -f "$year_file" ]; then
    echo "no year file at $year_file: run $bench_books once first"
    exit 1
fi

# One transaction per voucher (date and number), a posting per line; reviewed lines only, as the
# balance table reads them. Amounts carry their sign: debit positive.
sqlite3 -separator '|' "$year_file" \
    "Select T,CER,KNO,F*MY From P0 Where CER<>'' And MK='4' Order By T,CER,RN" |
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
start=$(date +%s.%N)
hledger -f "$journal" balance -b 2006-03-01 -e 2006-10-01 >/dev/null
end=$(date +%s.%N)
echo "hledger balance, March to September: $(echo "$end - $start" | bc) s"
if [ -x "$bench_books" ]; then
    "$bench_books" --benchmark_filter='BM_LoadBalances/1000000' --benchmark_repetitions=3 \
        --benchmark_report_aggregates_only=true
fi
