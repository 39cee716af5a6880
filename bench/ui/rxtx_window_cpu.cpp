// The reception/transmission window open offscreen and receiving from a file device in real
// time, first a live signal, then silence, then four signals with the waterfall and the band
// scan; prints the process's CPU time over wall time for each. kavolin_window_cpu [SECONDS],
// 60 by default.
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <sndfile.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../quiet_messages.h"
#include "cli/command_transmission.h"
#include "console/rxtx_window.h"
#include "receive/engine_parameters.h"
#include "settings/startup.h"
#include "sound/wave_file_device.h"
#include "sound/wave_file_output.h"
#include "station/clock.h"
#include "station/station.h"
#include "support/band_mix.h"
#include "support/channel.h"

namespace {

using namespace kavolin;

double cpu_seconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A transmission of `seconds` of traffic recorded by the station itself, at 45 baud.
std::string make_recording(const std::filesystem::path& path, int seconds)
{
    bench::QuietMessages messages;
    SystemClock clock;
    Station s(messages, clock);
    WaveFileOutputDevice out(path.string());
    std::string text;
    const char* line = "CQ CQ DE F6XYZ F6XYZ PSE K 599 73 ";
    while (static_cast<int>(text.size()) < seconds * 7) text += line;
    EditorTextView view(text);
    s.playback = &out;
    s.view = &view;
    drive_transmission(s, false);
    return path.string();
}

void measure(const char* what, Station& s, WaveFileDevice& capture, int seconds)
{
    s.capture = &capture;
    TForm3 window(s);
    if (!window.open_window(nullptr, QSize(1024, 768))) {
        std::fprintf(stderr, "kavolin_window_cpu: the window did not open\n");
        std::exit(1);
    }
    const double cpu0 = cpu_seconds();
    const auto wall0 = std::chrono::steady_clock::now();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double cpu = cpu_seconds() - cpu0;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    window.close();
    std::printf("%-9s cpu %6.2f s / wall %6.2f s = %5.1f %% of one core (%u blocks taken)\n", what, cpu, wall,
                100.0 * cpu / wall, s.receiver.blocks_taken);
}

}  // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    char pattern[] = "/tmp/kavolin-window-cpu-XXXXXX";
    const std::filesystem::path dir = mkdtemp(pattern);

    bench::QuietMessages messages;
    SystemClock clock;
    Station s(messages, clock);
    s.directory = dir;
    start_up_files(s);
    WaveFileOutputDevice playback((dir / "played.wav").string());
    s.playback = &playback;

    WaveFileDevice signal(make_recording(dir / "signal.wav", seconds + 5));
    measure("signal", s, signal, seconds);
    WaveFileDevice silence(make_recording(dir / "short.wav", 1));
    silence.set_idle(static_cast<uint32_t>(kRateConstant * (seconds + 5)));  // at the capture rate
    measure("silence", s, silence, seconds);

    // Four signals of the band, as the band benchmark has them, each sending all through.
    std::vector<test::BandSource> band;
    const double marks[] = {700, 1000, 1600, 1900}, shifts[] = {170, 425, 170, 425}, bauds[] = {10000.0 / 220, 10000.0 / 220, 50, 75};
    for (int i = 0; i < 4; ++i) {
        std::string text;
        while (text.size() < static_cast<std::size_t>(12 * (seconds + 5))) text += "CQ TEST DE F6XYZ F6XYZ ";
        band.push_back({test::Sender::Generator, text, marks[i], marks[i] + shifts[i], bauds[i], -9.0 * i, 0.3 * i});
    }
    const std::filesystem::path four = dir / "four.wav";
    test::write_audio(four, test::band_mix(band, seconds + 5, 0.5, 30, 1, dir / "sources"), kRateConstant, SF_FORMAT_WAV | SF_FORMAT_PCM_U8);
    WaveFileDevice passband(four.string());
    s.spectrum.waterfall = true;
    measure("waterfall", s, passband, seconds);

    std::filesystem::remove_all(dir);
    return 0;
}
