// scripts/setup on machines it cannot see from here: a normal user with or without sudo, root,
// a machine where everything is in place. The system's tools are stand-ins on a PATH of their own.
#include <gtest/gtest.h>

#include <string>

#include "support/program_run.h"

namespace kavolin::test {
namespace {

// Runs scripts/setup once for each machine in a table and checks its exit status, its messages and
// the package commands it tried. SetupScript::run turns a Machine's flags into shell stubs in a
// fresh bin folder, then starts the script with that folder as its whole PATH. The stubs append
// their calls to one log, which the test deletes before a run and reads after it. The expectations
// are worked out from the same flags.
struct Machine {
    const char* what;
    bool root;
    bool sudo;
    bool installed;       // every package already there
    bool lists;           // apt's package lists present: the download size is known
    bool install_fails;
};

class SetupScript : public ProgramRun {
protected:
    void tool(const std::string& name, const std::string& body) { stand_in(dir / "bin" / name, body); }

    Outcome run(const Machine& m)
    {
        // A stub left from the machine before would change this one: the sudo of the second row
        // would still be there for root.
        std::filesystem::remove_all(dir / "bin");
        std::filesystem::create_directory(dir / "bin");
        // The script's own tools, and nothing else of the system's.
        const Outcome linked = sh("for t in bash sh env grep awk fold sed mktemp tail rm; do ln -s \"$(command -v $t)\" bin/$t; done");
        EXPECT_EQ(linked.status, 0) << linked.err;
        // The user number decides whether the script takes itself for root, and the name has to
        // come back in the adduser advice.
        tool("id", std::string("case \"$1\" in -u) echo ") + (m.root ? "0" : "1000") + ";; -un) echo newcomer;; esac");
        tool("dpkg-query", m.installed ? "printf 'install ok installed'" : "exit 1");
        // A --print-uris call is answered without being logged, so asking for the sizes does not
        // count as trying to install. The status line goes to descriptor 3, and the stub exits
        // with 9 when the script has not opened it.
        tool("apt-get", std::string("case \"$*\" in *--print-uris*) ") +
                            (m.lists ? "echo \"'http://d/a.deb' a.deb 150000000 MD5Sum:0\"; "
                                       "echo \"'http://d/b.deb' b.deb 48500000 MD5Sum:0\";; "
                                     : ";; ") +
                            "*) echo \"apt-get $*\" >>\"$LOG\";; esac; case \"$1\" in install) "
                            // dpkg's chatter, and the status lines apt-get was asked for
                            "echo 'Unpacking cmake (3.25.1-1) ...'; "
                            "echo 'pmstatus:cmake:50:Installing cmake' >&3 || exit 9; " +
                            (m.install_fails ? "echo 'E: Sub-process /usr/bin/dpkg returned an error code (1)' >&2; "
                                               "exit 100"
                                             : "exit 0") +
                            ";; esac");
        // Logs itself and then becomes the command, so the log has 'sudo' on the line just before
        // what ran through it.
        if (m.sudo) tool("sudo", "echo sudo >>\"$LOG\"; exec \"$@\"");
        return sh("PATH=" + quoted(dir / "bin") + " LOG=" + quoted(dir / "log") + " TMPDIR=" + quoted(dir.path()) + " bash " +
                  quoted(source_directory() / "scripts" / "setup"));
    }
};

TEST_F(SetupScript, SaysWhatItNeedsAndWillInstallBeforeTrying)
{
    // After the text: root, sudo, installed, lists, install_fails. No row has both root and sudo,
    // because the checks below take m.sudo to mean that sudo was used.
    const Machine machines[] = {
        {"a normal user without sudo", false, false, false, true, false},
        {"a normal user with sudo", false, true, false, true, false},
        {"root", true, false, false, true, false},
        {"root, package lists not fetched yet", true, false, false, false, false},
        {"an installation that fails", true, false, false, true, true},
        {"everything in place", false, false, true, true, false},
    };
    for (const Machine& m : machines) {
        SCOPED_TRACE(m.what);
        std::filesystem::remove(dir / "log");
        const Outcome r = run(m);
        const std::string log = slurp(dir / "log");
        if (m.installed) {
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(log, "");
            continue;
        }
        EXPECT_NE(r.err.find("KAVOLIN needs these Debian packages, which are not installed yet:\n"), std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("qt6-base-dev"), std::string::npos) << r.err;
        // The stub's two sizes make 150000000 + 48500000 = 198500000 bytes, shown as 199 MB; with
        // no lists there is nothing to add up.
        EXPECT_NE(r.err.find(m.lists ? "with what they depend on, about 199 MB to download.\n"
                                           : "with what they depend on, up to about 300 MB to download on a fresh Debian 12.\n"),
                  std::string::npos)
            << r.err;
        const bool can_install = m.root || m.sudo;
        if (!can_install) {
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.err.find("installing them needs root, and sudo is not installed"), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("adduser newcomer sudo"), std::string::npos) << r.err;
            EXPECT_EQ(log, "") << "nothing is tried";
            continue;
        }
        // The stub's apt-get fails with 100, but the script's own status is 1.
        EXPECT_EQ(r.status, m.install_fails ? 1 : 0) << r.err;
        EXPECT_EQ(r.err.find("through sudo") != std::string::npos, m.sudo) << r.err;
        const std::string install =
            "apt-get install -y -qq --no-install-recommends -o APT::Status-Fd=3 build-essential cmake";
        EXPECT_NE(log.find(install), std::string::npos) << log;
        // Checked both ways: with sudo, update and install each go through it, in that order from
        // the first line of the log; as root the log must not begin so.
        EXPECT_EQ(log.find("sudo\napt-get update -qq\nsudo\n" + install) == 0, m.sudo) << log;
        EXPECT_EQ(r.err.find("the installation failed") != std::string::npos, m.install_fails) << r.err;
        // apt-get's own lines go to a log shown only when the installation failed, and the status
        // lines only to a terminal.
        EXPECT_EQ(r.err.find("    Unpacking cmake") != std::string::npos, m.install_fails) << r.err;
        EXPECT_EQ(r.err.find("pmstatus"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("    E: Sub-process /usr/bin/dpkg returned an error code (1)\n") != std::string::npos,
                  m.install_fails)
            << r.err;
        EXPECT_EQ(r.err.find("the packages are installed.") != std::string::npos, !m.install_fails) << r.err;
    }
}

}  // namespace
}  // namespace kavolin::test
