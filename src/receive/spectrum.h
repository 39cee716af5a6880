#pragma once
// The spectrum of the received audio (200 to 2500 Hz) and click-to-tune. The engine computes
// what the image shows and keeps it here; the window paints it in spectrum_changed().
#include <array>
#include <cstdint>
#include <string>

namespace kavolin {

struct Station;
struct EngineParameters;
struct FourierState;

constexpr int32_t kSpectrumLowHz = 200;       // left edge of the image
constexpr int32_t kSpectrumHighHz = 2500;     // right edge
constexpr int32_t kBinWidth = 2691;           // thousandths of a hertz per bin (5512 / 2048 Hz)
constexpr int32_t kFirstDisplayedBin = 74;    // 200 Hz
constexpr int32_t kLastDisplayedBin = 929;    // 2500 Hz
constexpr int32_t kGridIntervals = 23;        // a vertical line every 100 Hz
constexpr int32_t kDisplayFullScale = 300;    // top of the compressed scale
constexpr int32_t kMaxCurvePoints = 1001;     // the widest image the curve has room for
constexpr int32_t kSpectrumPoints = 2048;     // FFT size set up with the reception

// Geometry used until a window tells its own: 20 pixels per 100 Hz.
constexpr int32_t kDefaultSpectrumWidth = 461;
constexpr int32_t kDefaultSpectrumHeight = 121;
constexpr int32_t kDefaultSpectrumTextHeight = 10;

// Written at (0, 0) over aqua, bold blue, size 6, above the grid lines it labels.
constexpr const char* kSpectrumAxisText =
    "200  500           1000          1500          2000       2500      ";

struct SpectrumPoint {
    int32_t x = 0, y = 0;
    bool operator==(const SpectrumPoint&) const = default;
};
// Pixel edges as the canvas fills them: x from left to right, y from top to bottom.
struct SpectrumRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const SpectrumRect&) const = default;
};
struct SpectrumLine {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const SpectrumLine&) const = default;
};

// What the operation that called spectrum_changed() painted. The window applies it to its
// image in this order, which leaves the same pixels as the engine's own drawing sequence:
// axis and white plot, old curve in white, old band in white, new band in aqua, grid, curve.
struct SpectrumPaint {
    bool set_up = false;          // axis text over aqua at (0, 0), then `plot` filled white
    bool erase_curve = false;     // `previous_curve` with a white solid pen
    bool erase_band = false;      // `band_erase` filled white
    bool fill_band = false;       // `band` filled aqua
    bool grid_and_curve = false;  // dotted blue grid lines, then `curve` with a red solid pen
};

struct SpectrumState {
    // Image geometry, pixels.
    int32_t width = kDefaultSpectrumWidth;
    int32_t height = kDefaultSpectrumHeight;
    int32_t text_height = kDefaultSpectrumTextHeight;
    int32_t plot_height = kDefaultSpectrumHeight - kDefaultSpectrumTextHeight;
    SpectrumRect plot;

    // Weak signals linear, strong ones logarithmic: 0..1000 onto 0..300.
    std::array<uint16_t, 1001> compression{};

    std::array<SpectrumLine, 11> horizontal_lines{};
    std::array<SpectrumLine, kGridIntervals + 1> vertical_lines{};

    std::array<SpectrumPoint, kMaxCurvePoints> curve{};           // the curve drawn last
    std::array<SpectrumPoint, kMaxCurvePoints> previous_curve{};  // the one it replaced
    int32_t curve_points = 0;
    int32_t previous_points = 0;

    SpectrumRect band;         // the aqua band
    SpectrumRect band_erase;   // where the previous band was
    int32_t old_x = 0;         // column of the drawn band
    bool band_drawn = false;
    bool marker_press = false; // the next press is the marker's own and must not retune
    bool first_drawing = true; // for the whole run of the program
    bool wanted = true;        // false where nothing shows or presses the spectrum
    bool waterfall = false;    // the image's place shows the waterfall of the same frames
    uint32_t frames = 0;       // spectra computed since the program started

    // Decimation of a block down to 5512 samples per second.
    uint16_t step = 0;
    int32_t previous_index = 0;
    int32_t index = 0;
    int32_t stored = 0;

    SpectrumPaint paint;
};

void build_compression_table(Station& s);
// The window tells the engine the size of its image and the height of the axis text.
void set_spectrum_image(Station& s, int width, int height, int text_height);
// Set-up with the geometry last told (the default one when no window has told any).
void set_up_spectrum(Station& s);
// Set-up with the image's size in pixels and the height of its axis labels.
void set_up_spectrum(Station& s, int width, int height, int text_height);
// One steady-state block of Taille_bloc samples.
void Spectre_bloc(Station& s, const uint8_t* block);
// A press on the image at column x.
void Image_spectreMouseDown(Station& s, int x);

// The curve of the three-frame sums, one point a column; called by Spectre_bloc.
void draw_spectrum_curve(SpectrumState& sp, const FourierState& f);

// The image column that shows `hz`, within 0 .. width - 1.
int spectrum_column(const Station& s, uint32_t hz);
// F_reception: "1275 Hz / 1445 Hz".
std::string frequency_label(const EngineParameters& p);
void show_frequency_label(Station& s);

}  // namespace kavolin
