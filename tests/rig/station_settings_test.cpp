/*
 * Follows the station's settings from text to use: lines of the settings file are parsed into
 * station_file, written back one key at a time, and merged with the command line's overrides into
 * the settings in force. Applying those to the station then decides its rig and the device behind
 * each COM number.
 */
#include "rig/station_settings.h"

#include <gtest/gtest.h>

#include "settings/own_settings.h"
#include "station/station.h"
#include "support/fakes.h"

namespace kavolin {
namespace {

// The station is built from messages and clock, so both are declared before it and outlive it.
struct StationSettingsTest : ::testing::Test {
    test::RecordingMessages messages;
    test::ManualClock clock;
    Station s{messages, clock};
};

TEST_F(StationSettingsTest, TheFileGivesEveryKeyAndABadValueLeavesTheDefault)
{
    apply_own_settings(s, "capture = plughw:CARD=CODEC,DEV=0\nplayback = pulse\nptt = cat\nrig_model = 3073\n"
                          "rig_port = /dev/serial/by-id/usb-Silicon_Labs_CP2102-if00\nrig_speed = 19200\n"
                          "com3 = /dev/ttyUSB0\n");
    const StationSettings& f = s.station_file;
    EXPECT_EQ(f.capture, "plughw:CARD=CODEC,DEV=0");
    EXPECT_EQ(f.playback, "pulse");
    EXPECT_EQ(f.ptt, PttMethod::Cat);
    EXPECT_EQ(f.rig_model, 3073);
    EXPECT_EQ(f.rig_port, "/dev/serial/by-id/usb-Silicon_Labs_CP2102-if00");
    EXPECT_EQ(f.rig_speed, 19200);
    // The array counts from 0 and the keys from 1: com3 lands in com[2], and com[0], which no line
    // names, stays empty.
    EXPECT_EQ(f.com[2], "/dev/ttyUSB0");
    EXPECT_EQ(f.com[0], "");

    // Each value is refused for its own reason: an unknown word, a model that is not a number, and
    // a number not accepted as a speed. The values read above do not survive: 3073 becomes 0 and
    // Cat becomes Lines.
    apply_own_settings(s, "ptt = vox\nrig_model = IC-7300\nrig_speed = 12\n");
    EXPECT_EQ(s.station_file.ptt, PttMethod::Lines);
    EXPECT_EQ(s.station_file.rig_model, 0);
    EXPECT_EQ(s.station_file.rig_speed, 0);
}

TEST_F(StationSettingsTest, WrittenKeysChangeTheirOwnLinesOnly)
{
    s.station_file.ptt = PttMethod::None;
    s.station_file.com[0] = "/dev/ttyACM0";
    std::string text = "# station\nptt = lines\nother = kept\n";
    // Every pass works on the text the last one returned, so the changes add up.
    for (std::string_view key : kStationSettingKeys) {
        const auto k = std::find_if(own_setting_keys().begin(), own_setting_keys().end(),
                                    [&](const OwnSettingKey& o) { return o.name == key; });
        ASSERT_NE(k, own_setting_keys().end()) << key;
        text = with_own_setting(text, key, k->value(s));
    }
    // The first three lines take 10, 11 and 13 characters, 34 in all; the last 6 begin the first
    // key that had to be added. So ptt changed in place and the unknown line kept its position.
    EXPECT_EQ(text.substr(0, 40), "# station\nptt = none\nother = kept\ncaptur");
    Station again{messages, clock};
    apply_own_settings(again, text);
    EXPECT_EQ(again.station_file.ptt, PttMethod::None);
    EXPECT_EQ(again.station_file.com[0], "/dev/ttyACM0");
}

TEST_F(StationSettingsTest, TheCommandLineStandsOverTheFileAndTheComNumbersNameTheirDevices)
{
    s.station_file.rig_model = 3073;
    s.station_file.rig_port = "/dev/ttyUSB1";
    s.station_file.rig_speed = 19200;
    s.station_file.com[1] = "/dev/ttyUSB0";
    StationOverrides o;
    o.ptt = PttMethod::Cat;
    o.rig_speed = 9600;
    StationSettings in_force = settings_in_force(s.station_file, o);
    EXPECT_EQ(in_force.ptt, PttMethod::Cat);
    EXPECT_EQ(in_force.rig_port, "/dev/ttyUSB1");
    EXPECT_EQ(in_force.rig_speed, 9600);
    // Another model does not take the file's rig's port and speed.
    o = {};
    // The speed falls back to 0 as well, because assigning {} above also cleared the override of
    // 9600.
    o.rig_model = 1;
    in_force = settings_in_force(s.station_file, o);
    EXPECT_EQ(in_force.rig_port, "");
    EXPECT_EQ(in_force.rig_speed, 0);

    // An override of 0 is a choice too: it stands over the file's 3073 and leaves the station
    // without a rig.
    s.station_overrides.rig_model = 0;
    apply_station_settings(s);
    EXPECT_EQ(s.rig, nullptr);
    // Cleared so that a value from the shell running the tests cannot decide the device of COM2.
    unsetenv("KAVOLIN_COM2");
    EXPECT_EQ(s.serial_port.device_of(2), "/dev/ttyUSB0");
    EXPECT_EQ(s.serial_port.device_of(3), "/dev/ttyS2");
}

}  // namespace
}  // namespace kavolin
