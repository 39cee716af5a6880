#!/usr/bin/env python3
"""An independent model of the classic receiver: prefilter, correlators and the start-stop
demodulator, written from their formulas with Python's exact integers, so that an engine
value that overflowed, rounded another way or divided by the wrong number shows.

    reference_model.py SPEED MARK SPACE energies|decisions SAMPLES.u8

SAMPLES.u8 holds unsigned 8-bit samples at 22050 Hz. `energies` prints the prefilter
coefficients and window lengths, then one line per sample: the detector input x, the mark
energy and the space energy. `decisions` prints one line per demodulator step that changed
state or decoded a character: read position, state, code, mark sum, space sum and the lamp
state last recorded (0 none, 1 space, 2 mark).
"""
import math
import struct
import sys

RATE = 22050
OVERSAMPLING = 8
IDLE_THRESHOLD = 316
BIT_DURATION = {45: 220, 50: 200, 75: 133, 100: 100}   # tenths of a millisecond
WINDOW_MS = {45: 9, 50: 8, 75: 6, 100: 3}


def f32(v):
    """Rounds to single precision, as the tables and coefficients are computed."""
    return struct.unpack("f", struct.pack("f", v))[0]


def round_half_away(v):
    return int(math.floor(v + 0.5)) if v >= 0 else -int(math.floor(-v + 0.5))


