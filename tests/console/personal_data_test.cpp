/*
 * Checks how the personal data file is loaded, refused, recreated and written, and how its lines
 * map to the station's fields. Each test writes bytes into a data directory, runs
 * Charge_donnees_perso or a recording function, then compares the file, the messages shown and
 * s.personal. A missing or refused file leaves the fields empty, and a refused one is renamed
 * before an empty file takes its place. The last test stands apart and covers the choice and
 * cancelling of a macro tag.
 */
#include "console/personal_data.h"

#include <gtest/gtest.h>

#include "console/macro_library.h"
#include "support/data_dir_fixture.h"

namespace kavolin {
namespace {

const char* const kIncorrect = "Incorrect \"macros\" file...reinitialization";

std::string empty_lines(int count)
{
    std::string t;
    for (int i = 0; i < count; ++i) t += "\r\n";
    return t;
}
// Fourteen bare CR LF pairs, 28 bytes: what the loader writes when the file is missing or refused,
// and also the smallest file it accepts.
const std::string kEmptyFile = empty_lines(14);

class PersonalDataTest : public test::DataDirTest {
protected:
    // The messages compared below are the English ones; a test that wants French sets 2 itself.
    void SetUp() override { s.Langue = 1; }
    void write_file(const std::string& bytes) { DataDirTest::write_file(kPersonalDataFile, bytes); }
    std::string file() const { return DataDirTest::file(kPersonalDataFile); }
    // `count` lines "L1".."Ln", each ended by CR LF.
    static std::string lines(int count)
    {
        std::string t;
        for (int i = 1; i <= count; ++i) t += "L" + std::to_string(i) + "\r\n";
        return t;
    }
    // Each line is 255 letters and CR LF, 257 bytes, so fourteen of them make 14 x 257 = 3598
    // bytes, the largest size accepted.
    static std::string full_lines(int count)
    {
        std::string t;
        for (int i = 0; i < count; ++i) t += std::string(255, static_cast<char>('A' + i)) + "\r\n";
        return t;
    }
};

TEST_F(PersonalDataTest, MissingFileIsCreatedEmpty)
{
    Charge_donnees_perso(s);
    ASSERT_EQ(messages.texts(), std::vector<std::string>{"No \"macros\" file...initialization"});
    EXPECT_EQ(messages.shown[0].kind, "warning");
    EXPECT_EQ(file(), kEmptyFile);
    EXPECT_EQ(s.personal.fields, PersonalFields{});
}

TEST_F(PersonalDataTest, AcceptanceOfTheFile)
{
    struct Case {
        std::string text;
        bool accepted;
        const char* why;
    };
    // One character over the limit for a line.
    const std::string long_line(256, 'X');
    // A file passes with 28 to 3598 bytes, at least thirteen CR LF pairs and no ended line over
    // 255 characters. Each refusal aims at one rule: lines(12) is 51 bytes, and with 26 letters
    // added 77, so the size is fine and only the count of pairs fails.
    const Case cases[] = {
        {lines(14), true, "fourteen lines"},
        {lines(13), true, "thirteen lines of at least 28 bytes"},
        {empty_lines(13), false, "thirteen empty lines are 26 bytes"},
        {"X" + empty_lines(13), false, "27 bytes with thirteen pairs"},
        {kEmptyFile, true, "28 bytes of empty fields"},
        {lines(12) + "ABCDEFGHIJKLMNOPQRSTUVWXYZ", false, "twelve pairs"},
        {"a\r\nb\r\n" + long_line + "\r\n" + lines(11), false, "a third line of 256 characters"},
        {"a\r\nb\r\n" + std::string(255, 'X') + "\r\n" + lines(11), true, "a line of 255 characters"},
        {lines(14) + "fifteen\r\n", true, "a fifteenth line is ignored"},
        {lines(14) + long_line + "\r\n", false, "a fifteenth line still respects the limit"},
        {lines(14) + long_line, true, "text after the last pair is not a line"},
        {lines(13) + std::string(3600, 'y') + "\r\n", false, "more than 3598 bytes"},
        {full_lines(14), true, "fourteen lines of 255 characters are 3598 bytes"},
        {full_lines(14) + "y", false, "3599 bytes, though every line is within the limit"},
    };
    for (const Case& c : cases) {
        // Messages and fields are reset for each case, or those of the case before would count in
        // this one.
        messages.shown.clear();
        s.personal = {};
        write_file(c.text);
        Charge_donnees_perso(s);
        if (c.accepted) {
            EXPECT_TRUE(messages.shown.empty()) << c.why;
            EXPECT_EQ(file(), c.text) << c.why << ": an accepted file is not rewritten";
        } else {
            // The operator's refused data are kept whole before the file is made anew.
            EXPECT_EQ(messages.texts(),
                      (std::vector<std::string>{kIncorrect, "The previous file PERSO_RT.TXT is kept as PERSO_RT.TXT.old."}))
                << c.why;
            EXPECT_EQ(file(), kEmptyFile) << c.why;
            // Several cases are refused in turn, so a copy kept from an earlier refusal must give
            // way to the newest one.
            EXPECT_EQ(DataDirTest::file("PERSO_RT.TXT.old"), c.text) << c.why;
            EXPECT_EQ(s.personal.fields, PersonalFields{}) << c.why << ": fields of the scan are cleared too";
        }
    }
}

// The old file cannot be kept (a folder in the way stands for any failed rename): it stays as
// it is, and the run goes on with empty fields.
TEST_F(PersonalDataTest, ARefusedFileThatCannotBeKeptIsLeftAsItIs)
{
    const std::string refused = "a\r\nb\r\n" + std::string(300, 'X') + "\r\n" + lines(11);
    write_file(refused);
    std::filesystem::create_directory(dir / "PERSO_RT.TXT.old");
    // An empty folder could be removed to make room for the copy; std::filesystem::remove fails on
    // one that holds something.
    std::filesystem::create_directory(dir / "PERSO_RT.TXT.old" / "inside");
    EXPECT_EQ(Charge_donnees_perso(s), 1);
    EXPECT_EQ(file(), refused);
    // First the warning that the file is incorrect, then the error of the failed rename.
    ASSERT_EQ(messages.texts().size(), 2u);
    EXPECT_TRUE(messages.texts()[1].starts_with("Input/output error on the file PERSO_RT.TXT.")) << messages.texts()[1];
    EXPECT_EQ(s.personal.fields, PersonalFields{});
}

TEST_F(PersonalDataTest, FieldsComeInFileOrder)
{
    write_file(lines(14) + "L15\r\n");
    Charge_donnees_perso(s);
    // The locator is the last line, after the notes, so a file of thirteen lines lacks that field
    // and no other.
    EXPECT_EQ(s.personal.fields[kMyCall], "L1");
    EXPECT_EQ(s.personal.fields[kNote4], "L13");
    EXPECT_EQ(s.personal.fields[kMyLocator], "L14");

    // Cleared so that the values checked next can only come from the second load.
    s.personal = {};
    write_file(lines(13));
    Charge_donnees_perso(s);
    EXPECT_EQ(s.personal.fields[kNote4], "L13");
    EXPECT_EQ(s.personal.fields[kMyLocator], "") << "a thirteen-line file has no locator";
}

TEST_F(PersonalDataTest, RecordCutsAtTheFieldLimitAndKeepsCase)
{
    PersonalFields edits;
    edits[kMyName] = "Jean-Luc";
    // Cut from 300 to 255 characters, since a longer line would make the next load refuse the
    // whole file.
    edits[kWebSite] = std::string(300, 'w');
    EXPECT_EQ(record_personal_data(s, edits), 0);
    EXPECT_EQ(s.personal.fields[kMyName], "Jean-Luc");
    EXPECT_EQ(s.personal.fields[kWebSite].size(), 255u);
    messages.shown.clear();
    // The fields are emptied and loaded again to show that the recording reached the file and not
    // just the memory.
    s.personal = {};
    Charge_donnees_perso(s);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(s.personal.fields[kMyName], "Jean-Luc");
    EXPECT_EQ(s.personal.fields[kWebSite], std::string(255, 'w'));
}

TEST_F(PersonalDataTest, FullDiskIsReportedAndTheFieldsKept)
{
    s.Langue = 2;
    // Refuses the write for every path, which stands for a full disk.
    s.files.write_allowed = [](const std::filesystem::path&) { return false; };
    PersonalFields edits;
    edits[kMyCall] = "F6ABC";
    // The failure is returned as 1, yet the edits are already in s.personal and serve for the rest
    // of the run.
    EXPECT_EQ(Ecrit_donnees_perso(s, edits), 1);
    EXPECT_EQ(s.personal.fields[kMyCall], "F6ABC");
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back().text, "Plus de place pour écrire le fichier.PERSO_RT.TXT");
}

TEST(MacroLibrary, TagButtonsAndCancel)
{
    test::RecordingMessages messages;
    test::ManualClock clock;
    Station s{messages, clock};
    EXPECT_EQ(s.macro.current, "");
    // Choosing a button's tag stores its text in macro.current, and cancelling empties it again.
    choose_macro(s, kMiscellaneousMacroTags[2]);
    EXPECT_EQ(s.macro.current, "<SPACE>");
    cancel_macro(s);
    EXPECT_EQ(s.macro.current, "");
}

}  // namespace
}  // namespace kavolin
