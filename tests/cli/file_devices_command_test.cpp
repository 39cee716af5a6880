// `kavolin receive` and `kavolin transmit` on file devices: what the speaker and the sound check
// do to a recording named as the playback.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <fstream>
#include <string>

#include "support/fsk_generator.h"
#include "support/program_run.h"

namespace kavolin::test {
namespace {

using FileDevicesCommand = ProgramRun;

const std::string kEarlier = "RIFF and the rest of an earlier recording";

TEST_F(FileDevicesCommand, AFailedCheckLeavesTheRecordingNamedAsPlaybackAlone)
{
    std::ofstream(dir / "keep.wav", std::ios::binary) << kEarlier;
    // No capture device at all: the check fails, and its alarm tone must not land in the file.
    const Outcome r = sh("KAVOLIN_CAPTURE=kavolin_no_such_pcm $K transmit --playback file:keep.wav CQ");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("no sound card"), std::string::npos) << r.err;
    EXPECT_EQ(slurp(dir / "keep.wav"), kEarlier);
}

TEST_F(FileDevicesCommand, AReceivedBellLeavesTheRecordingNamedAsPlaybackAlone)
{
    FskWriter w(dir / "in.wav", 22050, SF_FORMAT_WAV | SF_FORMAT_PCM_U8, FskTones{});
    ASSERT_TRUE(w.ok());
    w.mark(0.4);
    w.characters(ita2_codes("E * E"));
    ASSERT_TRUE(w.close());
    std::ofstream(dir / "keep.wav", std::ios::binary) << kEarlier;
    const Outcome r = sh("$K receive --capture file:in.wav --playback file:keep.wav");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("E * E"), std::string::npos) << r.out;
    EXPECT_EQ(slurp(dir / "keep.wav"), kEarlier);
}

}  // namespace
}  // namespace kavolin::test
