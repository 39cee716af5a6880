#pragma once
// The timer tick and the receive run that takes capture blocks in and steps the demodulator,
// with the per-sample fetch, its peak meter, the lamps kept in step with the audio and the
// receive pane.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kavolin {

struct Station;

// The two text panes (received and transmitted) are held below this many characters,
// keeping the last kPaneKept when they reach it.
constexpr std::size_t kPaneLimit = 20000;
constexpr std::size_t kPaneKept = 4999;

struct LedEvent {
    int32_t time = 0;  // ms, on the station clock
    uint8_t state = 0;
};

struct ReceiveDriver {
    std::vector<uint8_t> samples;   // receive sample string; room for two blocks is reserved
    int32_t read_position = 1;      // 1-based index of the next sample
    int32_t sample_count = 0;

    // Peak meter
    int32_t peak = 0;               // 0..5100, twenty units per step of a sample from the zero line
    int32_t level = 0;              // percent of full scale
    int32_t meter_divider = 0;      // 1..10

    // Lamps: 0 both off, 1 space (Label3 red), 2 mark (Label4 green)
    uint8_t led_state = 0;
    uint8_t last_led_state = 0;
    uint32_t block_time = 0;        // clock at the last block intake, ms
    int32_t samples_since_block = 0;
    std::array<LedEvent, 256> leds{};
    uint8_t led_count = 0;          // both wrap modulo 256
    uint8_t led_read = 0;
    uint8_t service_divider = 0;
    LedEvent pending;
    bool pending_flag = false;

    uint32_t blocks_taken = 0;      // intakes since the program started
    // The capture buffer queued first (1 or 2): the device fills them in that order, so after
    // a hold-up that left both full it holds the older audio.
    int oldest_buffer = 1;

    // The receive pane Memo1 as the window holds it: a carriage return stands as CR LF.
    std::string pane;
};

// Timer1's tick.
void Timer(Station& s);
// One run of the driver: block intakes and demodulator steps until its turn ends. A run that
// would wait for audio ends instead, after showing the lamps that are due: the next tick
// looks again, so no run ever spins while the sound card fills a buffer.
void Traite_reception(Station& s);
// The next sample, or false when none is waiting. Also writes the detector's current sample.
bool Lit_echantillon(Station& s, uint8_t& sample);
void Note_led(ReceiveDriver& r, uint8_t state);
void Service_leds(Station& s);
// The lamp changes whose time has come, all of them, whatever the service divider says.
void show_due_leds(Station& s);
void Affiche_recu(Station& s, uint8_t ch);

// The driver's part of a start of reception: an empty string of samples with room reserved,
// read position 1, sample count 0.
void clear_sample_string(ReceiveDriver& r, int32_t block_samples);
// The lamp part of a start of reception: queue empty, both lamps' states 0, stamps `now` (ms).
void reset_leds(ReceiveDriver& r, uint32_t now);

}  // namespace kavolin
