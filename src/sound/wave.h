#pragma once
// The wave layer: two buffers each way on the capture and playback devices, every call
// wrapped so that a failure is reported with its code. Wrappers return 0 or 1 (failed).
#include <array>
#include <cstdint>
#include <optional>

#include "sound/wave_device.h"

namespace kavolin {

struct Station;

struct WaveLayer {
    std::optional<WaveFormat> input_format;
    std::optional<WaveFormat> output_format;
    std::array<std::optional<WaveHeader>, 2> input;   // capture pairs 1 and 2; empty = not allocated
    std::array<std::optional<WaveHeader>, 2> output;  // playback pairs 1 and 2
    uint8_t report_open_errors = 1;  // 0 while the start-up probe tries devices silently
    uint8_t capture_open = 0;        // set once the capture sequence has opened the device
};

// Capabilities of both sides for the sound check: counts, and format masks only with a device.
int Capacites(Station& s, WaveCapabilities& input, WaveCapabilities& output);

// Pair k (1 or 2) allocated with `block` bytes; failures reported in French only.
int allocate_input_pair(Station& s, int k, int32_t block);
int allocate_output_pair(Station& s, int k, int32_t block);
void free_input_pair(Station& s, int k);
void free_output_pair(Station& s, int k);

int open_input(Station& s, bool eight_bits, int32_t rate, bool stereo);
int open_output(Station& s, bool eight_bits, int32_t rate);
int prepare_input_header(Station& s, int k);
int queue_input_buffer(Station& s, int k);
int start_capture(Station& s);
int stop_capture(Station& s);
int unprepare_input_header(Station& s, int k);
int close_input(Station& s);
int prepare_output_header(Station& s, int k);
int write_output_block(Station& s, int k);
int stop_output(Station& s);
int unprepare_output_header(Station& s, int k);
int close_output(Station& s);

// Completion read at a tick: bytes recorded in capture buffer k; playback buffer k done and prepared.
uint32_t recorded_bytes(Station& s, int k);
bool output_block_done(Station& s, int k);

// The complete capture sequences of reception and the input level window.
void Ouvre_capture(Station& s);
void Ferme_capture(Station& s);

}  // namespace kavolin
