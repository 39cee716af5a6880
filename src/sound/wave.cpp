#include "sound/wave.h"

#include <string>

#include "station/language.h"
#include "station/station.h"

namespace kavolin {

namespace {

// Reports a failed call in the selected language with its code and turns it into 0 / 1.
int report(Station& s, int code, const char* english, const char* french)
{
    // Code 0 is success and leaves no message.
    if (code == 0) return 0;
    s.messages.error(std::string(choose(s.Langue, english, french)) + std::to_string(code));
    return 1;
}

// With report_open_errors other than 1 the message is dropped, but the caller still gets 1.
int report_open(Station& s, int code, const char* english, const char* french)
{
    if (code == 0) return 0;
    if (s.wave.report_open_errors == 1) return report(s, code, english, french);
    return 1;
}

// k must be 1 or 2, as it indexes the slots as k - 1 without a check. An empty slot gives nullptr,
// which on_buffer turns into an error code.
WaveHeader* input_header(Station& s, int k) { return s.wave.input[k - 1] ? &*s.wave.input[k - 1] : nullptr; }
WaveHeader* output_header(Station& s, int k) { return s.wave.output[k - 1] ? &*s.wave.output[k - 1] : nullptr; }

// A call on a missing device or buffer fails with "no such device" rather than crashing.
template <typename Device, typename Call>
int on_device(Device* device, Call call)
{
    // The call runs only with a device, so the lambdas can use their reference without testing it.
    return device ? call(*device) : kWaveErrorBadDevice;
}

template <typename Device, typename Call>
int on_buffer(Device* device, WaveHeader* h, Call call)
{
    // The device is tested first: with neither device nor buffer, the code is the one for the
    // missing device.
    if (!device) return kWaveErrorBadDevice;
    if (!h) return kWaveErrorNotOpen;
    return call(*device, *h);
}

// Fills one slot in two steps, each with its own failure message, and never leaves a header
// without its data.
int allocate(Station& s, std::optional<WaveHeader>& pair, int32_t block, const char* header_failure,
             const char* data_failure)
{
    try {
        // Replaces whatever the slot held, so a buffer still in use by a device must not be
        // allocated again.
        pair.emplace();
    } catch (const std::bad_alloc&) {
        s.messages.error(header_failure);
        return 1;
    }
    try {
        // A negative block becomes 0 here; cast as it is, it would turn into a huge size. The
        // bytes start at 128, the middle of the unsigned 8-bit range.
        pair->data.assign(static_cast<std::size_t>(block > 0 ? block : 0), 128);
    } catch (const std::bad_alloc&) {
        // The header is dropped too, so the slot reads as empty to input_header and output_header.
        pair.reset();
        s.messages.error(data_failure);
        return 1;
    }
    return 0;
}

}  // namespace

// A missing device is not a failure; its count is then that of a default WaveCapabilities. Both
// directions are always asked, so one call can report two errors.
int Capacites(Station& s, WaveCapabilities& input, WaveCapabilities& output)
{
    int failed = 0;
    WaveCapabilities in{}, out{};
    // These two messages carry no code.
    if (s.capture && s.capture->capabilities(in) != 0) {
        s.messages.error(choose(s.Langue, "Error in input capacity determination.",
                                "Erreur sur détermination des capacités d'entrée."));
        // The mask is cleared but the count is kept, so after a failure with devices present the
        // caller gets a mask of 0.
        in.formats = 0;
        failed = 1;
    }
    if (s.playback && s.playback->capabilities(out) != 0) {
        s.messages.error(choose(s.Langue, "Error in output capacity determination.",
                                "Erreur sur détermination des capacités de sortie."));
        out.formats = 0;
        failed = 1;
    }
    // Counts always come back; a mask only with at least one device.
    input.device_count = in.device_count;
    // With no device the caller's old mask stays as it was.
    if (in.device_count > 0) input.formats = in.formats;
    output.device_count = out.device_count;
    if (out.device_count > 0) output.formats = out.formats;
    return failed;
}

// Any k other than 1 means the second slot here.
int allocate_input_pair(Station& s, int k, int32_t block)
{
    return k == 1 ? allocate(s, s.wave.input[0], block, "Erreur allocation header d'entrée",
                             "Erreur allocation buffer d'entrée")
                  : allocate(s, s.wave.input[1], block, "Erreur allocation header d'entrée 2",
                             "Erreur allocation buffer d'entrée 2");
}

int allocate_output_pair(Station& s, int k, int32_t block)
{
    return k == 1 ? allocate(s, s.wave.output[0], block, "Erreur allocation header de sortie",
                             "Erreur allocation buffer de sortie")
                  : allocate(s, s.wave.output[1], block, "Erreur allocation header de sortie 2",
                             "Erreur allocation buffer de sortie 2");
}

// Freeing an empty slot does nothing, so this can follow a failed allocation.
void free_input_pair(Station& s, int k) { s.wave.input[k - 1].reset(); }
void free_output_pair(Station& s, int k) { s.wave.output[k - 1].reset(); }

// Returns 0 when the device opened, 1 otherwise.
int open_input(Station& s, bool eight_bits, int32_t rate, bool stereo)
{
    // The format is stored before the open and stays there if the open fails, until Ferme_capture
    // clears it.
    s.wave.input_format = WaveFormat::pcm(eight_bits ? 8 : 16, static_cast<uint32_t>(rate), stereo ? 2 : 1);
    int code = on_device(s.capture, [&](WaveInputDevice& d) { return d.open(*s.wave.input_format); });
    return report_open(s, code, "Error in opening sound input n°:", "Erreur ouverture entree son n°:");
}

// Output is always mono; only the sample size and the rate are chosen by the caller.
int open_output(Station& s, bool eight_bits, int32_t rate)
{
    s.wave.output_format = WaveFormat::pcm(eight_bits ? 8 : 16, static_cast<uint32_t>(rate), 1);
    int code = on_device(s.playback, [&](WaveOutputDevice& d) { return d.open(*s.wave.output_format); });
    return report_open(s, code, "Error in opening sound output n°:", "Erreur ouverture sortie son n°:");
}

// Has to succeed before queue_input_buffer is called for the same k; Ouvre_capture keeps that
// order.
int prepare_input_header(Station& s, int k)
{
    int code = on_buffer(s.capture, input_header(s, k), [](WaveInputDevice& d, WaveHeader& h) { return d.prepare(h); });
    return k == 1 ? report(s, code, "Error when preparing sampling header n°:", "Erreur préparation header éch. n°:")
                  : report(s, code, "Error when preparing second sampling header n°:",
                           "Erreur préparation header bis éch. n°:");
}

// Hands the slot's own header to the device by reference, so the slot must stay filled while the
// buffer is queued.
int queue_input_buffer(Station& s, int k)
{
    int code = on_buffer(s.capture, input_header(s, k), [](WaveInputDevice& d, WaveHeader& h) { return d.add_buffer(h); });
    return k == 1 ? report(s, code, "Error when preparing sampling buffer n°:", "Erreur préparation buffer éch. n°:")
                  : report(s, code, "Error when preparing second sampling buffer n°:",
                           "Erreur préparation buffer bis éch. n°:");
}

int start_capture(Station& s)
{
    int code = on_device(s.capture, [](WaveInputDevice& d) { return d.start(); });
    return report(s, code, "Error when sampling n°", "Erreur lors de l'échantillonnage n°");
}

// Uses the device's reset, and comes before the headers are unprepared.
int stop_capture(Station& s)
{
    int code = on_device(s.capture, [](WaveInputDevice& d) { return d.reset(); });
    return report(s, code, "Error when stopping sampling n°", "Erreur lors de l'arrêt de l'échantillonnage n°");
}

int unprepare_input_header(Station& s, int k)
{
    int code = on_buffer(s.capture, input_header(s, k), [](WaveInputDevice& d, WaveHeader& h) { return d.unprepare(h); });
    return k == 1 ? report(s, code, "Error when suppressing input header n°",
                           "Erreur de suppression de header d'entrée n°")
                  : report(s, code, "Error when suppressing second input header n°",
                           "Erreur de suppression de header d'entrée bis n°");
}

int close_input(Station& s)
{
    int code = on_device(s.capture, [](WaveInputDevice& d) { return d.close(); });
    return report(s, code, "Error when closing input device n°", "Erreur lors de fermeture du device d'entrée n°");
}

// output_block_done needs the prepared mark, so a block counts as finished only while its header
// is prepared.
int prepare_output_header(Station& s, int k)
{
    int code = on_buffer(s.playback, output_header(s, k), [](WaveOutputDevice& d, WaveHeader& h) { return d.prepare(h); });
    return k == 1 ? report(s, code, "Error when preparing header n°:", "Erreur préparation header n°:")
                  : report(s, code, "Error when preparing second header n°:", "Erreur préparation header bis n°:");
}

int write_output_block(Station& s, int k)
{
    int code = on_buffer(s.playback, output_header(s, k), [](WaveOutputDevice& d, WaveHeader& h) { return d.write(h); });
    return k == 1 ? report(s, code, "Error when writing datas.", "Erreur de restitution des données n°")
                  : report(s, code, "Error when writing second datas.", "Erreur de restitution des données bis n°");
}

// The playback counterpart of stop_capture, also through reset.
int stop_output(Station& s)
{
    int code = on_device(s.playback, [](WaveOutputDevice& d) { return d.reset(); });
    return report(s, code, "Error when stopping datas writing n°", "Erreur d'arrêt de restitution des données n°");
}

int unprepare_output_header(Station& s, int k)
{
    int code = on_buffer(s.playback, output_header(s, k), [](WaveOutputDevice& d, WaveHeader& h) { return d.unprepare(h); });
    return k == 1 ? report(s, code, "Error when suppressing output header n°",
                           "Erreur de suppression de header de sortie n°")
                  : report(s, code, "Error when suppressing second output header n°",
                           "Erreur de suppression de header de sortie bis n°");
}

int close_output(Station& s)
{
    int code = on_device(s.playback, [](WaveOutputDevice& d) { return d.close(); });
    return report(s, code, "Error when closing output device n°", "Erreur lors de fermeture du device de sortie n°");
}

// Polls before reading, so the count is as fresh as the device can give. An empty slot counts as 0
// bytes.
uint32_t recorded_bytes(Station& s, int k)
{
    if (s.capture) s.capture->poll();
    WaveHeader* h = input_header(s, k);
    return h ? h->bytes_recorded : 0;
}

// An empty slot is never done, so a caller waiting for true needs a buffer in it.
bool output_block_done(Station& s, int k)
{
    if (s.playback) s.playback->poll();
    WaveHeader* h = output_header(s, k);
    return h && h->done && h->prepared;
}

// Captures in 8-bit mono at the configured rate, with two buffers of Taille_bloc bytes.
void Ouvre_capture(Station& s)
{
    const int32_t block = s.params.Taille_bloc;
    int failed = allocate_input_pair(s, 1, block);
    // The second allocation runs even after the first has failed, because |= does not skip its
    // right side.
    failed |= allocate_input_pair(s, 2, block);
    if (failed) {
        // A missing buffer cannot be queued: the device stays closed, after the one message.
        free_input_pair(s, 1);
        free_input_pair(s, 2);
        return;
    }
    open_input(s, true, s.params.rate, false);
    // The four buffer calls stop at the first failure; a failed open does not stop them.
    if (prepare_input_header(s, 1) == 0 && prepare_input_header(s, 2) == 0 && queue_input_buffer(s, 1) == 0)
        queue_input_buffer(s, 2);
    // Reached after a failed open or buffer call as well; start then gives its own code and
    // message.
    start_capture(s);
    // Set whatever the device calls returned; only a failed allocation leaves before this point.
    s.wave.capture_open = 1;
}

// The order matters: stop first, unprepare while the device is still open, close, and free the
// buffers only when the device no longer works with them. No result is tested, so one failing step
// does not keep the later ones from running.
void Ferme_capture(Station& s)
{
    stop_capture(s);
    unprepare_input_header(s, 2);
    unprepare_input_header(s, 1);
    close_input(s);
    free_input_pair(s, 1);
    free_input_pair(s, 2);
    s.wave.input_format.reset();
    s.wave.capture_open = 0;
}

}  // namespace kavolin
