#!/usr/bin/env bash
# `kavolin transmit` and `kavolin receive` on the real ALSA code, through PCMs of ALSA's file
# plugin defined in a temporary HOME: transmit must write exactly what `kavolin encode` writes,
# and receive must decode it back.
set -euo pipefail
bin=${KAVOLIN_BIN:?}
command -v sox >/dev/null || exit 77

work=$(mktemp -d)
trap 'kill "${pty_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
cat >"$work/.asoundrc" <<ASOUND
pcm.kvcap { type file slave.pcm null file "/dev/null" infile "$work/in.raw" format raw }
pcm.kvplay { type file slave.pcm null file "$work/out.raw" format raw }
ASOUND
export KAVOLIN_LOCK_DIR=$work
live() { HOME=$work KAVOLIN_CAPTURE=kvcap KAVOLIN_PLAYBACK=kvplay "$bin" "$@"; }
fail() { echo "FAIL: $*" >&2; exit 1; }

text="RYRY CQ DE F4ABC K"
"$bin" encode -o "$work/enc.wav" "$text"
sox "$work/enc.wav" -t raw -e unsigned -b 8 "$work/enc.raw"
# The capture PCM opens its input file even for playback-only use.
sox "$work/enc.wav" -r 22050 -t raw -e unsigned -b 8 "$work/in.raw" 2>/dev/null

# Transmit: the same samples as the encoder, with the port keyed on a pseudo-terminal.
command -v python3 >/dev/null || exit 77
python3 -c 'import os, pty, sys, time
m, s = pty.openpty()
name = os.ttyname(s)
os.close(s)  # only the master stays open here: a slave held open is a port in use
print(name, flush=True)
time.sleep(60)' >"$work/pty" &
pty_pid=$!
for _ in $(seq 50); do [ -s "$work/pty" ] && break; sleep 0.1; done
# A pseudo-terminal has no modem lines: the shim answers for them and records each change.
keyed() { LD_PRELOAD=${KAVOLIN_LINES_SHIM:?} KAVOLIN_LINES_LOG=$work/lines KAVOLIN_COM1=$(cat "$work/pty") "$@"; }
keyed live transmit --port 1 "$text" || fail "transmit ended with $?"
[ "$(tail -n 1 "$work/lines")" = "DTR=0 RTS=0" ] || fail "the lines were left $(tail -n 1 "$work/lines")"
cmp "$work/enc.raw" "$work/out.raw" || fail "transmit wrote other samples than encode"

# Ctrl-C cuts a transmission short: the command returns 130 itself, not killed by the signal.
# The null PCM plays as fast as it is fed, so the text is long enough to last well past 1 s.
long=$(printf 'RYRY CQ %.0s' $(seq 3000))
keyed env HOME=$work KAVOLIN_CAPTURE=kvcap KAVOLIN_PLAYBACK=kvplay python3 - "$bin" "$long" <<'PY' ||
import signal, subprocess, sys, time
p = subprocess.Popen([sys.argv[1], "transmit", "--port", "1", sys.argv[2]])
time.sleep(1)
p.send_signal(signal.SIGINT)
sys.exit(0 if p.wait(timeout=10) == 130 else 1)
PY
    fail "transmit did not end with status 130 after Ctrl-C"

# A port that cannot be opened stops the transmission before any sound, and says why.
rm -f "$work/out.raw"
if KAVOLIN_COM2=$work/no-such-port live transmit --port 2 "$text" 2>"$work/err"; then fail "transmit on a missing port succeeded"; fi
grep -qF "The selected serial port (COM 2) cannot be opened." "$work/err" || fail "no port message: $(cat "$work/err")"
grep -qF "kavolin: $work/no-such-port: No such file or directory." "$work/err" || fail "no reason: $(cat "$work/err")"
[ ! -s "$work/out.raw" ] || fail "sound was played although the port failed"

# A capture device that does not exist fails the sound check.
if live receive --capture kavolin_no_such_pcm 2>"$work/err"; then fail "receive on a missing device succeeded"; fi
grep -qF "Impossible working because there is no sound card." "$work/err" || fail "no check message: $(cat "$work/err")"

# Receive: the capture records at a card's pace; Ctrl-C ends it cleanly once the text is in.
status=0
timeout --preserve-status -s INT 8 bash -c "HOME=$work KAVOLIN_PLAYBACK=kvplay '$bin' receive --capture kvcap" \
    >"$work/rx" 2>"$work/rx.err" || status=$?
[ "$status" -eq 0 ] || fail "receive ended with $status: $(cat "$work/rx.err")"
grep -qF "$text" "$work/rx" || fail "receive decoded '$(cat "$work/rx")'"
# From a file device, receive ends by itself once the recording has been decoded.
timeout 60 bash -c "HOME=$work '$bin' receive --capture 'file:$work/enc.wav' --playback kvplay" >"$work/rx" \
    2>"$work/rx.err" || fail "receive from a file ended with $?: $(cat "$work/rx.err")"
grep -qF "$text" "$work/rx" || fail "receive from a file decoded '$(cat "$work/rx")'"
echo "ok"
