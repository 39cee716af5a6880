// One block's spectrum as the window shows it: decimation, transform and curve in the engine,
// then the image painted from them. The window does this for every block it takes in.
#include <QApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "../quiet_messages.h"
#include "receive/fft.h"
#include "receive/spectrum.h"
#include "receive/spectrum_widget.h"
#include "station/clock.h"
#include "station/station.h"

namespace {

using namespace kavolin;

class ImageView final : public RxTxView {
public:
    ImageView(Station& s, SpectrumImage& image) : s_(s), image_(image) {}
    void spectrum_changed() override { image_.apply(s_.spectrum); }

private:
    Station& s_;
    SpectrumImage& image_;
};

// Two tones of a 45-baud signal with some noise, as 8-bit capture samples.
std::vector<uint8_t> signal_block(int n)
{
    std::vector<uint8_t> block(static_cast<std::size_t>(n));
    uint32_t noise = 12345;
    for (int i = 0; i < n; ++i) {
        const double hz = (i / 485) % 2 ? 1275.0 : 1445.0;
        noise = noise * 1103515245u + 12345u;
        const double v = 90.0 * std::sin(2 * M_PI * hz * i / 22050.0) + static_cast<int>(noise >> 28) - 8;
        block[static_cast<std::size_t>(i)] = static_cast<uint8_t>(std::lround(128 + v));
    }
    return block;
}

void BM_SpectrumOfOneBlock(benchmark::State& state)
{
    bench::QuietMessages messages;
    SystemClock clock;
    Station s(messages, clock);
    SpectrumImage image;
    const int text_height = image.set_image_size(443, 121);
    ImageView view(s, image);
    s.view = &view;
    s.params.rate = 22050;
    s.params.Taille_bloc = 7350;
    s.params.speed = 45;
    s.params.mark = 1275;
    s.params.space = 1445;
    build_compression_table(s);
    set_up_spectrum(s, 443, 121, text_height);
    set_up_fourier(s, kSpectrumPoints);
    const std::vector<uint8_t> block = signal_block(s.params.Taille_bloc);
    for (auto _ : state) Spectre_bloc(s, block.data());
}
BENCHMARK(BM_SpectrumOfOneBlock)->Unit(benchmark::kMillisecond);

}  // namespace
