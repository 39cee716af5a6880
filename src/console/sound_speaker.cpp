#include "console/sound_speaker.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "sound/alsa_wave_device.h"
#include "sound/wave_device.h"

namespace kavolin {

namespace {

constexpr unsigned kRate = 22050;          // samples per second
constexpr unsigned kRampSamples = 110;     // 5 ms fade in and out, against clicks
constexpr auto kGrace = std::chrono::milliseconds(500);  // beyond the tone, for a device that stalls
constexpr auto kPollStep = std::chrono::milliseconds(1);

class SteadyToneTime final : public ToneTime {
public:
    Point now() override { return std::chrono::steady_clock::now(); }
    void sleep_until(Point when) override { std::this_thread::sleep_until(when); }
};

std::vector<uint8_t> sine(uint16_t hz, uint16_t ms)
{
    std::vector<uint8_t> samples(static_cast<std::size_t>(kRate) * ms / 1000);
    const std::size_t n = samples.size();
    for (std::size_t i = 0; i < n; ++i) {
        double envelope = std::min({1.0, double(i) / kRampSamples, double(n - i) / kRampSamples});
        double v = std::sin(2 * std::numbers::pi * hz * double(i) / kRate);
        samples[i] = static_cast<uint8_t>(std::lround(128 + 90 * envelope * v));
    }
    return samples;
}

// Plays the samples where the device opens; never past `limit`.
void play(const std::string& device, const std::vector<uint8_t>& samples, ToneTime& time, ToneTime::Point limit)
{
    quiet_alsa_library();
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return;
    if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_U8, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1, 100000) < 0) {
        snd_pcm_close(pcm);
        return;
    }
    std::size_t done = 0;
    while (done < samples.size() && time.now() < limit) {
        snd_pcm_sframes_t n = snd_pcm_writei(pcm, samples.data() + done, samples.size() - done);
        if (n == -EAGAIN) {
            time.sleep_until(time.now() + kPollStep);
        } else if (n < 0) {
            if (snd_pcm_recover(pcm, static_cast<int>(n), 1) < 0) break;
        } else {
            done += static_cast<std::size_t>(n);
        }
    }
    // Let the tail sound, but never past the limit.
    snd_pcm_sframes_t delay = 0;
    while (time.now() < limit && snd_pcm_state(pcm) == SND_PCM_STATE_RUNNING &&
           snd_pcm_delay(pcm, &delay) == 0 && delay > 0)
        time.sleep_until(time.now() + kPollStep);
    snd_pcm_drop(pcm);
    snd_pcm_close(pcm);
}

}  // namespace

ToneTime& steady_tone_time()
{
    static SteadyToneTime time;
    return time;
}

void SoundCardSpeaker::tone(uint16_t hz, uint16_t ms)
{
    const auto start = time_->now();
    const auto length = std::chrono::milliseconds(ms);
    // A pitch at or above half the rate would sound as another, lower one. Our "file:" playback
    // is a recording of what is sent: ALSA would read the name as its own file plugin and
    // write the tone's raw samples over it, so that speaker stays silent.
    if (hz > 0 && hz < kRate / 2 && !is_file_device_name(device_))
        play(device_, sine(hz, ms), *time_, start + length + kGrace);
    // A device that takes the samples faster than it sounds them (a file, a null sink), or
    // none at all, must not shorten the wait the callers count on.
    time_->sleep_until(start + length);
}

}  // namespace kavolin
