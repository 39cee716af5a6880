// The detector and demodulator against reference_model.py, an independent model written from
// their formulas with exact integers: every sample's filter output and energies, and every
// decision of the state machine, value for value, on short noisy recordings.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <numbers>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "receive/demodulator.h"
#include "receive/receive_fixture.h"
#include "receive/tone_detector.h"
#include "support/fsk_generator.h"
#include "support/temp_dir.h"

namespace kavolin::test {
namespace {

std::string in_quotes(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

const std::string kModel = std::string(KAVOLIN_TEST_SOURCE_DIR) + "/tests/receive/reference_model.py";

enum class Shape {
    Text,              // a few characters after a mark lead-in
    StartIntoSilence,  // a space burst then silence: energies tie at 0 through a whole character
    Ramps,             // tones fading in slowly, so that energies pass the idle threshold in small steps
};

struct ModelCase {
    const char* what;
    Shape shape;
    uint16_t speed;
    uint16_t mark, space;          // the detector's, Hz
    double sent_mark, sent_space;  // the recording's, Hz
    double amplitude, noise_rms;   // of full scale
    uint64_t seed;
};

const ModelCase kCases[] = {
    {"45 baud", Shape::Text, 45, 1275, 1445, 1275, 1445, 0.1, 0.12, 1},
    {"50 baud", Shape::Text, 50, 1275, 1700, 1275, 1700, 0.1, 0.12, 2},
    {"75 baud, its extra samples", Shape::Text, 75, 1275, 1700, 1275, 1700, 0.1, 0.12, 3},
    {"100 baud", Shape::Text, 100, 1275, 1700, 1275, 1700, 0.1, 0.1, 4},
    {"45 baud reversed", Shape::Text, 45, 1445, 1275, 1445, 1275, 0.1, 0.12, 5},
    {"45 baud, 30 Hz off tune", Shape::Text, 45, 1275, 1445, 1305, 1475, 0.1, 0.1, 6},
    {"45 baud tuned to odd tones", Shape::Text, 45, 1305, 1475, 1305, 1475, 0.1, 0.1, 7},
    {"clipped full scale", Shape::Text, 45, 1275, 1445, 1275, 1445, 0.9, 0.4, 8},
    {"buried in noise", Shape::Text, 45, 1275, 1445, 1275, 1445, 0.05, 0.25, 9},
    {"start bits into silence", Shape::StartIntoSilence, 45, 1275, 1445, 1275, 1445, 0.1, 0, 10},
    {"start bits into silence at 100 baud", Shape::StartIntoSilence, 100, 1275, 1700, 1275, 1700, 0.1, 0, 11},
    {"tones fading in", Shape::Ramps, 45, 1275, 1445, 1275, 1445, 0, 0, 12},
};

void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.what; }

class ReferenceModel : public ReceiveFixture, public ::testing::WithParamInterface<ModelCase> {
protected:
    void SetUp() override
    {
        if (std::system("python3 -c '' 2>/dev/null") != 0) GTEST_SKIP() << "python3 is not installed";
        const ModelCase& c = GetParam();
        FskTones tones;
        tones.mark_hz = c.sent_mark;
        tones.space_hz = c.sent_space;
        tones.bit_seconds = c.speed == 45 ? 0.022 : 1.0 / c.speed;
        tones.amplitude = c.amplitude;
        tones.noise_rms = c.noise_rms;
        tones.noise_seed = c.seed;
        if (c.shape == Shape::Ramps) {
            make_ramps(c.sent_mark, c.sent_space);
        } else {
            FskWriter w(samples, 22050, tones);
            w.silence(0.15);
            if (c.shape == Shape::Text) {
                w.mark(0.25);
                w.characters(ita2_codes("RY 73 K"));
                w.mark(0.1);
            } else {
                for (int i = 0; i < 3; ++i) {
                    w.mark(0.2);
                    w.tone(c.sent_space, 0.03);
                    w.silence(0.3);
                }
            }
        }
        std::ofstream(dir / "in.u8", std::ios::binary)
            .write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size()));

        s.params.speed = c.speed;
        Parametres_vitesse(s);
        Frequences_defaut(s);  // the window length of the speed
        s.params.mark = c.mark;
        s.params.space = c.space;
        Init_detecteur(s);
    }

    // Each tone rises from nothing to 4 sample units and stops, at slopes that differ a little.
    // Held whole in the receive string, which the driver never lets grow past two blocks: kept
    // short enough that the demodulator's count of waiting time stays within 32 bits.
    void make_ramps(double mark, double space)
    {
        samples.assign(3000, 128);
        for (int i = 0; i < 20; ++i) {
            const double hz = i % 2 ? space : mark;
            const int length = 3500 + 150 * i;
            for (int n = 0; n < length; ++n) {
                const double a = 4.0 * n / length;
                samples.push_back(static_cast<uint8_t>(std::lround(128 + a * std::sin(2 * std::numbers::pi * hz * n / 22050))));
            }
            samples.insert(samples.end(), 3500, 128);
        }
    }

    std::vector<std::string> model(const char* what)
    {
        const ModelCase& c = GetParam();
        const std::string command = "python3 " + in_quotes(kModel) + " " + std::to_string(c.speed) + " " +
                                    std::to_string(c.mark) + " " + std::to_string(c.space) + " " + what + " " +
                                    in_quotes(dir / "in.u8") + " >" + in_quotes(dir / "model.txt");
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::vector<std::string> lines;
        std::ifstream in(dir / "model.txt");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Line by line, naming the first that differs rather than printing thousands.
    static void expect_same(const std::vector<std::string>& engine, const std::vector<std::string>& model)
    {
        for (std::size_t i = 0; i < std::min(engine.size(), model.size()); ++i)
            ASSERT_EQ(engine[i], model[i]) << "line " << i + 1;
        ASSERT_EQ(engine.size(), model.size());
    }

    std::vector<uint8_t> samples;
    TempDir dir;
};

TEST_P(ReferenceModel, FilterOutputAndEnergiesOfEverySample)
{
    const ToneDetector& t = s.detector;
    std::vector<std::string> engine;
    std::ostringstream h;
    h << "h";
    for (int32_t v : t.h) h << ' ' << v;
    engine.push_back(h.str());
    engine.push_back("N " + std::to_string(t.mark.N) + " " + std::to_string(t.space.N));
    for (uint8_t sample : samples) {
        s.detector.sample = sample;
        Pas_detecteur(s);
        engine.push_back(std::to_string(t.x) + " " + std::to_string(mark_energy(t)) + " " +
                         std::to_string(space_energy(t)));
    }
    expect_same(engine, model("energies"));
}

TEST_P(ReferenceModel, EveryDecisionOfTheDemodulator)
{
    hold(samples);
    const Demodulator& m = s.demodulator;
    std::vector<std::string> engine;
    for (;;) {
        const uint8_t state = m.state;
        const int32_t position = s.receiver.read_position;
        Pas_decodage(s);
        if (m.state == state && s.receiver.read_position == position) break;
        if (m.state != state || state == 3)
            engine.push_back(std::to_string(s.receiver.read_position) + " " + std::to_string(m.state) + " " +
                             std::to_string(m.code) + " " + std::to_string(m.mark_sum) + " " +
                             std::to_string(m.space_sum) + " " + std::to_string(s.receiver.led_state));
    }
    expect_same(engine, model("decisions"));
    // Not a vacuous comparison: the clean cases decode characters.
    EXPECT_GT(engine.size(), 10u);
}

INSTANTIATE_TEST_SUITE_P(Recordings, ReferenceModel, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

}  // namespace
}  // namespace kavolin::test
