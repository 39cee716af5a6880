#include "receive/spectrum.h"

#include <algorithm>
#include <cmath>

#include "receive/click_to_tune.h"
#include "receive/receive_control.h"
#include "station/station.h"

namespace kavolin {

namespace {

constexpr int32_t kDisplayedBins = kLastDisplayedBin - kFirstDisplayedBin;  // 855
constexpr int32_t kDecimatedRate = 5512;  // samples per second fed to the FFT
constexpr int32_t kSampleScale = 20000;   // full-scale FFT input

// The marker's own column, which may be W at 2500 Hz and negative below 200 Hz.
int32_t marker_column(int32_t width, int64_t hz)
{
    const int64_t bin = hz * 1000 / kBinWidth;
    const int64_t q = width * 10 * (bin - kFirstDisplayedBin) / kDisplayedBins;
    return static_cast<int32_t>(q / 10 + (q % 10 > 5 ? 1 : 0));
}

bool labelled(int32_t a)
{
    return a == 0 || a == 3 || a == 8 || a == 13 || a == 18 || a == 23;
}

void build_grid(SpectrumState& sp)
{
    const int32_t w = sp.width;
    const int32_t h = sp.height;
    for (int32_t i = 0; i < static_cast<int32_t>(sp.horizontal_lines.size()); ++i) {
        const int32_t y = (h - 1) - i * sp.plot_height / 10;
        sp.horizontal_lines[i] = {0, y, w - 1, y};
    }
    for (int32_t a = 0; a <= kGridIntervals; ++a) {
        const int32_t x = a * (w - 1) / kGridIntervals;
        // The lines under the axis labels reach up into the text.
        const int32_t top = sp.text_height - (labelled(a) ? 4 : 1);
        sp.vertical_lines[a] = {x, top, x, h};
    }
}

// A block fills the input and a press reads bins up to 966: both need the arrays even when
// no reception set-up has built them yet.
void ensure_fourier(Station& s)
{
    if (s.fourier.L == 0) setup_fourier(s.fourier, kSpectrumPoints);
}

int32_t display_value(const FourierState& f, int32_t bin)
{
    return std::min(f.magnitude[bin] / 10, 1000);
}

// Samples 0..255 become -20000..20000, about every fourth one kept.
void decimate(Station& s, const uint8_t* block)
{
    SpectrumState& sp = s.spectrum;
    FourierState& f = s.fourier;
    sp.step = 0;
    sp.previous_index = 0;
    sp.index = 0;
    sp.stored = 0;
    const int64_t rate = s.params.rate;
    for (int32_t i = 1; i <= s.params.Taille_bloc; ++i) {
        sp.step = static_cast<uint16_t>(i);
        sp.index = static_cast<int32_t>(int64_t{i} * kDecimatedRate / rate);
        if (sp.index == sp.previous_index) continue;
        sp.previous_index = sp.index;
        if (sp.stored >= f.N) continue;  // a block longer than the transform: the rest is lost
        const int32_t sample = block[i - 1];
        f.input[sp.stored++] = (10 * sample - 1275) * kSampleScale / 1275;
    }
}

// The band at column x, and the retuning when the operator pressed there.
void press(Station& s, int32_t x)
{
    SpectrumState& sp = s.spectrum;
    const int32_t w = sp.width;
    x = std::clamp(x, 0, w);
    const int32_t half = w / 35;
    if (sp.band_drawn) {
        sp.band_erase = {std::max(0, sp.old_x - half), sp.plot.top, std::min(w - 1, sp.old_x + half),
                         sp.plot.bottom};
        sp.paint.erase_band = true;
    }
    sp.band = {std::max(0, x - half), sp.plot.top, std::min(w, x + half), sp.plot.bottom};
    sp.paint.fill_band = true;
    sp.paint.grid_and_curve = true;

    // The marker records its column too, so that a band it leaves behind is erased next time.
    const bool operator_press = !sp.marker_press;
    sp.marker_press = false;
    sp.old_x = x;
    sp.band_drawn = true;
    if (!operator_press) return;

    const int32_t span = kSpectrumHighHz - kSpectrumLowHz;
    const int32_t low_hz = sp.band.left * span / w + kSpectrumLowHz;
    const int32_t high_hz = sp.band.right * span / w + kSpectrumLowHz;
    const TonePair tones = estimate_tones(s.params, s.fourier, low_hz * 1000 / kBinWidth,
                                          high_hz * 1000 / kBinWidth);
    if (!tones.found) return;
    s.params.tuned = 1;
    s.params.mark = tones.mark;
    s.params.space = tones.space;
    show_frequency_label(s);
    Relance_reception(s);
}

}  // namespace

void draw_spectrum_curve(SpectrumState& sp, const FourierState& f)
{
    if (!sp.first_drawing) {
        sp.previous_curve = sp.curve;
        sp.previous_points = sp.curve_points;
        sp.paint.erase_curve = true;
    }
    const int32_t strongest = strongest_bin(f, kFirstDisplayedBin, kLastDisplayedBin);
    int32_t previous_bin = kFirstDisplayedBin - 1;
    for (int32_t x = 0; x < sp.width; ++x) {
        const int32_t bin = kFirstDisplayedBin + kDisplayedBins * x / (sp.width - 1);
        int32_t v = display_value(f, bin);
        // Columns step over bins; the strongest one must still show.
        if (strongest > previous_bin && strongest <= bin) v = display_value(f, strongest);
        previous_bin = bin;
        sp.curve[x] = {x, (sp.height - 1) - sp.compression[v] * sp.plot_height / kDisplayFullScale};
    }
    sp.curve_points = sp.width;
    sp.paint.grid_and_curve = true;
}

void build_compression_table(Station& s)
{
    auto& t = s.spectrum.compression;
    for (int32_t v = 0; v <= 100; ++v) t[v] = static_cast<uint16_t>(2 * v);
    for (int32_t v = 100; v <= 1000; ++v) t[v] = static_cast<uint16_t>(std::lround(100.0 * std::log10(v)));
}

void set_spectrum_image(Station& s, int width, int height, int text_height)
{
    SpectrumState& sp = s.spectrum;
    // The curve has room for 1001 columns, and the column scale divides by W - 1.
    sp.width = std::clamp(width, 2, kMaxCurvePoints);
    sp.height = std::max(height, 1);
    sp.text_height = std::clamp(text_height, 0, sp.height - 1);
}

void set_up_spectrum(Station& s)
{
    SpectrumState& sp = s.spectrum;
    sp.paint = {};
    sp.plot_height = sp.height - sp.text_height;
    sp.plot = {0, (sp.height - 1) - sp.plot_height, sp.width - 1, sp.height - 1};
    build_grid(sp);
    sp.paint.set_up = true;
    s.view->spectrum_changed();
    show_frequency_label(s);
}

void set_up_spectrum(Station& s, int width, int height, int text_height)
{
    set_spectrum_image(s, width, height, text_height);
    set_up_spectrum(s);
}

void Spectre_bloc(Station& s, const uint8_t* block)
{
    if (s.params.rate <= 0 || !s.spectrum.wanted) return;
    ensure_fourier(s);
    SpectrumState& sp = s.spectrum;
    sp.paint = {};
    decimate(s, block);
    fourier_frame(s.fourier);
    ++sp.frames;
    draw_spectrum_curve(sp, s.fourier);

    int32_t hz = std::max(s.params.mark, s.params.space);
    if (sp.first_drawing) hz = default_space(s.params.speed);
    sp.first_drawing = false;
    sp.marker_press = true;
    press(s, marker_column(sp.width, hz));
    s.view->spectrum_changed();
}

void Image_spectreMouseDown(Station& s, int x)
{
    if (s.En_emission) return;  // the image is disabled while transmitting
    ensure_fourier(s);
    s.spectrum.paint = {};
    press(s, x);
    s.view->spectrum_changed();
}

int spectrum_column(const Station& s, uint32_t hz)
{
    return std::clamp(marker_column(s.spectrum.width, hz), 0, s.spectrum.width - 1);
}

std::string frequency_label(const EngineParameters& p)
{
    return std::to_string(p.mark) + " Hz / " + std::to_string(p.space) + " Hz";
}

void show_frequency_label(Station& s) { s.view->show_frequencies(frequency_label(s.params)); }

}  // namespace kavolin