def tdiv(a, b):
    """Integer division truncating toward zero."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


PI = f32(math.pi)


def filter_coefficients(low, high):
    r = f32(1.0 / f32(RATE // 4))
    h = []
    for k in range(15):
        t = f32(k + 0.5)
        hi = f32(f32(math.sin(f32(f32(f32(f32(2.0 * PI) * t) * r) * high))) / f32(PI * t))
        lo = f32(f32(math.sin(f32(f32(f32(f32(2.0 * PI) * t) * r) * low))) / f32(PI * t))
        band = f32(hi - lo)
        window = f32(0.54 + f32(0.46 * f32(math.cos(f32(f32(f32(2.0 * PI) * t) / 30.0)))))
        h.append(round_half_away(f32(f32(band * window) * 100000.0)))
    return h


class Correlator:
    def __init__(self, frequency, window_ms):
        self.rate = OVERSAMPLING * frequency
        n = window_ms * self.rate // 1000
        if n % OVERSAMPLING:
            n += OVERSAMPLING - n % OVERSAMPLING
        self.n = n
        self.sin, self.cos = [], []
        for i in range(n):
            t = f32(f32(i * 1000000.0) / f32(self.rate))
            angle = f32(f32(f32(f32(t * 2.0) * PI) * frequency) / 1000000.0)
            self.sin.append(round_half_away(100 * f32(math.sin(angle))))
            self.cos.append(round_half_away(100 * f32(math.cos(angle))))
        self.delay = [0] * n
        self.index = 0
        self.number = 0
        self.s = self.c = self.energy = 0

    def clock(self, counter, x):
        previous, self.number = self.number, counter * self.rate // RATE
        if previous == self.number:
            return
        i = self.index
        diff = x - self.delay[i]
        self.s += self.sin[i] * diff
        self.c += self.cos[i] * diff
        sv, cv = abs(self.s) // self.n, abs(self.c) // self.n
        self.energy = (sv * sv + cv * cv) // 48
        self.delay[i] = x
        self.index = (i + 1) % self.n


class Detector:
    def __init__(self, speed, mark, space):
        self.speed = speed
        centre = (mark + space) // 2
        half = 150 if speed == 45 else 320
        self.h = filter_coefficients(centre - half, centre + half)
        self.mark = Correlator(mark, WINDOW_MS[speed])
        self.space = Correlator(space, WINDOW_MS[speed])
        self.history = [0, 0, 0, 0]
        self.d = [0] * 30
        self.phase = 0
        self.counter = 0
        self.previous = self.current = 0
        self.x = 0

    def step(self, sample):
        self.history = [sample] + self.history[:3]
        self.counter = (self.counter + 1) % 65536
        self.phase = (self.phase + 1) % 4
        if self.phase == 0:
            v = tdiv(sum(self.history) - 510, 2)
            self.previous = self.current
            self.d = [tdiv(v * 100, 73) if self.speed == 45 else v] + self.d[:29]
            acc = sum((self.d[14 - k] + self.d[15 + k]) * self.h[k] for k in range(15))
            self.current = tdiv(acc, 100000)
            self.x = self.previous
        else:
            self.x = self.previous + tdiv((self.current - self.previous) * self.phase, 4)
        self.mark.clock(self.counter, self.x)
        self.space.clock(self.counter, self.x)


class Demodulator:
    """The four states over a string that holds every sample from the start."""

    def __init__(self, speed, mark, space, samples):
        self.speed = speed
        self.D = BIT_DURATION[speed]
        self.detector = Detector(speed, mark, space)
        self.samples = samples
        self.read = 1
        self.state = 0
        self.position = self.end = 0
        self.mark_sum = self.space_sum = 0
        self.code = 0
        self.led = 0

    def energies(self):
        return self.detector.mark.energy, self.detector.space.energy

    def fetch(self):
        if self.read > len(self.samples):
            return False
        self.detector.step(self.samples[self.read - 1])
        self.read += 1
        return True

    def advance(self, d):
        wanted = d * (RATE // 1000) // 10
        while True:
            if not self.fetch():
                break
            self.position = self.read
            if self.position - self.end >= wanted or self.position < self.end:
                break
        self.end = self.position

    def measure(self, count, d):
        self.mark_sum = self.space_sum = 0
        for _ in range(count):
            self.advance(d)
            m, s = self.energies()
            self.mark_sum += m
            self.space_sum += s

    def start_bit(self):
        self.measure(self.D // 20, 15)
        if self.mark_sum > self.space_sum:
            self.led = 2
            return False
        self.advance(self.D // 4)
        if self.speed == 75:
            self.advance(7)
        self.led = 1
        return True

    def data_bit(self):
        self.advance(self.D // 4)
        self.measure(self.D // 20, 5)
        mark = self.mark_sum > self.space_sum
        self.advance(self.D // 2)
        if self.speed == 75:
            self.advance(4)
        self.led = 2 if mark else 1
        return mark

    def stop_bit(self):
        if self.speed == 45:
            self.measure(self.D // 20, 20)
        else:
            self.measure(self.D // 6, 4)
        valid = self.mark_sum > self.space_sum
        self.led = 2 if valid else 1
        return valid

    def step(self):
        """One step; False when it can make no progress."""
        if self.state < 3:
            if not self.fetch():
                return False
            m, s = self.energies()
            if self.state == 0:
                if m >= IDLE_THRESHOLD or s >= IDLE_THRESHOLD:
                    self.state = 1
                else:
                    self.led = 0
            elif self.state == 1:
                self.led = 1 if m < s else 2
                if m >= s:
                    self.state = 2
            else:
                self.led = 2 if m > s else 1
                if m <= s:
                    self.state = 3
            return True
        if (len(self.samples) - self.read) * 10000 // RATE < 8 * self.D:
            return False
        self.position = self.end = self.read
        if self.start_bit():
            self.code = 0
            for weight in (1, 2, 4, 8, 16):
                if self.data_bit():
                    self.code += weight
            self.stop_bit()
        self.state = 0
        return True


def main():
    speed, mark, space = (int(a) for a in sys.argv[1:4])
    what = sys.argv[4]
    with open(sys.argv[5], "rb") as f:
        samples = f.read()
    out = []
    if what == "energies":
        d = Detector(speed, mark, space)
        out.append("h " + " ".join(map(str, d.h)))
        out.append("N %d %d" % (d.mark.n, d.space.n))
        for sample in samples:
            d.step(sample)
            out.append("%d %d %d" % (d.x, d.mark.energy, d.space.energy))
    else:
        m = Demodulator(speed, mark, space, samples)
        while True:
            before = m.state
            if not m.step():
                break
            if m.state != before or before == 3:
                out.append("%d %d %d %d %d %d" % (m.read, m.state, m.code, m.mark_sum, m.space_sum, m.led))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
