#include "console/sound_speaker.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "sound/alsa_wave_device.h"

namespace kavolin {

namespace {

constexpr unsigned kRate = 22050;          // samples per second
constexpr unsigned kRampSamples = 110;     // 5 ms fade in and out, against clicks
constexpr auto kGrace = std::chrono::milliseconds(500);  // beyond the tone, for a device that stalls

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

// Plays the samples; false when there is no device to play them on.
bool play(const std::string& device, const std::vector<uint8_t>& samples, std::chrono::steady_clock::time_point limit)
{
    quiet_alsa_library();
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return false;
    if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_U8, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1, 100000) < 0) {
        snd_pcm_close(pcm);
        return false;
    }
    std::size_t done = 0;
    while (done < samples.size() && std::chrono::steady_clock::now() < limit) {
        snd_pcm_sframes_t n = snd_pcm_writei(pcm, samples.data() + done, samples.size() - done);
        if (n == -EAGAIN) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else if (n < 0) {
            if (snd_pcm_recover(pcm, static_cast<int>(n), 1) < 0) break;
        } else {
            done += static_cast<std::size_t>(n);
        }
    }
    // Let the tail sound, but never past the limit.
    snd_pcm_sframes_t delay = 0;
    while (std::chrono::steady_clock::now() < limit && snd_pcm_state(pcm) == SND_PCM_STATE_RUNNING &&
           snd_pcm_delay(pcm, &delay) == 0 && delay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    snd_pcm_drop(pcm);
    snd_pcm_close(pcm);
    return true;
}

}  // namespace

void SoundCardSpeaker::tone(uint16_t hz, uint16_t ms)
{
    const auto start = std::chrono::steady_clock::now();
    const auto length = std::chrono::milliseconds(ms);
    if (hz == 0 || !play(device_, sine(hz, ms), start + length + kGrace))
        std::this_thread::sleep_until(start + length);
}

}  // namespace kavolin
