#!/usr/bin/env bash
# The deep decoder copies what minimodem sends, at 45 and 50 baud, in both senses, exactly.
# minimodem sends in unshift-on-space style, so the decoder unshifts on space too; the text
# keeps away from the U.S. figures that differ (= + ' and the bell).
set -euo pipefail
command -v minimodem >/dev/null || exit 77
K=${KAVOLIN_BIN:?KAVOLIN_BIN is not set}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

text='CQ CQ DE F6ABC PSE K UR RST 599 NAME JEAN QTH PARIS 73 SK 14.080/7, (HI): R&R OK?'

check() {  # minimodem mode and tones, kavolin options
    minimodem --tx -q -R 22050 -f "$work/in.wav" $1 <<<"$text"
    got=$("$K" decode --decoder deep --unshift-on-space $2 "$work/in.wav" | tr -d '\n')
    if [[ "$got" != "$text" ]]; then
        printf 'deep decoder on minimodem %s: got\n%s\ninstead of\n%s\n' "$1" "$got" "$text" >&2
        exit 1
    fi
}

check "-M 1275 -S 1445 rtty" "--mark 1275 --space 1445"
check "rtty" "--mark 1585 --space 1415"
check "-M 1275 -S 1700 --baudot --stopbits 1.5 50" "--speed 50 --mark 1275 --space 1700"
echo "the deep decoder copied minimodem exactly"
