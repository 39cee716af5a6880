/*
 * Runs the real window against a station whose devices are files and a pseudo-terminal. SetUp
 * fills the station and installs the sample recording; a test then changes settings, the recording
 * or the serial port before open() builds the window. Input goes in as simulated keys and clicks,
 * and results are read from widgets by object name or straight from `s`. Decoding and playing hang
 * on the window's timer, so a test must let wait_for run the event loop.
 */
#pragma once
// The reception/transmission window on a fresh station: recordings and a played file as its
// sound card, a pseudo-terminal as its serial port, every message recorded.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/rxtx_window.h"
#include "receive/block_pacing.h"
#include "settings/startup.h"
#include "sound/wave_file_device.h"
#include "sound/wave_file_output.h"
#include "station/clock.h"
#include "station/cp1252.h"
#include "station/station.h"
#include "support/fakes.h"
#include "support/program_paths.h"
#include "support/pty_serial_system.h"
#include "support/temp_dir.h"
#include "transmit/serial_port.h"

namespace kavolin::test {

// Counts instead of storing a flag, so an unbalanced call shows: on, on, off leaves 1.
class CountingScreenSaver final : public ScreenSaver {
public:
    void inhibit(bool on) override { depth += on ? 1 : -1; }
    int depth = 0;
};

// A recording of `text` as `kavolin encode` makes it (with its extra options).
inline std::string encode_recording(const TempDir& dir, const std::string& name, const std::string& text,
                                    const std::string& options = "")
{
    const std::string path = (dir / name).string();
    // Single quotes carry spaces, line breaks and `<` through the shell, so `text` must hold no
    // apostrophe; `options` stays unquoted to split into separate arguments.
    const std::string line = "'" + kavolin_binary() + "' encode " + options + " -o '" + path + "' '" + text + "'";
    EXPECT_EQ(std::system(line.c_str()), 0) << line;
    return path;
}

inline std::string sample_recording()
{
    return (source_directory() / "data/samples/cq_45_baud.wav").string();
}

class RxTxWindowTest : public ::testing::Test {
public:
    void SetUp() override
    {
        s.directory = dir.path();
        s.Langue = 1;
        // The language is set on both sides of this call, so tests start in language 1 whatever it
        // leaves there.
        start_up_files(s);
        s.Langue = 1;
        messages.shown.clear();
        s.screen_saver = &screen_saver;
        s.serial_port.use_system(serial);
        use_recording(sample_recording());
    }
    void TearDown() override
    {
        if (w && w->isVisible()) w->close();
        w.reset();
    }

    // The capture plays `path` as fast as the receiver takes it; playback goes to played.wav.
    void use_recording(const std::string& path)
    {
        // The fixture owns both devices and the station keeps bare pointers to them; a second call
        // destroys the first pair, so it belongs before open().
        capture = std::make_unique<WaveFileDevice>(path);
        ASSERT_TRUE(capture->error().empty()) << capture->error();
        capture->pace_on_demand([this] { return can_take_block(s); });
        playback = std::make_unique<WaveFileOutputDevice>((dir / "played.wav").string());
        s.capture = capture.get();
        s.playback = playback.get();
    }

    // Keying through COM1, which is a pseudo-terminal.
    void use_serial_port()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        setenv("KAVOLIN_COM1", ptsname(master), 1);
        s.config.port_in_use = true;
        s.config.port_number = 1;
    }

    bool open()
    {
        w = std::make_unique<TForm3>(s);
        return w->open_window(nullptr, QSize(1024, 768));
    }

    template <typename T = QWidget>
    T* find(const char* name)
    {
        T* child = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QString text(const char* name) { return find<QPlainTextEdit>(name)->toPlainText(); }
    QString caption(const char* name) { return find<QPushButton>(name)->text(); }
    void click(const char* name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
    void key(Qt::Key k) { QTest::keyClick(find("MEMO_EDITEUR"), k); }
    void type(const QString& t) { QTest::keyClicks(find("MEMO_EDITEUR"), t); }

    // Runs the window's event loop (and so its timer) until `done` or 30 s.
    bool wait_for(const std::function<bool()>& done) { return QTest::qWaitFor(done, 30000); }
    // The recording running out is not enough: samples already taken may still await decoding, so
    // the read position must pass their count too.
    bool decoded_all()
    {
        return capture->finished() && s.receiver.read_position > s.receiver.sample_count;
    }

    // Destruction runs upwards from `w`: the window goes before the devices and station it uses,
    // and the directory outlives the files written in it.
    TempDir dir;
    RecordingMessages messages;
    SystemClock clock;
    Station s{messages, clock};
    CountingScreenSaver screen_saver;
    PtySerialSystem serial;
    std::unique_ptr<WaveFileDevice> capture;
    std::unique_ptr<WaveFileOutputDevice> playback;
    std::unique_ptr<TForm3> w;
    int master = -1;

    ~RxTxWindowTest() override
    {
        if (master >= 0) ::close(master);
        // The variable belongs to the whole process and would otherwise reach the next test.
        unsetenv("KAVOLIN_COM1");
    }
};

}  // namespace kavolin::test
