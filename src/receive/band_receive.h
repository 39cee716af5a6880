#pragma once
// The band scan beside the window's receiver: it runs while the waterfall shows, hears every
// block the receiver takes in, and a click on one of its signals tunes the receiver to it.
#include <cstddef>
#include <cstdint>

namespace kavolin {

struct Station;
struct BandSignal;

// The waterfall (true) or the spectrum in Image_spectre's place; the scan starts afresh with
// the waterfall, with the decoder choice in force, and stops with it.
void show_waterfall(Station& s, bool waterfall);
// A block the receive driver has taken in.
void band_block(Station& s, const uint8_t* block, std::size_t n);
// The receiver on the signal's tones, speed and sense, restarted as after a press on its peak.
// Nothing while transmitting, when the spectrum takes no press either.
void tune_to_band_signal(Station& s, const BandSignal& signal);

}  // namespace kavolin
