// The manual page made from the command-line reference: roff that man reads without a warning.
#include <gtest/gtest.h>

#include "support/program_run.h"
#include "cli/man_page.h"

namespace kavolin {
namespace {

// The title fields show up in two places: the name, section and program version on the .TH line,
// the name in capitals, and the name and description on the line under NAME.
const ManPageTitle kTitle{"kavolin", "1", "kavolin 9.9", "amateur-radio RTTY terminal"};

TEST(ManPage, RoffIsEscapedWhereItWouldReadARequestOrAnEscape)
{
    struct Case {
        const char* what;
        const char* markdown;
        const char* roff;
    };
    // Each case opens with "## S" so that its body can be cut out after a known heading. In the
    // expected text, \& is roff's zero-width character: put before a leading dot or quote, it
    // keeps the line from being read as a request.
    const Case cases[] = {
        {"a line starting with a dot or a quote", "## S\ntext\n.hidden\n'quoted\n", ".PP\ntext\n\\&.hidden\n\\&'quoted\n"},
        {"a backslash", "## S\na \\\\ b and `c\\d`\n", ".PP\na \\e b and \\fBc\\ed\\fR\n"},
        {"dashes in code are the option's", "## S\n`--dir` and a well-known word\n",
         ".PP\n\\fB\\-\\-dir\\fR and a well-known word\n"},
        {"characters outside ASCII by code point", "## S\nRéception \u2014 \u00ab\n",
         ".PP\nR\\[u00E9]ception \\[u2014] \\[u00AB]\n"},
        {"emphasis and links in italics", "## S\n*a* [b](b.md)\n", ".PP\n\\fIa\\fR \\fIb\\fR\n"},
        {"bullets and numbers", "## S\n- one\n2. two\n", ".IP \\(bu 2\none\n.IP 2. 4\ntwo\n"},
        {"usage lines hang and break only between whole groups", "## S\n```\nkavolin x [--a B]\n```\n",
         ".PP\n.na\n.in +4\n.ti -4\n\\%kavolin \\%x \\%[\\-\\-a\\ \\%B]\n.br\n.in -4\n.ad\n"},
        {"code blocks keep their lines", "## S\n```\n.x -y\n\n```\n", ".PP\n.RS 2\n.nf\n\\&.x \\-y\n\n.fi\n.RE\n"},
    };
    for (const Case& c : cases) {
        const std::string page = markdown_as_man_page(c.markdown, kTitle);
        // The comparison runs from this heading to the end of the page, so anything written after
        // the last block would fail the cases too.
        const std::string head = ".SH \"S\"\n";
        const std::size_t at = page.find(head);
        // This has to stop the test: npos plus the 8 characters of the heading wraps round to 7,
        // and substr would then compare the wrong part of the page.
        ASSERT_NE(at, std::string::npos) << c.what << "\n" << page;
        EXPECT_EQ(page.substr(at + head.size()), c.roff) << c.what;
    }
}

TEST(ManPage, SectionsAreTheLevelTwoHeadingsAndTheIntroductionIsLeftOut)
{
    const std::string page =
        markdown_as_man_page("# The command line\n\nThis web page.\n\n## Synopsis\n\ntext\n\n### decode\n", kTitle);
    // The empty third argument of .TH is the date, and nothing may come before .TH.
    EXPECT_TRUE(page.starts_with(".TH KAVOLIN 1 \"\" \"kavolin 9.9\" \"User Commands\"\n.SH NAME\n"
                                 "kavolin \\- amateur-radio RTTY terminal\n"))
        << page;
    EXPECT_EQ(page.find("web page"), std::string::npos);
    // Section names are put in capitals, while subsections such as "decode" keep their case.
    EXPECT_NE(page.find(".SH \"SYNOPSIS\"\n"), std::string::npos);
    EXPECT_NE(page.find(".SS \"decode\"\n"), std::string::npos);
}

class BuiltManPage : public test::ProgramRun {};

// The page the build made from docs/command-line.md, as man and groff read it.
TEST_F(BuiltManPage, ReadsWithoutAWarningAndShowsEveryCommand)
{
    const std::string page = KAVOLIN_TEST_MAN_PAGE;
    // A page that was not built is a failure, checked before the skips for tools that are not
    // installed.
    ASSERT_TRUE(std::filesystem::exists(page)) << page;
    if (sh("command -v groff").status != 0) GTEST_SKIP() << "groff not installed";
    // With -z groff formats without printing and -ww turns on all its warnings, so standard error
    // holds nothing but complaints.
    const test::Outcome groff = sh("groff -ww -man -Tutf8 -z " + test::quoted(page));
    EXPECT_EQ(groff.status, 0);
    EXPECT_EQ(groff.err, "");
    if (sh("command -v man").status != 0) GTEST_SKIP() << "man-db not installed";
    // A fixed width keeps the line breaks, and so the phrases searched for below, independent of
    // the terminal. With -l man reads the file itself rather than searching for a page of that
    // name.
    const test::Outcome man = sh("LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l " + test::quoted(page));
    EXPECT_EQ(man.status, 0);
    EXPECT_EQ(man.err, "");
    for (const char* shown : {"SYNOPSIS", "kavolin decode --all", "log add --call CALL", "kavolin rig",
                              "kavolin help [--markdown] [en|fr]", "EXIT STATUS"})
        EXPECT_NE(man.out.find(shown), std::string::npos) << shown;
    // None of the Markdown marks, nor a roff font escape, may reach the reader as text.
    for (const char* mark : {"**", "`", "](", "\\f"}) EXPECT_EQ(man.out.find(mark), std::string::npos) << mark;
}

}  // namespace
}  // namespace kavolin
