#pragma once
// When a capture fed on demand (a recording decoded as fast as it can be) may hand over its
// next block.
namespace kavolin {

struct Station;

// The receiver takes a block without dropping anything only when none is waiting already and
// the demodulator has finished the older of the two blocks it holds.
bool can_take_block(const Station& s);

}  // namespace kavolin
