/*
 * Compares the waiting input and the receiver's read position with the block size, changing
 * nothing.
 */
#include "receive/block_pacing.h"

#include "station/station.h"

namespace kavolin {

bool can_take_block(const Station& s)
{
    const int32_t block = s.params.Taille_bloc;
    for (const auto& h : s.wave.input)
        if (h && h->bytes_recorded >= static_cast<uint32_t>(block)) return false;
    // With more than a block held, a read position equal to the block size still refuses.
    return s.receiver.sample_count <= block || s.receiver.read_position > block;
}

}  // namespace kavolin
