// The reception/transmission window after a recording has been decoded, with its spectrum,
// and with its waterfall and band pane.
#include <sndfile.h>

#include <QElapsedTimer>
#include <QListWidget>
#include <QTest>

#include "console/rxtx_window.h"
#include "logbook/log_file.h"
#include "logbook/qso_entry.h"
#include "receive/block_pacing.h"
#include "rig/memory_rig.h"
#include "screenshots/screenshot.h"
#include "sound/wave_file_device.h"
#include "sound/wave_file_output.h"
#include "support/band_mix.h"
#include "support/channel.h"
#include "support/program_paths.h"

namespace kavolin::shots {
namespace {

struct Devices {
    std::unique_ptr<WaveFileDevice> capture;
    std::unique_ptr<WaveFileOutputDevice> playback;
};

KAVOLIN_SHOT("rxtx_window", [](ShotContext& c) -> std::unique_ptr<QWidget> {
    static Devices devices;
    Station& s = c.station;
    devices.capture =
        std::make_unique<WaveFileDevice>((test::source_directory() / "data/samples/cq_45_baud.wav").string());
    devices.capture->pace_on_demand([&s] { return can_take_block(s); });
    devices.playback = std::make_unique<WaveFileOutputDevice>((c.data_dir / "played.wav").string());
    s.capture = devices.capture.get();
    s.playback = devices.playback.get();
    s.sequences.names = {"CQ", "QRZ", "ANSWER", "RIG", "73", "", "", "TEST"};
    s.log_fields.Call_edit = "F6ABC";
    s.log_fields.name_edit = "JEAN";
    s.log_fields.Ur_rst_edit = "599";
    // Worked before: the line under Call says when.
    s.log.Log_table.push_back(Make_record({"01/12/26 10:00:00", "F6ABC", "JEAN", "14085", "RTTY"}));
    s.log.Present_list.push_back(s.log.Record_count());
    // A rig under control shows where the signal is on the air.
    static MemoryRig rig;
    s.rig = rig.control();
    auto window = std::make_unique<TForm3>(s);
    if (!window->open_window(nullptr, QSize(1024, 768))) return nullptr;
    QElapsedTimer waited;
    waited.start();
    while (!devices.capture->finished() && waited.elapsed() < 30000) QTest::qWait(10);
    // The rig's label looks at its answer four times a second.
    while (s.rig->latest().readings == 0 && waited.elapsed() < 30000) QTest::qWait(10);
    QTest::qWait(300);
    return window;
});

// The same window with the waterfall and the band pane, over a passband of four signals, one
// of which ended a while ago and one of which began late.
KAVOLIN_SHOT("rxtx_window_band", [](ShotContext& c) -> std::unique_ptr<QWidget> {
    static Devices devices;
    Station& s = c.station;
    const auto words = [](const char* call, std::size_t length) {
        std::string text;
        while (text.size() < length) text += std::string(text.empty() ? "" : " ") + "CQ TEST DE " + call + " " + call;
        return text;
    };
    const std::vector<test::BandSource> sources = {
        {test::Sender::Generator, words("F6ABC", 220), 700, 870, 10000.0 / 220, 0, 0.5},
        {test::Sender::Generator, words("DL1ABC", 230), 1000, 1425, 50, -8, 3},
        {test::Sender::Generator, words("G4KLM", 110), 1600, 1770, 10000.0 / 220, -4, 21},
        {test::Sender::Generator, words("JA1QRP", 130), 2100, 2300, 75, -12, 1},
    };
    const std::filesystem::path wav = c.data_dir / "band.wav";
    test::write_audio(wav, test::band_mix(sources, 40, 0.3, 28, 4, c.data_dir / "sources"), 22050,
                      SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    devices.capture = std::make_unique<WaveFileDevice>(wav.string());
    devices.capture->pace_on_demand([&s] { return can_take_block(s); });
    devices.playback = std::make_unique<WaveFileOutputDevice>((c.data_dir / "played.wav").string());
    s.capture = devices.capture.get();
    s.playback = devices.playback.get();
    s.sequences.names = {"CQ", "QRZ", "ANSWER", "RIG", "73", "", "", "TEST"};
    s.spectrum.waterfall = true;
    auto window = std::make_unique<TForm3>(s);
    if (!window->open_window(nullptr, QSize(1024, 768))) return nullptr;
    QElapsedTimer waited;
    waited.start();
    // The operator clicks the first signal's line as soon as it shows.
    auto* band = window->findChild<QListWidget*>(QStringLiteral("Band_list"));
    while (band->count() == 0 && waited.elapsed() < 60000) QTest::qWait(10);
    if (band->count() > 0) {
        const QRect line = band->visualItemRect(band->item(0));
        QTest::mouseClick(band->viewport(), Qt::LeftButton, {}, line.center());
    }
    while (!devices.capture->finished() && waited.elapsed() < 60000) QTest::qWait(10);
    QTest::qWait(300);
    return window;
});

}  // namespace
}  // namespace kavolin::shots
