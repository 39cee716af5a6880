#pragma once
// The engine parameters shared by the receive chain, the spectrum and the transmitter.
#include <cstdint>

namespace kavolin {

constexpr int32_t kRateConstant = 22050;    // capture rate, samples per second
constexpr int32_t kTransmitRate = 11025;    // playback rate, samples per second

// Untuned tones, normal sense: a 170 Hz shift at 45 baud, 425 Hz at the faster speeds.
constexpr uint16_t kDefaultMark = 1275;
constexpr uint16_t default_space(uint16_t speed) { return speed == 45 ? 1445 : 1700; }

struct EngineParameters {
    uint16_t speed = 45;            // baud: 45, 50, 75, 100 (8 may come from the configuration)
    uint16_t bit_duration = 0;      // D, tenths of a millisecond
    uint16_t mark = 0;              // Hz, the tone of bit value 1 (idle and stop)
    uint16_t space = 0;             // Hz, the tone of bit value 0
    uint8_t reversed = 0;           // 0 normal, 1 reversed: mark and space exchanged
    uint8_t tuned = 0;              // 1 after click-to-tune
    uint16_t window_ms = 9;         // W, correlator window, ms
    int32_t rate = 0;               // current rate, samples per second
    int32_t Taille_bloc = 0;        // block size, samples
};

}  // namespace kavolin
