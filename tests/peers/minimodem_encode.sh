#!/usr/bin/env bash
# minimodem decodes what `kavolin encode` records, in both senses.
# minimodem's decoder returns to letters after every space, which KAVOLIN's transmitter does
# not assume unless asked (--tx-unshift-on-space): the first text therefore never has figures
# right after a space that follows figures; the second, sent with the option, does. minimodem
# also reads the U.S. figures, so the signs that differ (= + ' and the bell) are left out.
set -euo pipefail
command -v minimodem >/dev/null || exit 77
K=${KAVOLIN_BIN:?KAVOLIN_BIN is not set}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

text=$'CQ CQ DE F6ABC F6ABC PSE K\nUR RST 599 NAME JEAN QTH PARIS\nQSL TU 73 SK\nFREQ 14.080-14.090/7, PWR $5 ANT #2/DIPOLE (HI): R&R OK?'
expected=${text}

check() {  # encode options, minimodem mark, minimodem space
    "$K" encode $1 -o "$work/out.wav" "$expected"
    got=$(minimodem --rx -q -f "$work/out.wav" -M "$2" -S "$3" rtty | tr -d '\r')
    if [[ "$got" != "$expected" ]]; then
        printf 'encode %s: minimodem decoded\n%s\ninstead of\n%s\n' "$1" "$got" "$expected" >&2
        exit 1
    fi
}

check "" 1275 1445
check "--reverse" 1445 1275
check "--mark 2125 --space 2295" 2125 2295
expected=$'UR RST 599 599 NR 1 2 3
QSL 73 73 DE F6ABC 14.085 7/8'
check "--tx-unshift-on-space" 1275 1445
echo "minimodem decoded all four recordings"
