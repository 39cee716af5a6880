// The spectrum's integer FFT against fft_model.py, an independent model written from its
// formulas with exact integers: every bin of the band, value for value, over four frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "receive/fft.h"
#include "support/temp_dir.h"

namespace kavolin::test {
namespace {

TEST(FftModel, EveryBinOfTheBandOverFourFrames)
{
    if (std::system("python3 -c '' 2>/dev/null") != 0) GTEST_SKIP() << "python3 is not installed";
    TempDir dir;
    FourierState f;
    setup_fourier(f, 2048);

    // Two tones near the full scale the spectrum delivers, noise, clicks, and a stronger tone
    // right on bin 300, whose last stages' products pass 32 bits.
    std::vector<std::vector<int32_t>> frames(4, std::vector<int32_t>(2048, 0));
    uint32_t noise = 12345;
    for (int n = 0; n < 2048; ++n) {
        noise = noise * 1664525u + 1013904223u;
        const double t = n / 5512.0;
        frames[0][n] = static_cast<int32_t>(std::lround(14000 * std::sin(2 * std::numbers::pi * 1275 * t) +
                                                        5000 * std::sin(2 * std::numbers::pi * 1445 * t)));
        frames[1][n] = static_cast<int32_t>(std::lround(19000 * std::sin(2 * std::numbers::pi * 1700 * t))) +
                       static_cast<int32_t>(noise >> 21) - 1024;
        frames[2][n] = (n % 512 == 0 ? -20000 : 0) + static_cast<int32_t>(noise >> 24) - 128;
        frames[3][n] = static_cast<int32_t>(std::lround(32000 * std::cos(2 * std::numbers::pi * 300 * n / 2048)));
    }
    std::ofstream in(dir / "frames.txt");
    for (const auto& frame : frames) {
        for (int32_t v : frame) in << v << ' ';
        in << '\n';
    }
    in.close();

    std::vector<std::string> engine;
    for (const auto& frame : frames) {
        f.input = frame;
        fourier_frame(f);
        for (int32_t bin = kFourierFirstBin; bin <= kFourierLastBin; ++bin)
            engine.push_back(std::to_string(bin) + " " + std::to_string(f.real[bin]) + " " +
                             std::to_string(f.imag[bin]) + " " + std::to_string(f.magnitude[bin]));
    }

    const std::string model = std::string(KAVOLIN_TEST_SOURCE_DIR) + "/tests/receive/fft_model.py";
    const std::string command = "python3 '" + model + "' '" + (dir / "frames.txt").string() + "' >'" +
                                (dir / "model.txt").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<std::string> expected;
    std::ifstream out(dir / "model.txt");
    for (std::string line; std::getline(out, line);) expected.push_back(line);
    ASSERT_EQ(engine.size(), expected.size());
    for (std::size_t i = 0; i < engine.size(); ++i) ASSERT_EQ(engine[i], expected[i]) << "line " << i + 1;
}

}  // namespace
}  // namespace kavolin::test
