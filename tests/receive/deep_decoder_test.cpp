// Our own decoder, run as the program: exact copy of clean recordings at every speed and
// sense, bounded errors in noise and off tune, silence on noise alone, and the same copy at
// any input level; and run as an engine part, on the air: a stronger neighbour that does not
// take the tuning, a sender far off the told pair or drifting, both habits of senders.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "receive/deep_decoder.h"
#include "support/channel.h"
#include "support/fsk_generator.h"
#include "support/program_run.h"
#include "support/speed_cases.h"

namespace kavolin::test {
namespace {

constexpr int kRate = 22050;
constexpr int kFloatWav = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
constexpr int kPcm16Wav = SF_FORMAT_WAV | SF_FORMAT_PCM_16;

std::string shown(std::string text)
{
    for (char& c : text)
        if (c == '\r') c = '\n';
    return text;
}

std::string flat(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != '\n' && c != '\r') out += c;
    return out;
}

constexpr const char* kTraffic = "CQ CQ DE F6XYZ 73 = 599 + QRM? (12/3) 'A&B' $4.50 ,: #7 K\rRYRY -- END!";
constexpr const char* kLetters = "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG PACK MY BOX WITH FIVE DOZEN LIQUOR JUGS "
                                 "SPHINX OF BLACK QUARTZ JUDGE MY VOW CQ CQ DE FOXTROT KILO QUEBEC";

class DeepDecoding : public ProgramRun {
protected:
    // A transmission of `text` at 45 baud with half a second of mark before it, as float audio.
    std::vector<float> transmission(const std::string& text, FskTones tones = {}, double lead_s = 0.5)
    {
        const auto clean = dir / "clean.wav";
        {
            FskWriter w(clean, kRate, kFloatWav, tones);
            w.mark(lead_s);
            w.characters(ita2_codes(text));
            w.mark(0.3);
            EXPECT_TRUE(w.close());
        }
        int rate = 0;
        return read_audio(clean, rate);
    }

    Outcome decode(const std::vector<float>& audio, const std::string& options = "")
    {
        EXPECT_TRUE(write_audio(dir / "in.wav", audio, kRate, kPcm16Wav));
        return sh("$K decode --decoder deep " + options + " in.wav");
    }
};

class DeepCleanCopy : public ProgramRun, public ::testing::WithParamInterface<std::tuple<SpeedCase, bool>> {};

TEST_P(DeepCleanCopy, RecoversTextAtEverySpeedAndSense)
{
    const auto [speed, reversed] = GetParam();
    FskTones tones;
    tones.bit_seconds = speed.bit_seconds;
    tones.mark_hz = reversed ? speed.space : speed.mark;
    tones.space_hz = reversed ? speed.mark : speed.space;
    {
        FskWriter w(dir / "in.wav", kRate, SF_FORMAT_WAV | SF_FORMAT_PCM_U8, tones);
        w.silence(0.2);
        w.mark(0.5);
        w.characters(ita2_codes(kTraffic));
        w.mark(0.2);
        ASSERT_TRUE(w.close());
    }
    const Outcome r =
        sh(std::string("$K decode --decoder deep --speed ") + speed.speed + (reversed ? " --reverse " : " ") + "in.wav");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, shown(kTraffic));
}

INSTANTIATE_TEST_SUITE_P(Speeds, DeepCleanCopy, ::testing::Combine(::testing::ValuesIn(kSpeeds), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string("baud") + std::get<0>(info.param).speed +
                                    (std::get<1>(info.param) ? "_reversed" : "_normal");
                         });

TEST_F(DeepDecoding, CopiesWhatTheTransmitterRecordsAndTheShippedSample)
{
    const Outcome ours = sh("$K encode -o tx.wav 'CQ DE F6XYZ 599 73 K' && $K decode --decoder deep tx.wav");
    EXPECT_EQ(ours.status, 0);
    EXPECT_EQ(ours.out, "CQ DE F6XYZ 599 73 K");
    const std::string sample = quoted(std::string(KAVOLIN_TEST_SOURCE_DIR) + "/data/samples/cq_45_baud.wav");
    const Outcome classic = sh("$K decode --decoder classic " + sample);
    const Outcome deep = sh("$K decode --decoder deep " + sample);
    EXPECT_EQ(deep.out, classic.out);
    EXPECT_FALSE(deep.out.empty());
}

