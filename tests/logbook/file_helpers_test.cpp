#include "logbook/file_helpers.h"

#include <gtest/gtest.h>

#include "log_fixture.h"

namespace kavolin::test {
namespace {

using FileHelpers = LogFixture;

TEST_F(FileHelpers, BareNamesLiveInTheStationDirectoryNotTheCurrentOne)
{
    ASSERT_EQ(Write_whole_file(s, "A.TXT", "abc"), 0);
    EXPECT_EQ(read("A.TXT"), "abc");
    EXPECT_FALSE(std::filesystem::exists("A.TXT"));
    EXPECT_TRUE(File_exists(s, "A.TXT"));
    EXPECT_FALSE(File_exists(s, "B.TXT"));
}

TEST_F(FileHelpers, ReadingAMissingFileShowsTheOpenMessageInEitherLanguage)
{
    struct Case {
        uint8_t langue;
        const char* message;
    } cases[] = {
        {kEnglish, "Impossible to open the file NONE.TXT in reading mode."},
        {kFrench, "Impossible d'ouvrir le fichier NONE.TXT en lecture."},
    };
    for (const Case& c : cases) {
        messages.shown.clear();
        s.Langue = c.langue;
        std::string text = "old";
        int32_t count = 7;
        EXPECT_EQ(Read_whole_file(s, "NONE.TXT", text, count), 1);
        EXPECT_EQ(text, "");
        EXPECT_EQ(count, 0);
        EXPECT_EQ(messages.texts(), std::vector<std::string>{c.message});
    }
}

TEST_F(FileHelpers, ReadingStopsAtTheLimitAndTheTextAtTheFirstNul)
{
    std::string big(150000, 'x');
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
    write("BIG", big);
    write("NUL", std::string("abcd\0efgh", 9));
    std::string text;
    int32_t count = 0;
    ASSERT_EQ(Read_whole_file(s, "BIG", text, count), 0);
    EXPECT_EQ(count, Read_limit);
    EXPECT_EQ(text, big.substr(0, Read_limit));
    ASSERT_EQ(Read_whole_file(s, "NUL", text, count), 0);
    EXPECT_EQ(text, "abcd");
    EXPECT_EQ(count, 9);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(FileHelpers, AReadErrorIsReportedWithAnEmptyText)
{
    std::filesystem::create_directory(dir / "DIR.TXT");  // opens, but cannot be read
    std::string text;
    int32_t count = 0;
    EXPECT_EQ(Read_whole_file(s, "DIR.TXT", text, count), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Error when reading the file DIR.TXT."});
}

TEST_F(FileHelpers, WriteWholeFileMakesAReadOnlyFileWritableAndLeavesItSo)
{
    write("RO", "previous");
    Set_read_only(s, "RO");
    ASSERT_TRUE(read_only("RO"));
    EXPECT_EQ(Write_whole_file(s, "RO", std::string("new\0tail", 8)), 0);
    EXPECT_EQ(read("RO"), "new");
    EXPECT_FALSE(read_only("RO"));
    EXPECT_EQ(Write_whole_file(s, "RO", ""), 0);
    EXPECT_TRUE(exists("RO"));
    EXPECT_EQ(read("RO"), "");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(FileHelpers, WriteWholeFileReportsEachFailingStep)
{
    s.Langue = kFrench;
    EXPECT_EQ(Write_whole_file(s, "NO_DIR/X.TXT", "abc"), 1);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Impossible d'ouvrir le fichier NO_DIR/X.TXT en écriture."});

    messages.shown.clear();
    s.Langue = kEnglish;
    s.files.write_allowed = [](const std::filesystem::path&) { return false; };
    EXPECT_EQ(Write_whole_file(s, "FULL.TXT", "abc"), 1);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Impossible text record. Full hard disk? "});
}

TEST_F(FileHelpers, ReadOnlyFilesRefuseEveryWriterButWriteWholeFile)
{
    write("RO", "kept");
    Set_read_only(s, "RO");
    EXPECT_FALSE(Append_text(s, "RO", "more"));
    bool no_room = false;
    EXPECT_EQ(Write_file_buffered(s, "RO", "new", no_room), 1);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Impossible to open the file RO in writing mode."});
    size_t written = 9;
    EXPECT_NE(Write_in_place(s, "RO", {{0, "X"}}, written), 0);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(read("RO"), "kept");

    Clear_read_only(s, "RO");
    EXPECT_TRUE(Append_text(s, "RO", "more"));
    EXPECT_EQ(read("RO"), "keptmore");
}

TEST_F(FileHelpers, AppendNeedsAnExistingFileAndTakesBackAHalfWrittenText)
{
    EXPECT_FALSE(Append_text(s, "NEW.TXT", "abc"));
    EXPECT_FALSE(exists("NEW.TXT"));

    write("LOG", "start");
    int blocks = 0;
    s.files.write_allowed = [&](const std::filesystem::path&) { return ++blocks < 2; };
    EXPECT_FALSE(Append_text(s, "LOG", std::string(200000, 'z')));  // the first 64 KiB went out
    EXPECT_EQ(read("LOG"), "start");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(FileHelpers, BufferedWriteReplacesTheFileAndTellsNoRoom)
{
    write("P.TXT", "a much longer previous content");
    bool no_room = true;
    EXPECT_EQ(Write_file_buffered(s, "P.TXT", "short", no_room), 0);
    EXPECT_FALSE(no_room);
    EXPECT_EQ(read("P.TXT"), "short");

    s.files.write_allowed = [](const std::filesystem::path&) { return false; };
    EXPECT_EQ(Write_file_buffered(s, "P.TXT", "text", no_room), 0);
    EXPECT_TRUE(no_room);
    EXPECT_TRUE(messages.shown.empty());  // no room is the caller's to report
    EXPECT_EQ(read("P.TXT"), "short");    // and the earlier content stays
}

TEST_F(FileHelpers, AFullDiskNeverDamagesTheEarlierFile)
{
    write("CONF", "good settings");
    s.files.write_allowed = [](const std::filesystem::path&) { return false; };
    EXPECT_EQ(Write_whole_file(s, "CONF", "new settings"), 1);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Impossible text record. Full hard disk? "});
    EXPECT_EQ(read("CONF"), "good settings");
    EXPECT_FALSE(exists("CONF.NEW"));

    s.files.write_allowed = nullptr;
    EXPECT_EQ(Write_whole_file(s, "CONF", "new settings"), 0);
    EXPECT_EQ(read("CONF"), "new settings");
    EXPECT_FALSE(exists("CONF.NEW"));
}

TEST_F(FileHelpers, RenameReplacingPutsTheOldFileInPlaceOfAReadOnlyOne)
{
    write("OLD", "old");
    write("NEW", "new");
    Set_read_only(s, "NEW");
    Rename_replacing(s, "OLD", "NEW");
    EXPECT_EQ(read("NEW"), "old");
    EXPECT_FALSE(exists("OLD"));

    EXPECT_THROW(Rename_replacing(s, "MISSING", "NEW"), IoFailure);
    EXPECT_EQ(read("NEW"), "old");
}

TEST_F(FileHelpers, AnIoFailureIsReportedWithItsCodeAndName)
{
    s.Langue = kFrench;
    Report_io_failure(s, IoFailure("LOG_RTTY.LO", 5));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Erreur d'entrée/sortie 5 sur le fichier LOG_RTTY.LO."});
}

TEST_F(FileHelpers, AReplacementTakesPlaceOnlyWhenComplete)
{
    write("F", "previous");
    {
        FileReplacement r(s, "F");
        ASSERT_TRUE(r.open());
        ASSERT_TRUE(r.write("half"));
        EXPECT_EQ(read("F"), "previous");
    }  // abandoned
    EXPECT_EQ(read("F"), "previous");
    EXPECT_FALSE(exists("F.NEW"));

    FileReplacement r(s, "F");
    ASSERT_TRUE(r.open());
    ASSERT_TRUE(r.write("whole"));
    ASSERT_TRUE(r.commit(true));
    EXPECT_EQ(read("F"), "whole");
    EXPECT_TRUE(read_only("F"));
    EXPECT_FALSE(exists("F.NEW"));
}

TEST_F(FileHelpers, WritesInPlaceNeverChangeTheLength)
{
    write("F", "0123456789");
    size_t written = 0;
    EXPECT_EQ(Write_in_place(s, "F", {{2, "ab"}, {6, "cd"}}, written), 0);
    EXPECT_EQ(written, 2u);
    EXPECT_EQ(read("F"), "01ab45cd89");
    EXPECT_NE(Write_in_place(s, "F", {{0, "X"}, {9, "YZ"}}, written), 0);
    EXPECT_EQ(written, 1u);
    EXPECT_EQ(read("F"), "X1ab45cd89");
}

}  // namespace
}  // namespace kavolin::test
