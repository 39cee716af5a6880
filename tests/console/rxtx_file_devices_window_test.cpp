// Recordings as the windows' sound card, paced by the clock as a card would be: what was
// received is shown to its last character, the clock goes on after the recording, and what is
// sent is written at the real pace, every transmission of the run kept.
#include <QLabel>
#include <sndfile.h>

#include <fstream>
#include <iterator>

#include "cli/live_station.h"
#include "console/rxtx_window_fixture.h"
#include "transmit/mode_switch.h"

namespace kavolin::test {
namespace {

class RxTxFileDevicesTest : public RxTxWindowTest {
protected:
    // The devices as the windowed program makes them from file: names.
    void use_file_devices(const std::string& recording)
    {
        devices.capture_name = "file:" + recording;
        devices.playback_name = "file:" + (dir / "sent.wav").string();
        devices.capture = make_capture_device(devices.capture_name);
        devices.playback = make_playback_device(devices.playback_name);
        use_file_devices_as_sound_card(devices, clock);
        s.capture = devices.capture.get();
        s.playback = devices.playback.get();
    }
    double seconds_in(const std::string& path)
    {
        SF_INFO info{};
        SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
        if (!f) return -1;
        sf_close(f);
        return static_cast<double>(info.frames) / info.samplerate;
    }
    LiveDevices devices;
};

TEST_F(RxTxFileDevicesTest, TheLastCharacterIsShownAndTheClockGoesOnAfterTheRecording)
{
    const std::string recording = encode_recording(dir, "pse.wav", "RYRY PSE K");
    use_file_devices(recording);
    ASSERT_TRUE(open());
    EXPECT_TRUE(wait_for([this] { return text("Memo1").endsWith(QStringLiteral("PSE K")); }))
        << text("Memo1").toStdString();
    // The recording and its two thirds of a second of idle fill this many blocks; more come.
    const auto blocks = static_cast<uint32_t>((seconds_in(recording) + 2.0 / 3) * 3) + 1;
    ASSERT_TRUE(wait_for([&] { return s.receiver.blocks_taken > blocks; })) << s.receiver.blocks_taken;
    const QString shown = find<QLabel>("heure_date")->text();
    EXPECT_TRUE(wait_for([&] { return find<QLabel>("heure_date")->text() != shown; }));
}

// Sent text goes out at 45 bauds, about six characters a second, and each transmission of the
// run is kept in the played file after the one before.
TEST_F(RxTxFileDevicesTest, WhatIsSentIsWrittenAtTheRealPaceAndEveryTransmissionIsKept)
{
    use_file_devices(sample_recording());
    ASSERT_TRUE(open());
    type(QStringLiteral("RYRYRYRYRYRYRYRYRYRYRYRYRYRYRYRY"));
    key(Qt::Key_Escape);
    ASSERT_EQ(s.En_emission, 1);
    QTest::qWait(1000);
    EXPECT_LT(text("Memo2").size(), 16) << text("Memo2").toStdString();
    // Back to reception once everything has been heard, then a second transmission.
    ASSERT_TRUE(wait_for([this] { return transmission_drained(s); }));
    key(Qt::Key_Escape);
    ASSERT_EQ(s.En_reception, 1);
    type(QStringLiteral("DE F6ABC K"));
    key(Qt::Key_Escape);
    ASSERT_TRUE(wait_for([this] { return transmission_drained(s); }));
    key(Qt::Key_Escape);
    w->close();
    const std::string sent = (dir / "sent.wav").string();
    const std::string line = "'" + kavolin_binary() + "' decode '" + sent + "' > '" + (dir / "decoded.txt").string() + "'";
    ASSERT_EQ(std::system(line.c_str()), 0);
    std::ifstream in(dir / "decoded.txt");
    const std::string decoded{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(decoded.find("RYRYRYRYRYRYRYRYRYRYRYRYRYRYRYRY"), std::string::npos) << decoded;
    EXPECT_NE(decoded.find("DE F6ABC K"), std::string::npos) << decoded;
    EXPECT_LT(decoded.find("RYRY"), decoded.find("DE F6ABC K"));
}

}  // namespace
}  // namespace kavolin::test