// Bounds on the edit distance: a decoder that got worse breaks the upper one, a test that no
// longer decodes anything breaks it too (every character counts as an error).
// Figures, a space, then a letter sent without a letters shift, as senders that unshift on
// space key it: read as a letter where a space returns to letters, as a figure where only LTRS
// does. Nothing in so short a stream shows the sender's habit, so the deep decoder's automatic
// mode keeps to the commoner one; the classic's keeps to the shift codes.
TEST_F(DeepDecoding, UnshiftOnSpaceInBothDecoders)
{
    {
        FskWriter w(dir / "in.wav", kRate, SF_FORMAT_WAV | SF_FORMAT_PCM_U8, FskTones{});
        w.mark(0.5);
        w.characters({31, 27, 23, 4, 3, 3});  // LTRS FIGS 1 space A A
        w.mark(0.3);
        ASSERT_TRUE(w.close());
    }
    struct Case {
        const char* decoder;
        const char* option;
        const char* expected;
    } const cases[] = {
        {"classic", "--unshift-on-space", "1 AA"},      {"deep", "--unshift-on-space", "1 AA"},
        {"classic", "--unshift-on-space on", "1 AA"},   {"deep", "--unshift-on-space on", "1 AA"},
        {"classic", "--no-unshift-on-space", "1 --"},   {"deep", "--no-unshift-on-space", "1 --"},
        {"classic", "--unshift-on-space off", "1 --"},  {"deep", "--unshift-on-space=off", "1 --"},
        {"classic", "--unshift-on-space auto", "1 --"}, {"deep", "--unshift-on-space auto", "1 AA"},
        {"classic", "", "1 --"},                        {"deep", "", "1 AA"},  // as the settings' defaults say
    };
    for (const Case& c : cases)
        EXPECT_EQ(sh(std::string("$K decode ") + c.option + " --decoder " + c.decoder + " in.wav").out, c.expected)
            << c.decoder << " " << c.option;
}

TEST_F(DeepDecoding, StaysWithinBoundedErrorsInNoiseAndOffTune)
{
    struct Case {
        const char* what;
        double offset_hz;  // the sender off the tuned tones
        double snr_db;
        double space_gain;
        std::size_t most_errors;
    } const cases[] = {
        {"in noise at -5 dB", 0, -5, 1.0, 3},
        {"30 Hz off tune, AFC on, at -4 dB", 30, -4, 1.0, 4},
        {"20 Hz below tune, AFC on, at -4 dB", -20, -4, 1.0, 4},
        {"space 6 dB weaker, at -4 dB", 0, -4, 0.5, 4},
    };
    for (const Case& c : cases) {
        FskTones tones;
        tones.mark_hz += c.offset_hz;
        tones.space_hz += c.offset_hz;
        tones.space_gain = c.space_gain;
        std::vector<float> x = transmission(kLetters, tones, 1.0);
        add_white_noise(x, kRate, signal_power(x), c.snr_db, 7);
        scale_to_peak(x, 0.9);
        const Outcome r = decode(x, "--mark 1275 --space 1445");
        EXPECT_EQ(r.status, 0) << c.what;
        EXPECT_LE(edit_distance(kLetters, flat(r.out)), c.most_errors) << c.what << ": " << r.out;
    }
}

// Tuned a few Hz off each tone, with a shift that differs from the sender's, it copies from
// the first character after a short lead-in; tuned across a signal, so that one of its tones
// lies between the filters and the other outside, it prints nothing rather than reading one
// tone's keying as on and off.
TEST_F(DeepDecoding, CopiesAPairTunedAFewHzOffAndNothingFromOneToneInsideThePair)
{
    struct Case {
        const char* what;
        double mark, space;  // Hz, as sent
        const char* tuning;
        std::string expected;
    } const cases[] = {
        {"shift 7 Hz wider than sent", 2125, 2295, "--mark 2121 --space 2298", kLetters},
        {"one tone inside the pair", 1585, 1415, "--mark 1275 --space 1445", ""},
        {"the other tone inside the pair", 1415, 1585, "--mark 1275 --space 1445", ""},
    };
    for (const Case& c : cases) {
        FskTones tones;
        tones.mark_hz = c.mark;
        tones.space_hz = c.space;
        const Outcome r = decode(transmission(kLetters, tones, 0.4), c.tuning);
        EXPECT_EQ(r.status, 0) << c.what;
        EXPECT_EQ(flat(r.out), c.expected) << c.what;
    }
}

