/*
 * Exercises WaveFileOutputDevice against real files in a temporary directory, reading results back
 * through libsndfile or as plain bytes. The helper play runs the whole cycle of open, prepare,
 * write, poll, unprepare, reset and close, and returns the error of open or else the result of
 * close. It gathers the bytes it sent in the caller's vector, for comparison with the file's
 * samples. Several tests start with a file already in place: it must survive a failure or a
 * session without sound, and give way to a finished recording.
 */
#include "sound/wave_file_output.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kavolin {
namespace {

// Plays `blocks` buffers of `block` bytes through the device as the wave layer does.
int play(WaveFileOutputDevice& d, std::size_t blocks, std::size_t block, std::vector<uint8_t>& sent)
{
    if (int r = d.open(WaveFormat::pcm(8, 11025, 1))) return r;
    WaveHeader h;
    h.data.resize(block);
    for (std::size_t b = 0; b < blocks; ++b) {
        // Block b starts at value 7b and counts up modulo 256: the first begins 0, 1, 2, the
        // second 7, 8, 9. Lost, repeated or swapped blocks then show in a byte comparison.
        for (std::size_t i = 0; i < block; ++i) h.data[i] = static_cast<uint8_t>((b * 7 + i) & 0xFF);
        sent.insert(sent.end(), h.data.begin(), h.data.end());
        d.prepare(h);
        d.write(h);
        // The limit of 1000 polls and the check of error() end the wait for a buffer that is never
        // finished, so a failure does not hang the test.
        for (int polls = 0; !h.done && polls < 1000 && d.error() == 0; ++polls) d.poll();
        if (!h.done) break;
        d.unprepare(h);
    }
    d.reset();
    d.unprepare(h);
    return d.close();
}

TEST(WaveFileOutput, WritesAnUnsigned8BitMonoWavOfExactlyWhatWasPlayed)
{
    test::TempDir dir;
    const std::string path = (dir / "out.wav").string();
    WaveFileOutputDevice d(path);
    std::vector<uint8_t> sent;
    ASSERT_EQ(play(d, 3, 3675, sent), 0);

    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(info.samplerate, 11025);
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_U8);
    EXPECT_EQ(info.frames, 3 * 3675);
    // One byte more than was sent: if the file held extra samples, the read would return a larger
    // count and fail the check.
    std::vector<uint8_t> back(sent.size() + 1);
    EXPECT_EQ(sf_read_raw(f, back.data(), static_cast<sf_count_t>(back.size())), static_cast<sf_count_t>(sent.size()));
    back.resize(sent.size());
    EXPECT_EQ(back, sent);
    sf_close(f);
}

TEST(WaveFileOutput, TakesAShareOfABlockAtEachPoll)
{
    test::TempDir dir;
    WaveFileOutputDevice d((dir / "out.wav").string(), 245);
    ASSERT_EQ(d.open(WaveFormat::pcm(8, 11025, 1)), 0);
    WaveHeader h;
    h.data.assign(3675, 128);
    d.prepare(h);
    d.write(h);  // the first share goes at once
    int polls = 0;
    for (; !h.done; ++polls) d.poll();
    // 3675 / 245 = 15 shares; write takes the first, which leaves 14 for the polls.
    EXPECT_EQ(polls, 14);
    d.unprepare(h);
    EXPECT_EQ(d.close(), 0);
}

TEST(WaveFileOutput, AFailureToOpenGivesTheSystemError)
{
    test::TempDir dir;
    // The two paths fail at different steps inside open: the first has no directory to create the
    // file in, the second can be opened but accepts no data. In both cases open returns the errno
    // value and error() keeps it.
    struct Case {
        std::string path;
        int code;
    } cases[] = {
        {(dir / "missing" / "out.wav").string(), ENOENT},
        {"/dev/full", ENOSPC},  // the header cannot be written
    };
    for (const Case& c : cases) {
        WaveFileOutputDevice d(c.path);
        EXPECT_EQ(d.open(WaveFormat::pcm(8, 11025, 1)), c.code) << c.path;
        EXPECT_EQ(d.error(), c.code) << c.path;
    }
}

