// Start-up of the windowed program up to the main window shown, on a full log book (99,999
// contacts) and all sixteen sequence files at their largest.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>

#include "app/main_window.h"
#include "bench_log.h"
#include "console/personal_data.h"
#include "console/sequences.h"
#include "quiet_messages.h"
#include "settings/configuration.h"
#include "settings/startup.h"
#include "sound/wave_device.h"
#include "station/station.h"

namespace kavolin {
namespace {

// The log of the log book benchmarks, with the other start-up files beside it.
const std::filesystem::path& startup_folder()
{
    static const std::filesystem::path folder = [] {
        const std::filesystem::path d = bench::bench_log().directory;
        for (std::size_t n = 1; n <= kSequenceCount; ++n) {
            std::ofstream(d / sequence_text_file(n), std::ios::binary) << std::string(kSequenceTextMax, 'R');
            std::ofstream(d / sequence_name_file(n), std::ios::binary) << "SEQ" << n;
        }
        std::ofstream(d / kConfigurationFile, std::ios::binary) << Standard_record();
        std::string perso;
        for (std::size_t i = 0; i < kPersonalFieldCount; ++i) perso += "FIELD " + std::to_string(i) + "\r\n";
        std::ofstream(d / kPersonalDataFile, std::ios::binary) << perso;
        return d;
    }();
    return folder;
}

struct Devices {
    std::unique_ptr<WaveInputDevice> capture = make_capture_device("file:" KAVOLIN_DATA_DIR "/samples/cq_45_baud.wav");
    std::unique_ptr<WaveOutputDevice> playback =
        make_playback_device("file:" + (std::filesystem::temp_directory_path() / "kavolin-bench-out.wav").string());
};

// What the program does between main() and the main window on the screen.
void BM_StartUpToMainWindow(benchmark::State& state)
{
    const std::filesystem::path& folder = startup_folder();
    bench::QuietMessages messages;
    SystemClock clock;
    Devices devices;
    for (auto _ : state) {
        Station s(messages, clock);
        s.directory = folder;
        s.capture = devices.capture.get();
        s.playback = devices.playback.get();
        const bool usable = start_up(s);
        if (!usable || s.log.Record_count() != bench::kRecords - 1) state.SkipWithError("start-up failed");
        TForm1 window(s);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) state.SkipWithError("window not shown");
        state.PauseTiming();
        window.hide();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_StartUpToMainWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace kavolin
