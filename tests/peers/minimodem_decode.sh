#!/usr/bin/env bash
# minimodem, an independent program, encodes; `kavolin decode` must read its recordings.
# Texts keep clear of minimodem's unshift-on-space habit (no letters right after
# "figures, space"), of the signs its U.S. figures row places differently, and of newlines
# (it sends a bare line feed, which shows nothing here).
set -uo pipefail
command -v minimodem >/dev/null || { echo "minimodem is not installed"; exit 77; }
bin=${KAVOLIN_BIN:?KAVOLIN_BIN names the kavolin program}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# check NAME EXPECTED DECODE-OPTIONS -- MINIMODEM-OPTIONS
check() {
    local name=$1 expected=$2
    shift 2
    local decode=() encode=()
    while [ "$1" != "--" ]; do decode+=("$1"); shift; done
    shift
    encode=("$@")
    printf '%s' "$expected" | minimodem --tx "${encode[@]}" -f "$work/$name.wav" 2>/dev/null || {
        echo "FAIL $name: minimodem could not write the recording"; failed=1; return; }
    local got
    got=$("$bin" decode "${decode[@]}" "$work/$name.wav")
    if [ "$got" = "$expected" ]; then
        echo "ok   $name"
    elif [ "$name" = "${name%_pressed}_pressed" ] && [ ${#got} -ge $((${#expected} / 2)) ] &&
         [ "${expected: -${#got}}" = "$got" ]; then
        # A press waits for the first steady-state spectrum: what came before goes unheard.
        echo "ok   $name (from the press on)"
    else
        echo "FAIL $name: expected '$expected', decoded '$got'"
        failed=1
    fi
}

text='RYRY CQ CQ DE F6XYZ F6XYZ PSE K UR RST 599-579/F6XYZ (QTH PARIS) 73/SK'
# minimodem's own RTTY tones and timing (45.45 baud, 1.5 stop bits), given as tuned tones.
check rtty "$text" --mark 1585 --space 1415 -- rtty
# Its mark is the higher tone: reversed sense here, found by pressing on it.
check rtty_pressed "$text" --reverse --tune 1585 -- rtty
# Our default pairs at every speed and both senses.
check baud45 "$text" -- rtty -M 1275 -S 1445
check baud45_reversed "$text" --reverse -- rtty -M 1445 -S 1275
check baud50 "$text" --speed 50 -- --baudot 50 -M 1275 -S 1700 --stopbits 1.5
check baud75 "$text" --speed 75 -- --baudot 75 -M 1275 -S 1700 --stopbits 1.5
check baud100_reversed "$text" --speed 100 --reverse -- --baudot 100 -M 1700 -S 1275 --stopbits 1.5
# Through a pipe, at 8 kHz.
printf '%s' "$text" | minimodem --tx rtty -M 1275 -S 1445 -R 8000 -f "$work/pipe.wav" 2>/dev/null
got=$(cat "$work/pipe.wav" | "$bin" decode -)
if [ "$got" = "$text" ]; then echo "ok   pipe"; else echo "FAIL pipe: decoded '$got'"; failed=1; fi

exit $failed
