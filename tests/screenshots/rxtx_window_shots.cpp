// The reception/transmission window after a recording has been decoded, with its spectrum.
#include <QElapsedTimer>
#include <QTest>

#include "console/rxtx_window.h"
#include "logbook/qso_entry.h"
#include "receive/block_pacing.h"
#include "rig/memory_rig.h"
#include "screenshots/screenshot.h"
#include "sound/wave_file_device.h"
#include "sound/wave_file_output.h"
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

}  // namespace
}  // namespace kavolin::shots
