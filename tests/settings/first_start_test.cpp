// A first start in the folder the program has just made: the files made without a message each,
// one welcome that says where they are.
#include "settings/first_start.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "settings/startup.h"
#include "support/data_dir_fixture.h"

namespace kavolin::test {
namespace {

class FirstStartTest : public DataDirTest {};

// Makes the files, then runs the ordinary start-up over them: it must have nothing to report,
// which shows that both agree on the names and contents.
TEST_F(FirstStartTest, TheFilesAreMadeWithoutAMessageAndTheStartUpFindsThemAll)
{
    EXPECT_TRUE(make_first_start_files(s));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(start_up_files(s), 0);
    // The streamed text is evaluated only if the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().front();
    for (const char* f : {"CONFTYER.SER", "LOG_RTTY.LO", "PERSO_RT.TXT", "F9.SER", "N16.SER"})
        EXPECT_TRUE(std::filesystem::exists(dir / f)) << f;
}

TEST_F(FirstStartTest, AFolderThatTakesNoFileGetsNoWelcomeAndTheStartUpSaysWhy)
{
    // Mode 0555 removes the right to create files, but the superuser is not bound by it and the
    // test would prove nothing.
    if (geteuid() == 0) GTEST_SKIP() << "the superuser writes anywhere";
    ::chmod(dir.path().c_str(), 0555);
    // An EXPECT, not an ASSERT: the test must go on to the chmod that makes the folder writable
    // again.
    EXPECT_FALSE(make_first_start_files(s));
    start_up_files(s);
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_FALSE(messages.shown.empty());
}

// A language and the fragments its welcome must contain.
struct Welcome {
    uint8_t langue;
    std::vector<const char*> says;
};

class FirstStartWelcomeTest : public FirstStartTest, public ::testing::WithParamInterface<Welcome> {};

TEST_P(FirstStartWelcomeTest, SaysWhereTheFolderIsAndWhatItHolds)
{
    ASSERT_TRUE(make_first_start_files(s));
    start_up_files(s);
    // Set after the start-up, whose configuration brings a language of its own.
    s.Langue = GetParam().langue;
    const std::string text = first_start_welcome(s);
    EXPECT_NE(text.find(std::filesystem::absolute(dir.path()).string()), std::string::npos) << text;
    // Fragments are searched one by one, so their order and the words between them are free.
    for (const char* part : GetParam().says) EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
}

INSTANTIATE_TEST_SUITE_P(
    Languages, FirstStartWelcomeTest,
    ::testing::Values(Welcome{1,
                              {"Welcome to KAVOLIN.", "the settings (CONFTYER.SER)", "an empty log book (LOG_RTTY.LO)",
                               "empty personal data (PERSO_RT.TXT)",
                               "eight empty sequences (F9.SER to F16.SER, N9.SER to N16.SER)"}},
                      Welcome{2,
                              {"Bienvenue dans KAVOLIN.", "les réglages (CONFTYER.SER)",
                               "un carnet de trafic vide (LOG_RTTY.LO)", "des données personnelles vides (PERSO_RT.TXT)",
                               "huit séquences vides (F9.SER à F16.SER, N9.SER à N16.SER)"}}),
    [](const auto& info) { return info.param.langue == 1 ? "English" : "French"; });

}  // namespace
}  // namespace kavolin::test