TEST_F(DeepDecoding, PrintsNextToNothingOnNoiseAlone)
{
    for (uint64_t seed : {11, 12}) {
        std::vector<float> x(kRate * 60, 0.0f);
        add_white_noise(x, kRate, 1.0, 0, seed);
        scale_to_peak(x, 0.9);
        const Outcome r = decode(x);
        EXPECT_EQ(r.status, 0);
        EXPECT_LE(flat(r.out).size(), 2u) << "seed " << seed << ": " << r.out;
    }
}

// A fixed energy threshold would lose the quiet copy; the decoder follows the level instead.
TEST_F(DeepDecoding, CopiesTheSameAtAnyInputLevel)
{
    const std::vector<float> x = transmission(kTraffic);
    for (double dbfs : {-40.0, -20.0, 0.0}) {
        std::vector<float> y = x;
        scale_to_peak(y, std::pow(10.0, dbfs / 20) * 0.999);
        const Outcome r = decode(y);
        EXPECT_EQ(r.out, shown(kTraffic)) << dbfs << " dBFS";
    }
}


// The decoder as the driver runs it, on 8-bit samples: what it shows, and where its tuning ends.
struct Heard {
    std::string text;
    double offset_hz;
};

Heard heard(std::vector<float> audio, const DeepSetup& setup)
{
    scale_to_peak(audio, 0.9);
    DeepDecoder d;
    d.set_up(setup);
    std::string text;
    uint8_t ch;
    const auto take = [&] {
        while (d.take_character(ch)) text += ch == 13 ? '\n' : static_cast<char>(ch);
    };
    for (float v : audio) {
        d.push(std::clamp(std::round(v * 128.0f), -128.0f, 127.0f));
        take();
    }
    d.flush();
    take();
    return {text, d.tuning_offset()};
}

class DeepOnTheAir : public DeepDecoding {
protected:
    std::vector<float> sent(const std::string& text, double mark, double space, double bit_seconds = 0.022,
                            double lead_s = 0.3)
    {
        FskTones tones;
        tones.mark_hz = mark;
        tones.space_hz = space;
        tones.bit_seconds = bit_seconds;
        std::vector<float> x(kRate / 2, 0.0f);  // half a second of nothing before it
        const std::vector<float> t = transmission(text, tones, lead_s);
        x.insert(x.end(), t.begin(), t.end());
        return x;
    }
};

// A second station 400 Hz above and 20 dB stronger, from the start or from the middle, or 250 Hz
// below and 10 dB stronger, its space tone 80 Hz from the wanted mark, before a wanted text that
// opens after a short idle: the tuning stays on the wanted signal, which copies as without it.
TEST_F(DeepOnTheAir, AStrongerNeighbourNeitherPullsTheTuningNorIsTakenForTheSignal)
{
    const std::string other = "RYRYRYRY DE DL1XYZ DL1XYZ QRL? QRL? RYRYRYRY DE DL1XYZ TEST TEST TEST";
    struct Case {
        double offset_hz, stronger_db, start_s, lead_s;  // lead: the wanted sender's mark before its text
    } const cases[] = {{400, 20, 0, 0.3}, {400, 20, 8, 0.3}, {-250, 10, 0, 0.05}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset_hz << " Hz, " << c.stronger_db << " dB, from " << c.start_s << " s");
        std::vector<float> x = sent(kLetters, 1275, 1445, 0.022, c.lead_s);
        std::vector<float> neighbour = sent(other + " " + other, 1275 + c.offset_hz, 1445 + c.offset_hz);
        add_signal(x, neighbour, kRate, c.stronger_db, c.start_s);
        add_white_noise(x, kRate, signal_power(sent(kLetters, 1275, 1445)), 10, 3);
        const Heard h = heard(x, DeepSetup{});
        EXPECT_LE(edit_distance(kLetters, flat(h.text)), 2u) << h.text;
        EXPECT_NEAR(h.offset_hz, 0, 1.5);
    }
}

