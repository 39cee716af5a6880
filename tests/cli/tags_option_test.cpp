// `--tags`: a text typed on the command line goes out with its macro tags replaced, as a
// sending replaces them, from the personal data of the working directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/program_run.h"

namespace kavolin::test {
namespace {

class TagsOption : public ProgramRun {
protected:
    // PERSO_RT.TXT with a call, a name and a locator; the other lines empty.
    void write_personal_data()
    {
        std::string lines[14];
        lines[0] = "F6ABC";
        lines[1] = "JEAN";
        lines[13] = "JN18";
        std::string text;
        for (const std::string& l : lines) text += l + "\r\n";
        std::ofstream(dir / "data" / "PERSO_RT.TXT", std::ios::binary) << text;
    }

    Outcome sent(const std::string& encode_arguments)
    {
        return sh("$K --dir data encode " + encode_arguments + " >out.wav && $K decode out.wav");
    }

    void SetUp() override { std::filesystem::create_directory(dir / "data"); }
};

TEST_F(TagsOption, TagsAreReplacedFromThePersonalDataOnlyWhenAsked)
{
    write_personal_data();
    struct Case {
        const char* arguments;
        const char* decoded;
    };
    const Case cases[] = {
        {"--tags 'CQ DE <MY CALL> <MY CALL> OP <MY NAME> LOC <MY LOCATOR><LINE>K'",
         "CQ DE F6ABC F6ABC OP JEAN LOC JN18\nK"},
        // Without the option the brackets are dropped as characters the alphabet lacks.
        {"'CQ DE <MY CALL>'", "CQ DE MY CALL"},
        {"--tags -- '<MY CALL> DE <CALL>K'", "F6ABC DE K"},  // the log area is empty here
        {"--tags '<MY CALL> <TX TO RX> NEVER SENT'", "F6ABC "},
        {"--tags '<MY  CALL> <my call>'", "MY  CALL MY CALL"},  // tags are matched exactly
    };
    for (const Case& c : cases) {
        const Outcome r = sent(c.arguments);
        EXPECT_EQ(r.status, 0) << c.arguments << ": " << r.err;
        EXPECT_EQ(r.out, c.decoded) << c.arguments;
        EXPECT_EQ(r.err, "") << c.arguments;
    }
}

TEST_F(TagsOption, WithoutPersonalDataTheFileIsCreatedAndTheTagsAreEmpty)
{
    const Outcome r = sent("--tags 'DE <MY CALL> K'");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "DE  K");
    EXPECT_EQ(r.err, "kavolin: No \"macros\" file...initialization\n");
    std::string empty_lines;
    for (int i = 0; i < 14; ++i) empty_lines += "\r\n";
    EXPECT_EQ(slurp(dir / "data" / "PERSO_RT.TXT"), empty_lines);
}

TEST_F(TagsOption, ExpandedTextMustStillFitTheQueue)
{
    // A 9-character tag stands for 255 letters: the typed text fits, the expanded one does not.
    std::string lines;
    for (int i = 0; i < 14; ++i) lines += std::string(255, 'E') + "\r\n";
    std::ofstream(dir / "data" / "PERSO_RT.TXT", std::ios::binary) << lines;
    std::string text;
    for (int i = 0; i < 200; ++i) text += "<MY CALL>";
    EXPECT_EQ(sh("$K --dir data encode '" + text + "' >out.wav").status, 0);
    const Outcome r = sh("$K --dir data encode --tags '" + text + "' >out.wav");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("transmit queue entries"), std::string::npos) << r.err;
}

TEST_F(TagsOption, TheSerialCountsOnFromTheContestJournal)
{
    // Two contacts of the contest logged: the next serial is 003, from kavolin.conf's contest or
    // the command line's.
    struct Case {
        const char* conf;
        const char* global;
    };
    const Case cases[] = {{"contest = CQ-WPX-RTTY\n", ""}, {"", "--contest CQ-WPX-RTTY "}};
    for (const Case& c : cases) {
        std::filesystem::remove_all(dir / "data");
        std::filesystem::create_directory(dir / "data");
        std::ofstream(dir / "data" / "kavolin.conf") << c.conf;
        const std::string k = std::string("$K --dir data ") + c.global;
        ASSERT_EQ(sh(k + "log add --call DL1XYZ --freq 14085 && " + k + "log add --call F5XYZ --freq 14085").status, 0);
        const Outcome r = sh(k + "encode --tags '599 <NR> <NR>' >out.wav && $K decode --unshift-on-space off out.wav");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "599 003 003") << c.conf << c.global;
    }
}

TEST_F(TagsOption, TransmitTakesTheOptionToo)
{
    const Outcome r = sh("$K --dir data transmit --tags --capture no-such-pcm --playback no-such-pcm '<MY CALL>'");
    EXPECT_EQ(r.status, 1) << "the option is known: the devices are what fails";
    EXPECT_EQ(r.err.find("unknown option"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace kavolin::test
