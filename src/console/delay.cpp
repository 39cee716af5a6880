#include "console/delay.h"

#include <algorithm>
#include <cstdint>

#include "shell/station.h"

namespace kavolin {

namespace {

constexpr uint32_t kCalibrationMs = 280;
constexpr int kIncrementsPerCheck = 200;
// A measurement that saw no tick is taken again this many times before it counts as 1 ms.
constexpr int kMeasureAttempts = 3;

uint32_t next_tick(Clock& clock)
{
    const uint32_t start = clock.milliseconds();
    uint32_t now;
    do now = clock.milliseconds();
    while (now == start);
    return now;
}

// The one loop every wait runs: one increment in memory and one comparison per pass.
void run_loop(DelayState& d, int64_t limit)
{
    do d.counter = d.counter + 1;
    while (d.counter <= limit);
}

}  // namespace

void Calibre_attente(Station& s)
{
    DelayState& d = s.delay;
    d.counter = 0;
    const uint32_t t0 = next_tick(s.clock);
    while (s.clock.milliseconds() - t0 < kCalibrationMs) {
        for (int i = 0; i < kIncrementsPerCheck; ++i) d.counter = d.counter + 1;
    }
    const int64_t n = d.counter;

    uint32_t elapsed = 0;
    for (int attempt = 0; attempt < kMeasureAttempts && elapsed == 0; ++attempt) {
        d.counter = 0;
        const uint32_t t1 = next_tick(s.clock);
        run_loop(d, n);
        elapsed = s.clock.milliseconds() - t1;
    }
    // No tick in any attempt: the loop ran within one millisecond, so n passes per ms is a floor.
    if (elapsed == 0) elapsed = 1;

    const auto loops = static_cast<int32_t>(std::min<int64_t>(d.counter / elapsed, INT32_MAX - INT32_MAX / 30));
    d.loops_per_ms = loops + loops / 30;
}

void Attente_ms(Station& s, uint16_t ms)
{
    DelayState& d = s.delay;
    d.counter = 0;
    const int64_t total = int64_t{ms} * d.loops_per_ms;
    if (total >= 0) run_loop(d, total);
}

void Son_haut_parleur(Station& s, uint32_t hz, uint32_t ms)
{
    // Beyond the speaker's 16 bits a pitch stays the highest, rather than wrapping to a low one.
    s.speaker->tone(static_cast<uint16_t>(std::min<uint32_t>(hz, UINT16_MAX)), static_cast<uint16_t>(ms & 0xFFFF));
}

void Arret_haut_parleur(Station& s) { s.speaker->stop(); }

}  // namespace kavolin
