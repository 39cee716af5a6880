#include "receive/receive_driver.h"

#include <cstdlib>
#include <cstring>

#include "console/delay.h"
#include "console/utc_time.h"
#include "receive/band_receive.h"
#include "receive/decoder.h"
#include "receive/demodulator.h"
#include "receive/gain_control.h"
#include "receive/spectrum.h"
#include "station/station.h"
#include "transmit/tone_synthesis.h"

namespace kavolin {

namespace {

// The peak meter looks at every tenth sample: plenty for a needle, a tenth of the work.
constexpr int32_t kMeterEverySamples = 10;
// A sample's distance from the zero line (0..255) in the meter's units, and the meter's full
// scale in them; the peak falls by one unit at each look.
constexpr int32_t kMeterUnitsPerStep = 20;
constexpr int32_t kMeterFullScale = 255 * kMeterUnitsPerStep;
// The lamps are looked at every 200 samples (about 9 ms at 22050 Hz): finer than the eye sees.
constexpr uint8_t kLampEverySamples = 200;
constexpr int32_t kMillisecondsPerSecond = 1000;

void paint_leds(Station& s, uint8_t state)
{
    s.view->paint_lamp(Lamp::Space, state == 1 ? Colour::Red : Colour::ButtonFace);
    s.view->paint_lamp(Lamp::Mark, state == 2 ? Colour::Green : Colour::ButtonFace);
}

bool clock_reached(uint32_t now, int32_t time)
{
    // The clock wraps at 2^32; the difference tells which side of `time` it stands.
    return static_cast<int32_t>(now - static_cast<uint32_t>(time)) >= 0;
}

// Block intake from capture buffer k (1 or 2), which holds exactly one block.
void take_block(Station& s, int k)
{
    ReceiveDriver& r = s.receiver;
    const int32_t block = s.params.Taille_bloc;
    const uint8_t* data = s.wave.input[k - 1]->data.data();

    if (k == 2) Controle_niveau(s, std::memchr(data, 0, static_cast<std::size_t>(block)) != nullptr);
    band_block(s, data, static_cast<std::size_t>(block));

    if (r.sample_count <= block) {
        r.samples.insert(r.samples.end(), data, data + block);
    } else {
        if (r.read_position <= block) {
            r.read_position = block + 1;  // the rest of the older block is lost
            s.view->paint_lamp(Lamp::Overload, Colour::Red);
        } else {
            s.view->paint_lamp(Lamp::Overload, Colour::ButtonFace);
        }
        r.samples.erase(r.samples.begin(), r.samples.begin() + block);
        Spectre_bloc(s, data);
        if (k == 1) Affiche_heure(s);
        r.samples.insert(r.samples.end(), data, data + block);
        r.read_position -= block;
        s.demodulator.current_position -= block;
        s.demodulator.end_of_advance -= block;
    }
    r.sample_count = static_cast<int32_t>(r.samples.size());

    s.wave.input[k - 1]->bytes_recorded = 0;
    unprepare_input_header(s, k);
    prepare_input_header(s, k);
    queue_input_buffer(s, k);

    r.oldest_buffer = 3 - k;
    ++r.blocks_taken;
    s.Bloc_traite = 1;
    r.block_time = s.clock.milliseconds();
    r.samples_since_block = 0;
    r.led_count = 0;
    r.led_read = 0;
}

bool block_waiting(Station& s, int k)
{
    return s.wave.input[k - 1] && recorded_bytes(s, k) == static_cast<uint32_t>(s.params.Taille_bloc);
}

}  // namespace

void Timer(Station& s)
{
    if (s.running != 1 || s.Bloc_traite != 1) return;
    s.Bloc_traite = 0;
    if (s.view->dispatch_pending_mouse()) {
        s.Bloc_traite = 1;
        return;
    }
    if (s.En_reception == 1) Traite_reception(s);
    if (s.En_emission == 1) Pas_emission(s);
}

void Traite_reception(Station& s)
{
    ReceiveDriver& r = s.receiver;
    while (s.Bloc_traite == 0) {
        const int first = r.oldest_buffer;
        bool took = false;
        if (block_waiting(s, first)) {
            take_block(s, first);
            took = true;
        } else if (block_waiting(s, 3 - first)) {
            take_block(s, 3 - first);
            took = true;
        }
        if (r.read_position > r.sample_count) s.Bloc_traite = 1;

        const int32_t before = r.read_position;
        decoder_step(s);

        // The demodulator wants more audio than the string holds: the next block is up to a
        // block period away, and the next tick, a millisecond from now, looks again.
        if (s.Bloc_traite == 0 && !took && r.read_position == before) {
            show_due_leds(s);
            s.Bloc_traite = 1;
        }
    }
}

bool Lit_echantillon(Station& s, uint8_t& sample)
{
    ReceiveDriver& r = s.receiver;
    if (r.read_position > r.sample_count) {
        Service_leds(s);
        return false;
    }
    sample = r.samples[static_cast<std::size_t>(r.read_position - 1)];
    ++r.read_position;
    ++r.samples_since_block;
    if (++r.meter_divider >= kMeterEverySamples) {
        const int32_t v = std::abs(2 * int32_t{sample} - 255) * kMeterUnitsPerStep;
        if (v > r.peak) r.peak = v;
        else if (r.peak > 0) --r.peak;
        r.level = r.peak * 100 / kMeterFullScale;
        r.meter_divider = 0;
    }
    s.detector.sample = sample;
    Service_leds(s);
    return true;
}

void Note_led(ReceiveDriver& r, uint8_t state)
{
    r.led_state = state;
    if (state == r.last_led_state) return;
    // When this sample is heard: its distance from the start of its block, after the block's arrival.
    const int32_t time =
        r.samples_since_block * kMillisecondsPerSecond / kRateConstant + static_cast<int32_t>(r.block_time);
    r.leds[r.led_count] = {time, state};
    r.last_led_state = state;
    ++r.led_count;
}

namespace {

// The lamp change whose time has come, if any; false when none was due.
bool show_next_led(Station& s)
{
    ReceiveDriver& r = s.receiver;
    if (!r.pending_flag && r.led_read != r.led_count) {
        r.pending = r.leds[r.led_read++];
        r.pending_flag = true;
    }
    if (!r.pending_flag || !clock_reached(s.clock.milliseconds(), r.pending.time)) return false;
    paint_leds(s, r.pending.state);
    if (r.led_read != r.led_count) r.pending = r.leds[r.led_read++];
    else r.pending_flag = false;
    return true;
}

}  // namespace

void Service_leds(Station& s)
{
    ReceiveDriver& r = s.receiver;
    if (++r.service_divider < kLampEverySamples) return;
    r.service_divider = 0;
    show_next_led(s);
}

void show_due_leds(Station& s)
{
    // Every change that fell due since the last tick, so that the lamps stand as the audio
    // heard now would set them.
    while (show_next_led(s)) {
    }
}

void Affiche_recu(Station& s, uint8_t ch)
{
    ReceiveDriver& r = s.receiver;
    if (r.pane.size() >= kPaneLimit) {
        r.pane.erase(0, r.pane.size() - kPaneKept);
        s.view->received_pane_replaced(r.pane);
    }
    if (ch == '*') Son_haut_parleur(s, 1000, 20);
    // The pane's text holds a line break as CR LF, and its length counts both.
    if (ch == 13) r.pane += "\r\n";
    else r.pane += static_cast<char>(ch);
    s.view->received_character(ch);
}

void clear_sample_string(ReceiveDriver& r, int32_t block_samples)
{
    r.oldest_buffer = 1;  // the capture's open queues buffer 1 first
    r.samples.clear();
    r.samples.reserve(2 * static_cast<std::size_t>(block_samples > 0 ? block_samples : 0));
    r.read_position = 1;
    r.sample_count = 0;
    if (r.pane.capacity() < kPaneLimit + 2) r.pane.reserve(kPaneLimit + 2);
}

void reset_leds(ReceiveDriver& r, uint32_t now)
{
    r.service_divider = 0;
    r.samples_since_block = 0;
    r.pending.time = static_cast<int32_t>(now);
    r.block_time = now;
    r.led_count = 0;
    r.led_read = 0;
    r.led_state = 0;
    r.last_led_state = 0;
    r.pending_flag = false;
}

}  // namespace kavolin