// The sound check opens and closes the playback to see that it is free: nothing is played, so
// an earlier recording stays whole and no new file appears.
TEST(WaveFileOutput, AnOpenAndCloseWithNothingPlayedTouchesNoFile)
{
    test::TempDir dir;
    const std::string earlier = (dir / "earlier.wav").string();
    // The temporary stream is destroyed at the end of the statement, so the text is written out
    // before the device opens.
    std::ofstream(earlier, std::ios::binary) << "RIFF and the rest of an earlier recording";
    for (const std::string& path : {earlier, (dir / "new.wav").string()}) {
        WaveFileOutputDevice d(path);
        ASSERT_EQ(d.open(WaveFormat::pcm(8, 11025, 1)), 0) << path;
        EXPECT_EQ(d.close(), 0) << path;
    }
    std::ifstream in(earlier, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "RIFF and the rest of an earlier recording");
    EXPECT_FALSE(std::filesystem::exists(dir / "new.wav"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// What the directory holds, name and contents, after a recording.
std::map<std::string, std::string> listing(const test::TempDir& dir)
{
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        std::ifstream in(e.path(), std::ios::binary);
        out[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return out;
}

TEST(WaveFileOutput, AWriteFailureHalfWayIsReportedByCloseAndKeepsTheEarlierFile)
{
    test::TempDir dir;
    std::ofstream(dir / "out.wav") << "earlier recording";
    // A 16 KiB file size limit stands for a disk that fills up during the recording.
    std::signal(SIGXFSZ, SIG_IGN);
    // SIGXFSZ would end the process by default; with it ignored, a write past the limit fails with
    // EFBIG instead. The soft limit alone is lowered, so the old value can be put back without
    // privileges.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 16384;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    WaveFileOutputDevice d((dir / "out.wav").string());
    std::vector<uint8_t> sent;
    // Ten blocks make 36750 bytes. Four of them, 14700, fit under 16384 and the fifth would reach
    // 18375, so the failure comes in the middle of the recording.
    const int closed = play(d, 10, 3675, sent);
    // The limit holds for the whole process, so it is lifted before the checks.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(closed, EFBIG);
    EXPECT_EQ(d.error(), EFBIG);
    EXPECT_EQ(listing(dir), (std::map<std::string, std::string>{{"out.wav", "earlier recording"}}));
}

TEST(WaveFileOutput, ACompleteRecordingReplacesTheEarlierFileAndKeepsItsMode)
{
    test::TempDir dir;
    const auto path = dir / "out.wav";
    std::ofstream(path) << "earlier recording";
    // Mode 0640: under the common umask 022 a new file would get 0644, so the check below can tell
    // a kept mode from a default one.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    {
        WaveFileOutputDevice d(path.string());
        std::vector<uint8_t> sent;
        ASSERT_EQ(play(d, 1, 3675, sent), 0);
    }
    const auto files = listing(dir);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files.begin()->second.substr(0, 4), "RIFF");
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);

    // A recording abandoned before its close leaves nothing behind.
    {
        WaveFileOutputDevice d((dir / "other.wav").string());
        ASSERT_EQ(d.open(WaveFormat::pcm(8, 11025, 1)), 0);
    }
    EXPECT_EQ(listing(dir).size(), 1u);

    if (geteuid() != 0) {  // the superuser writes read-only files anyway
        // The directory stays writable and would allow a replacement by rename, so EACCES has to
        // come from the mode of the existing file.
        std::filesystem::permissions(path, std::filesystem::perms::owner_read);
        WaveFileOutputDevice d(path.string());
        EXPECT_EQ(d.open(WaveFormat::pcm(8, 11025, 1)), EACCES);
    }
}

}  // namespace
}  // namespace kavolin

namespace kavolin {
namespace {

// A run's transmissions follow one another in its file, which is whole after each of them.
TEST(WaveFileOutput, EachTransmissionOfTheRunGoesOnInTheSameFile)
{
    test::TempDir dir;
    const std::string path = (dir / "out.wav").string();
    std::vector<uint8_t> sent;
    // Gives -1 for a file that cannot be opened as audio, which differs from a valid file with no
    // frames.
    const auto frames_in_file = [&path] {
        SF_INFO info{};
        SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
        if (!f) return sf_count_t{-1};
        sf_close(f);
        return info.frames;
    };
    {
        WaveFileOutputDevice d(path);
        ASSERT_EQ(play(d, 2, 3675, sent), 0);
        EXPECT_EQ(frames_in_file(), 2 * 3675);
        // The sound check's trial open and close in between adds nothing.
        ASSERT_EQ(d.open(WaveFormat::pcm(8, 11025, 1)), 0);
        ASSERT_EQ(d.close(), 0);
        ASSERT_EQ(play(d, 1, 3675, sent), 0);
        EXPECT_EQ(frames_in_file(), 3 * 3675);
    }
    // Read again once the device is destroyed. sent has gathered the bytes of both play calls in
    // order.
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(info.frames, 3 * 3675);
    std::vector<uint8_t> back(sent.size());
    EXPECT_EQ(sf_read_raw(f, back.data(), static_cast<sf_count_t>(back.size())), static_cast<sf_count_t>(sent.size()));
    sf_close(f);
    EXPECT_EQ(back, sent);
    EXPECT_EQ(listing(dir).size(), 1u);
}

}  // namespace
}  // namespace kavolin
