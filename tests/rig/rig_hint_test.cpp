// What to check after a rig's error, one row a cause, from the port's own reason where the
// system gives one.
#include "rig/rig_hint.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>

#include "rig/hamlib_rig.h"
#include "station/language.h"
#include "support/temp_dir.h"

namespace kavolin {
namespace {

// Ordinary files in a temporary directory take the place of serial devices, so the reasons can be
// provoked without any hardware.
TEST(RigHint, ThePortsOwnReasonIsFoundAndNamed)
{
    test::TempDir dir;
    const std::string missing = (dir / "ttyUSB9").string();
    EXPECT_EQ(probe_rig_port(missing).reason(), "No such file or directory: " + missing);
    const std::string held = (dir / "ttyACM0").string();
    std::ofstream(held) << "";
    // The lock belongs to this opening of the file, so the probe, which opens it separately, finds
    // it held even though both are in the same process. Closing the descriptor releases the lock,
    // and the same path then probes as free.
    const int holder = ::open(held.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    EXPECT_EQ(probe_rig_port(held).reason(), "Device or resource busy: " + held);
    ::close(holder);
    EXPECT_TRUE(probe_rig_port(held).ok());
    EXPECT_TRUE(probe_rig_port("127.0.0.1:4532").ok()) << "a network port has nothing to look at";
}

// The model, the port and the error text together choose the hint. A bare "IO error" on the
// network client points to rigctld, with the port number taken from the address: localhost:4533
// gives "-t 4533". On a serial port, the system's reason within the error tells a missing device
// from a forbidden or a busy one.
TEST(RigHint, EachCauseHasItsHintInBothLanguages)
{
    struct Case {
        int model;
        const char* port;
        const char* error;
        const char* english;  // the hint begins so
        const char* french;
    } cases[] = {
        {99999, "", "the rig library knows no model 99999", "'rigctl -l' lists the models", "'rigctl -l' donne"},
        {3073, "/dev/ttyUSB1", "rig 3073: IO error: No such file or directory: /dev/ttyUSB1", "Is the rig on and its USB",
         "Le poste est-il allumé et son câble USB"},
        {3073, "/dev/ttyUSB1", "rig 3073: IO error: Permission denied: /dev/ttyUSB1",
         "This user may not use the port: join the dialout group", "Cet utilisateur n'a pas le droit"},
        {3073, "/dev/ttyUSB1", "rig 3073: IO error: Device or resource busy: /dev/ttyUSB1", "Another program holds the port",
         "Un autre programme tient le port"},
        {kRigctldModel, "localhost:4533", "rig 2: IO error", "Is rigctld running there? e.g. rigctld -m MODEL -r DEVICE -t 4533",
         "rigctld tourne-t-il là ?"},
        {3073, "/dev/ttyUSB1", "rig 3073: Communication timed out", "Is the rig on and its CAT cable in? Its CAT speed",
         "Le poste est-il allumé et son câble CAT"},
        {kDummyRigModel, "", "rig 1: IO error", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the hint begins with the given words and leaves the rest of its text free.
        EXPECT_EQ(rig_hint(c.model, c.port, c.error, kEnglish).rfind(c.english, 0), 0u)
            << rig_hint(c.model, c.port, c.error, kEnglish);
        EXPECT_EQ(rig_hint(c.model, c.port, c.error, kFrench).rfind(c.french, 0), 0u)
            << rig_hint(c.model, c.port, c.error, kFrench);
    }
}

}  // namespace
}  // namespace kavolin
