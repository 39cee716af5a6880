#!/usr/bin/env python3
"""An independent model of the spectrum's integer FFT, written from its formulas with exact
integers: radix-2 decimation in time, twiddles of 0.01 degree x200 built in single precision,
the band 67..936 normalised, magnitudes rounded in single precision, three-frame sums.

    fft_model.py FRAMES.txt

FRAMES.txt holds one frame a line: 2048 integers. For each frame the output has one line per
bin of the band: bin, real part, imaginary part (both normalised) and the three-frame sum.
"""
import math
import struct
import sys

N = 2048
STAGES = 11
FIRST_BIN, LAST_BIN = 67, 936


def f32(v):
    return struct.unpack("f", struct.pack("f", v))[0]


def tdiv(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def twiddles():
    pi = f32(math.pi)
    cosine, sine = [], []
    for i in range(36001):
        angle = f32(f32(f32(f32(i) * pi) / 180.0) / 100.0)
        # No entry can fall on a half: 200 x a float is never an odd multiple of one half.
        cosine.append(int(math.floor(200 * f32(math.cos(angle)) + 0.5)))
        sine.append(int(math.floor(200 * f32(math.sin(angle)) + 0.5)))
    return cosine, sine


def bit_reversed(i):
    r = 0
    for _ in range(STAGES):
        r, i = (r << 1) | (i & 1), i >> 1
    return r


def transform(frame, cosine, sine):
    real = [0] * N
    imag = [0] * N
    for i, v in enumerate(frame):
        real[bit_reversed(i)] = v
    for stage in range(1, STAGES + 1):
        groups, half = 2 ** (STAGES - stage), 2 ** (stage - 1)
        for g in range(groups):
            base = g * N // groups
            for k in range(half):
                a = k * 36000 // 2 ** stage
                c, s = cosine[a], sine[a]
                i, j = base + k, base + k + half
                tr = tdiv(real[j] * c + imag[j] * s, 200)
                ti = tdiv(imag[j] * c - real[j] * s, 200)
                real[j], imag[j] = real[i] - tr, imag[i] - ti
                real[i], imag[i] = real[i] + tr, imag[i] + ti
    for b in range(FIRST_BIN, LAST_BIN + 1):
        real[b], imag[b] = tdiv(real[b], N), tdiv(imag[b], N)
    return real, imag


def main():
    cosine, sine = twiddles()
    history = [[0] * (N + 1) for _ in range(3)]
    out = []
    with open(sys.argv[1]) as f:
        for line in f:
            real, imag = transform([int(v) for v in line.split()], cosine, sine)
            magnitude = [0] * (N + 1)
            for b in range(FIRST_BIN, LAST_BIN + 1):
                # round() halves to even, as rounding to nearest in the current mode does.
                magnitude[b] = round(f32(math.sqrt(f32(real[b] * real[b] + imag[b] * imag[b]))))
            history = [history[1], history[2], magnitude]
            for b in range(FIRST_BIN, LAST_BIN + 1):
                out.append("%d %d %d %d" % (b, real[b], imag[b], magnitude[b] + history[0][b] + history[1][b]))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
