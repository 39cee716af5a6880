// The reception/transmission window under a contest, a dupe typed in Call, and the Contest window.
#include <QTest>

#include "console/rxtx_window.h"
#include "logbook/contest_journal.h"
#include "logbook/contest_window.h"
#include "logbook/log_file.h"
#include "logbook/qso_entry.h"
#include "logbook/logbook_window.h"
#include "screenshots/screenshot.h"
#include "sound/wave_file_device.h"
#include "sound/wave_file_output.h"
#include "support/program_paths.h"

namespace kavolin::shots {
namespace {

// A weekend under way: three contacts recorded in CQ-WPX-RTTY, in the log book and the journal.
void contest_under_way(Station& s)
{
    s.contest.id = "CQ-WPX-RTTY";
    (void)Read_contest_journal(s);
    const char* kCalls[][3] = {{"DL1ABC", "14085", "017"}, {"G4KLM", "14087", "123"}, {"JA1QRP", "21082", "045"}};
    for (const auto& c : kCalls) {
        s.log_fields.Call_edit = c[0];
        s.log_fields.Freq_Edit = c[1];
        s.log_fields.Rcvd_exch_edit = c[2];
        (void)Record_QSO(s);
    }
}

KAVOLIN_SHOT("rxtx_window_contest", [](ShotContext& c) -> std::unique_ptr<QWidget> {
    static std::unique_ptr<WaveFileDevice> capture;
    static std::unique_ptr<WaveFileOutputDevice> playback;
    Station& s = c.station;
    capture = std::make_unique<WaveFileDevice>((test::source_directory() / "data/samples/cq_45_baud.wav").string());
    playback = std::make_unique<WaveFileOutputDevice>((c.data_dir / "played.wav").string());
    s.capture = capture.get();
    s.playback = playback.get();
    s.sequences.names = {"CQ", "QRZ", "EXCH", "TU", "73", "", "", "TEST"};
    contest_under_way(s);
    s.log_fields.Call_edit = "G4KLM";
    s.log_fields.Freq_Edit = "14090";
    s.log_fields.Ur_rst_edit = "599";
    s.log_fields.Rcvd_exch_edit = "123";
    auto window = std::make_unique<TForm3>(s);
    if (!window->open_window(nullptr, QSize(1024, 768))) return nullptr;
    QTest::qWait(500);
    return window;
});

// The log book window under a contest: its Cabrillo button beside the ADIF ones.
KAVOLIN_SHOT("logbook_window_contest", [](ShotContext& c) -> std::unique_ptr<QWidget> {
    contest_under_way(c.station);
    Load_log(c.station);
    auto w = std::make_unique<TForm8>(c.station);
    w->activate();
    return w;
});

KAVOLIN_SHOT("contest_window", [](ShotContext& c) -> std::unique_ptr<QWidget> {
    contest_under_way(c.station);
    c.station.contest.my_exchange = "";
    auto window = std::make_unique<ContestWindow>(c.station);
    window->fill();
    window->show();
    QTest::qWait(50);
    return window;
});

}  // namespace
}  // namespace kavolin::shots