// Off the told pair by up to 100 Hz (150 at the 425 Hz shift) from the start, or drifting by
// more than that as it goes: found, copied from its first characters, and followed.
TEST_F(DeepOnTheAir, ASenderOffThePairIsFoundAndFollowed)
{
    struct Case {
        const char* what;
        double mark, space, baud, bit_seconds;
        std::function<double(double)> offset;  // Hz at t seconds
    } const cases[] = {
        {"80 Hz high", 1275, 1445, 1000.0 / 22, 0.022, [](double) { return 80.0; }},
        {"100 Hz low", 1275, 1445, 1000.0 / 22, 0.022, [](double) { return -100.0; }},
        {"150 Hz low at 50 baud", 1275, 1700, 50, 0.020, [](double) { return -150.0; }},
        {"drifting 8 Hz a second", 1275, 1445, 1000.0 / 22, 0.022, [](double t) { return 8.0 * t; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<float> x = frequency_shifted(sent(kLetters, c.mark, c.space, c.bit_seconds), kRate, c.offset);
        DeepSetup setup;
        setup.mark_hz = c.mark;
        setup.space_hz = c.space;
        setup.baud = c.baud;
        const Heard h = heard(x, setup);
        EXPECT_EQ(flat(h.text), kLetters);
        // Where the sender ended, near enough: a drift is measured over the last seconds, and lags.
        const double end = c.offset(static_cast<double>(x.size()) / kRate);
        EXPECT_NEAR(h.offset_hz, end, 3 + 0.1 * std::abs(end));
    }
}

// With the told pair and another within reach at the same level, the told one is copied.
TEST_F(DeepOnTheAir, ASignalOnTheToldPairIsPreferred)
{
    std::vector<float> x = sent(kLetters, 1275, 1700, 0.020);
    add_signal(x, sent("RYRYRYRY DE DL1XYZ QRL? RYRYRYRY DE DL1XYZ QRL? RYRYRYRY DE DL1XYZ", 1415, 1840, 0.020), kRate, 0, 0);
    DeepSetup setup;
    setup.mark_hz = 1275;
    setup.space_hz = 1700;
    setup.baud = 50;
    const Heard h = heard(x, setup);
    EXPECT_LE(edit_distance(kLetters, flat(h.text)), 3u) << h.text;
    EXPECT_NEAR(h.offset_hz, 0, 1.5);
}

// A sender that returns to letters after a space and one that shifts only when the case
// changes: the automatic mode, the default, copies both as typed.
TEST_F(DeepOnTheAir, BothHabitsOfSendersCopyAsTyped)
{
    const std::string text = "UR RST 599 599 NAME JEAN QTH LYON 73 DE F6ABC RIG 100 W TO 3 EL YAGI AT 18 M";
    for (const bool unshift : {true, false}) {
        SCOPED_TRACE(unshift ? "letters after a space" : "shifts where the case changes");
        const auto clean = dir / "habit.wav";
        {
            FskWriter w(clean, kRate, kFloatWav, FskTones{});
            w.silence(0.5);
            w.mark(0.3);
            w.characters(unshift ? unshift_on_space_codes(text) : ita2_codes(text));
            w.mark(0.3);
            ASSERT_TRUE(w.close());
        }
        int rate = 0;
        EXPECT_EQ(flat(heard(read_audio(clean, rate), DeepSetup{}).text), text);
    }
}

// At 100 baud on a 170 Hz shift, clean, after silence: the splash of the first edge is no pair
// to follow, and the text copies from its first character.
TEST_F(DeepOnTheAir, ACleanFastSignalAfterSilenceCopiesFromItsFirstCharacter)
{
    DeepSetup setup;
    setup.baud = 100;
    EXPECT_EQ(flat(heard(sent(kLetters, 1275, 1445, 0.010, 0.5), setup).text), kLetters);
}

// A steady carrier inside one tone's filter, weaker than the signal, as strong, or stronger:
// taken out, the signal copies through it; between the tones it never mattered.
TEST_F(DeepOnTheAir, ASteadyCarrierOnEitherToneIsTakenOut)
{
    struct Case {
        double hz, stronger_db;
        std::size_t most_errors;
    } const cases[] = {
        {1275, -3, 2}, {1445, -3, 2}, {1275, 0, 4}, {1445, 0, 4}, {1275, 6, 12}, {1445, 6, 12}, {1360, -3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hz << " Hz, " << c.stronger_db << " dB");
        std::vector<float> x = sent(kLetters, 1275, 1445);
        const double power = signal_power(x);
        add_signal(x, steady_carrier(x.size(), kRate, c.hz), kRate, c.stronger_db, 0);
        add_white_noise(x, kRate, power, 10, 5);
        const Heard h = heard(x, DeepSetup{});
        EXPECT_LE(edit_distance(kLetters, flat(h.text)), c.most_errors) << h.text;
    }
}

}  // namespace
}  // namespace kavolin::test
