/*
 * Runs the life of a buffer on both the capture and the playback side: prepared, queued, moved
 * along by poll, handed back, unprepared. The queues hold plain pointers, so a header must outlive
 * its stay there. Bytes move only in poll, which calls the stream functions of the derived class.
 * Closing is refused while buffers are queued, so a reset comes first unless polling has emptied
 * the queue.
 */
#include "sound/wave_device.h"

#include <algorithm>

namespace kavolin {

namespace {

// A capture buffer may come back partly filled: done here means released, and bytes_recorded tells
// how much it holds.
void hand_back(BufferQueue& queue)
{
    for (std::size_t i = 0; i < queue.size(); ++i) {
        queue[i]->queued = false;
        queue[i]->done = true;
    }
    queue.clear();
}

}  // namespace

WaveFormat WaveFormat::pcm(uint16_t bits, uint32_t rate, uint16_t channels)
{
    WaveFormat f;
    f.channels = channels;
    f.samples_per_second = rate;
    f.bits_per_sample = bits;
    f.block_align = static_cast<uint16_t>(channels * (bits / 8));
    // Multiplied before dividing, in 32 bits, so rate times bits must stay below 2^32. 16 bits at
    // 11025 Hz in mono gives 22050.
    f.average_bytes_per_second = channels * (rate * bits / 8);
    return f;
}

int WaveInputDevice::open(const WaveFormat& format)
{
    if (open_) return kWaveErrorStillPlaying;
    int r = open_stream(format);
    if (r == 0) open_ = true;
    return r;
}

int WaveInputDevice::prepare(WaveHeader& h)
{
    if (!open_) return kWaveErrorNotOpen;
    h.prepared = true;
    h.done = false;
    return 0;
}

int WaveInputDevice::add_buffer(WaveHeader& h)
{
    if (!open_) return kWaveErrorNotOpen;
    if (!h.prepared) return kWaveErrorUnprepared;
    // The ring has no check of its own: a push into a full one would overwrite the oldest pointer.
    if (h.queued || queue_.full()) return kWaveErrorStillPlaying;
    // bytes_recorded is left alone, and poll appends after it: a header queued again at its full
    // count completes without reading anything new.
    h.done = false;
    h.queued = true;
    queue_.push_back(&h);
    return 0;
}

int WaveInputDevice::start()
{
    if (!open_) return kWaveErrorNotOpen;
    int r = start_stream();
    if (r == 0) started_ = true;
    return r;
}

int WaveInputDevice::reset()
{
    if (!open_) return kWaveErrorNotOpen;
    int r = started_ ? stop_stream() : 0;
    started_ = false;
    hand_back(queue_);
    return r;
}

int WaveInputDevice::unprepare(WaveHeader& h)
{
    if (!open_) return kWaveErrorNotOpen;
    if (h.queued) return kWaveErrorStillPlaying;
    h.prepared = false;
    return 0;
}

int WaveInputDevice::close()
{
    if (!open_) return kWaveErrorNotOpen;
    if (!queue_.empty()) return kWaveErrorStillPlaying;
    // Cleared before the stream is closed, so the device counts as closed even when close_stream
    // returns an error.
    open_ = false;
    started_ = false;
    return close_stream();
}

void WaveInputDevice::poll()
{
    while (open_ && started_ && !queue_.empty()) {
        WaveHeader* h = queue_[0];
        auto room = h->data.size() - h->bytes_recorded;
        long got = room ? read_some(h->data.data() + h->bytes_recorded, room) : 0;
        // An error leaves the buffer at the head of the queue, and the next poll tries it again.
        if (got < 0) return;
        h->bytes_recorded += static_cast<uint32_t>(got);
        if (h->bytes_recorded < h->data.size()) return;
        h->done = true;
        h->queued = false;
        queue_.pop_front();
    }
}

int WaveOutputDevice::open(const WaveFormat& format)
{
    if (open_) return kWaveErrorStillPlaying;
    int r = open_stream(format);
    if (r == 0) open_ = true;
    taking_ = offset_ = 0;
    taken_ = 0;
    return r;
}

int WaveOutputDevice::prepare(WaveHeader& h)
{
    if (!open_) return kWaveErrorNotOpen;
    h.prepared = true;
    h.done = false;
    return 0;
}

int WaveOutputDevice::write(WaveHeader& h)
{
    if (!open_) return kWaveErrorNotOpen;
    if (!h.prepared) return kWaveErrorUnprepared;
    if (h.queued || queue_.full()) return kWaveErrorStillPlaying;
    h.done = false;
    h.queued = true;
    queue_.push_back(&h);
    poll();
    return 0;
}

int WaveOutputDevice::reset()
{
    if (!open_) return kWaveErrorNotOpen;
    int r = drop_stream();
    hand_back(queue_);
    taking_ = offset_ = 0;
    return r;
}

int WaveOutputDevice::unprepare(WaveHeader& h)
{
    if (!open_) return kWaveErrorNotOpen;
    if (h.queued) return kWaveErrorStillPlaying;
    h.prepared = false;
    return 0;
}

int WaveOutputDevice::close()
{
    if (!open_) return kWaveErrorNotOpen;
    if (!queue_.empty()) return kWaveErrorStillPlaying;
    open_ = false;
    return close_stream();
}

void WaveOutputDevice::poll()
{
    if (!open_) return;
    while (taking_ < queue_.size()) {
        WaveHeader* h = queue_[taking_];
        std::size_t left = h->data.size() - offset_;
        long took = left ? write_some(h->data.data() + offset_, left) : 0;
        // Leaves the loop but not the function, so buffers already played are still released
        // below.
        if (took < 0) break;
        offset_ += static_cast<std::size_t>(took);
        taken_ += static_cast<uint64_t>(took);
        if (offset_ < h->data.size()) break;
        // Marks where this buffer ends in the stream. With two blocks of 100 bytes taken the marks
        // are 100 and 200; at 80 bytes unplayed, 120 are played and only the first is done.
        h->played_at = taken_;
        offset_ = 0;
        ++taking_;
    }
    // Capped at taken_, so that the subtraction below cannot wrap.
    const uint64_t unplayed = std::min<uint64_t>(unplayed_bytes(), taken_);
    const uint64_t played = taken_ - unplayed;
    while (taking_ > 0 && queue_[0]->played_at <= played) {
        queue_[0]->done = true;
        queue_[0]->queued = false;
        queue_.pop_front();
        // The pop shifts every index down by one, and taking_ must follow.
        --taking_;
    }
}

}  // namespace kavolin
