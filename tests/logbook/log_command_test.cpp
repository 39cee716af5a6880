// `kavolin log` run as a program, the way a script uses it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "log_fixture.h"
#include "logbook/log_export.h"
#include "shell/configuration.h"
#include "support/program_paths.h"

namespace kavolin::test {
namespace {

class LogCommand : public LogFixture {
protected:
    struct Run {
        int status;
        std::string output;  // standard error
    };
    Run run(const std::string& arguments, std::string directory = "")
    {
        if (directory.empty()) directory = dir.path().string();
        std::string command = kavolin_binary() + " --dir '" + directory + "' log " +
                              arguments + " 2>&1";
        Run r{-1, ""};
        FILE* p = popen(command.c_str(), "r");
        if (!p) return r;
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, p)) r.output.append(buffer, n);
        int status = pclose(p);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }
};

TEST_F(LogCommand, CheckRepairsTheConfiguredLogAndSpeaksTheConfiguredLanguage)
{
    Run r = run("check");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.output.find("No presence of the file LOG_RTTY.LO"), std::string::npos) << r.output;
    EXPECT_EQ(read(kOwnLogName), kLogHeader);

    std::string config = Standard_record();
    config[kSharedLogByte] = 2;
    config[kLanguageByte] = kFrench;
    write(kConfigurationFile, config);
    write(kSiblingLogName, "garbage");
    r = run("check");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.output.find("Le fichier LOG_ZEP.LO est altéré"), std::string::npos) << r.output;
    EXPECT_EQ(read(kSiblingArchiveName), "garbage");
}

TEST_F(LogCommand, ExportsWriteWhatTheWindowsButtonsWrite)
{
    load({record("A"), record("B")});
    ASSERT_EQ(run("export-adif 'MY LOG'").status, 0);
    ASSERT_EQ(run("export-text 'MY LOG'").status, 0);
    const std::string adif = read("MY LOG.ADI");
    const std::string text = read("MY LOG.TXT");
    ASSERT_TRUE(Export_ADIF(s, "SAME"));
    ASSERT_TRUE(Export_text(s, "SAME"));
    EXPECT_EQ(adif, read("SAME.ADI"));
    EXPECT_EQ(text, read("SAME.TXT"));
}

TEST_F(LogCommand, BadInputEndsWithAMessageAndAFailingStatus)
{
    struct Case {
        const char* what;
        std::string arguments;
        int status;
        const char* message;
    } cases[] = {
        {"no log", "export-text X", 1, "Input/output error 2 on the file LOG_RTTY.LO."},
        {"no record", "export-text X", 1, "No record to export"},
        {"unwritable name", "export-adif missing/X", 1, "Impossible to open the file missing/X.ADI in writing mode."},
        {"no subcommand", "", 2, "usage: kavolin log"},
        {"unknown subcommand", "purge", 2, "usage: kavolin log"},
        {"missing name", "export-text", 2, "usage: kavolin log"},
        // Cut short of its broken byte the name would be another file's.
        {"name not in Windows-1252", "export-text 'CAF\xC3'", 2, "Windows-1252 cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.what) == "no record") write(kOwnLogName, std::string(kLogHeader));
        if (std::string(c.what) == "unwritable name") load({record("A")});
        Run r = run(c.arguments);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
    EXPECT_FALSE(exists("X.TXT"));
    Run r = run("check", (dir / "missing").string());
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("no such directory"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace kavolin::test
