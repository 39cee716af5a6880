/*
 * Checks how the 20-byte configuration record is validated, loaded, replaced when missing or
 * altered, and changed through the menus. Most tests load the configuration into the fixture's
 * station, choose a menu entry, then compare three things that must agree: the byte in the file,
 * the value in the station and the caption of the entry. Loading comes first, since it fills the
 * record that a choice then modifies. Fakes for the mixer and the serial ports note the calls they
 * get, so that a test can also prove that no call was made.
 */
#include "settings/configuration.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/data_dir_fixture.h"

namespace kavolin {
namespace {

// Both texts are expected in English, even when the rejected file asked for French.
const char* const kMissing = "No presence of the file CONFTYER.SER, so standard parameters.";
const char* const kAltered = "The file CONFTYER.SER is altered, so standard parameters.";

// Notes what the configuration asks of the sound card. The counters and the list only grow, so a
// test that wants the calls of one step clears the list or remembers the count beforehand.
class RecordingMixer : public MixerControl {
public:
    void probe(Station&) override { ++probes; }
    void apply(Station&, const MixerSettings& m) override { applied.push_back(m); }
    void restore(Station&) override { ++restores; }
    int probes = 0;
    int restores = 0;
    std::vector<MixerSettings> applied;
};

class ConfigurationTest : public test::DataDirTest {
protected:
    // This helper and the next hide the base versions of the same name to fix the file name. The
    // explicit DataDirTest:: is needed, as the hidden overloads would not be found otherwise.
    void write_file(const std::string& bytes) { DataDirTest::write_file(kConfigurationFile, bytes); }
    std::string file() const { return DataDirTest::file(kConfigurationFile); }
    // Works on a copy and returns it, so calls can be nested to change several bytes. The index
    // must lie inside the record.
    static std::string with(std::string record, std::size_t i, uint8_t v)
    {
        record[i] = static_cast<char>(v);
        return record;
    }
};

// Looks at the validation alone, with no file and no station.
TEST(RecordValidation, LegalValuesAndLengths)
{
    const std::string standard = Standard_record();
    struct Case {
        std::string record;
        bool valid;
        const char* why;
    };
    auto with = [&](std::size_t i, uint8_t v) {
        std::string r = standard;
        r[i] = static_cast<char>(v);
        return r;
    };
    // Each row changes one byte or the length of a valid record, so a failure points to a single
    // rule. Lengths 20 and 23 pass while 19 and 24 do not. Speaker and port codes both skip 7: /
    // 64 is stored as 8, and COM7 as 8.
    const Case cases[] = {
        {standard, true, "the standard record"},
        {with(0, 8), true, "speed 8 is accepted on loading"},
        {with(0, 46), false, "speed 46"},
        {with(1, 60), true, "input x 0.6"},
        {with(1, 50), false, "input level 50"},
        {with(2, 7), false, "speaker 7: / 64 is 8"},
        {with(2, 10), true, "speaker / 256"},
        {with(3, 3), false, "language 3"},
        {with(4, 7), false, "port 7: COM7 is 8"},
        {with(4, 9), true, "COM8"},
        {with(5, 4), false, "sound input 4"},
        {with(6, 0), false, "mixer 0"},
        {with(7, 2), true, "shared log"},
        {with(7, 3), false, "shared log 3"},
        {with(19, 4), false, "font 4"},
        {with(12, 0xFF), true, "bytes 8 to 18 are never examined"},
        {standard.substr(0, 19), false, "19 bytes"},
        {standard + "abc", true, "23 bytes"},
        {standard + "abcd", false, "24 bytes"},
    };
    for (const Case& c : cases) EXPECT_EQ(record_is_valid(c.record), c.valid) << c.why;
}

TEST_F(ConfigurationTest, MissingFileGivesTheStandardRecordAndItsMarks)
{
    load_configuration(s);
    ASSERT_EQ(messages.texts(), std::vector<std::string>{kMissing});
    EXPECT_EQ(messages.shown[0].kind, "error");
    // Byte by byte: speed 45, input level 120 meaning AGC, speaker 3 meaning / 4, language 1, port
    // 10 meaning none, then input, mixer and shared log at 1. Eleven spaces fill bytes 8 to 18,
    // and the font size closes the record.
    const std::string expected = {45, 120, 3, 1, 10, 1, 1, 1, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 1};
    EXPECT_EQ(file(), expected);
    // The last two rows, V50 and COM3, are entries that are not chosen: their captions must carry
    // no mark.
    for (auto [entry, caption] : {std::pair{"V45", "45...selected"}, {"AGC", "AGC (Auto)...selected"},
                                  {"DIV4", "/ 4...selected"}, {"English1", "English...selected"},
                                  {"Aucun_port_serie", "None...selected"},
                                  {"Entree_Gauche", "Line in left channel...selected"},
                                  {"Software_adjustment", "Software adjustment...selected"},
                                  {"Police_Normale", "Normal...selected"}, {"V50", "50"}, {"COM3", "COM 3"}})
        EXPECT_EQ(menu_caption(s, entry), caption) << entry;
    EXPECT_EQ(s.Langue, 1);
    EXPECT_EQ(s.params.speed, 45);
    EXPECT_TRUE(s.config.agc);
    // The AGC is stored as 120, but the level in use is 100 percent.
    EXPECT_EQ(s.config.input_level_percent, 100);
    EXPECT_FALSE(s.config.port_in_use);
}

TEST_F(ConfigurationTest, AlteredFilesAreReplacedByTwentyStandardBytes)
{
    const std::string standard = Standard_record();
    // Three ways to be altered: a port code that does not exist, a record of 24 bytes, and a zero
    // byte at index 10 that cuts the reading short of 20.
    const std::string altered[] = {
        with(standard, 4, 7),
        standard + "abcd",
        standard.substr(0, 10) + std::string(1, '\0') + standard.substr(11),  // read as 10 bytes
    };
    for (const std::string& bytes : altered) {
        // The station and messages serve all three rounds, so the texts of the round before must
        // go first.
        messages.shown.clear();
        // Byte 3 is set to French in each altered file. Were any of it kept, the message or Langue
        // would show it; both must come out English.
        write_file(with(bytes, 3, 2));
        load_configuration(s);
        EXPECT_EQ(messages.texts(), std::vector<std::string>{kAltered});
        EXPECT_EQ(file(), standard);
        EXPECT_EQ(s.Langue, 1) << "the standard record is English";
    }
}

TEST_F(ConfigurationTest, ValidFileIsLeftUntouchedAndExtraBytesAreKept)
{
    // A legal file as far from the standard as it can be while staying valid: French, a letter in
    // the unexamined bytes, and three extra bytes, which gives the longest accepted length, 23.
    const std::string stored = with(with(Standard_record(), 3, 2), 12, 'Z') + "xyz";
    write_file(stored);
    namespace fs = std::filesystem;
    // A file the load wrote would have lost this: the writer makes it writable.
    fs::permissions(dir / kConfigurationFile, fs::perms::owner_read);
    load_configuration(s);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(fs::status(dir / kConfigurationFile).permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_EQ(s.Langue, 2);
    fs::permissions(dir / kConfigurationFile, fs::perms::owner_all);

    // A choice writes the whole record again with one byte changed. Comparing the full file shows
    // that the Z at byte 12 and the trailing xyz survive.
    EXPECT_TRUE(choose_menu_entry(s, "DIV64"));
    EXPECT_EQ(file(), with(stored, 2, 8)) << "/ 64 stores 8, and the 23 bytes stay";
}

// Choosing a language must redo the captions of all the menus, not just its own. The mark agrees
// in gender, choisie after Entrée and choisi elsewhere, while the two language entries stay in
// their own language.
TEST_F(ConfigurationTest, FrenchMarksEveryMenuButTheLanguageEntriesNameThemselves)
{
    load_configuration(s);
    choose_menu_entry(s, "Francais1");
    EXPECT_EQ(s.Langue, 2);
    EXPECT_EQ(static_cast<uint8_t>(file()[kLanguageByte]), 2);
    for (auto [entry, caption] : {std::pair{"English1", "English"}, {"Francais1", "Français...choisi"},
                                  {"Police_Normale", "Normale...choisi"}, {"tres_grosse_police", "Très grosse"},
                                  {"AGC", "CAG (Auto)...choisi"}, {"Aucun_port_serie", "Aucun...choisi"},
                                  {"Entree_Gauche", "Entrée ligne gauche...choisie"},
                                  {"Software_adjustment", "Réglage par le logiciel...choisi"},
                                  {"User_adjustment", "Réglage par l'utilisateur"}, {"DIV4", "/ 4...choisi"}})
        EXPECT_EQ(menu_caption(s, entry), caption) << entry;
}

TEST(MenuCaptions, IrregularForms)
{
    struct Case {
        const char* entry;
        bool chosen;
        uint8_t langue;
        const char* caption;
    };
    // These captions cannot be built by one rule: Microphone has a longer row of dots in English,
    // Very Big loses its capital when chosen, and a language entry is marked in its own language
    // whatever the current one is.
    const Case cases[] = {
        {"Microphon", true, 1, "Microphone..........selected"},
        {"Microphon", false, 1, "Microphone"},
        {"Microphon", true, 2, "Entrée microphone...choisie"},
        {"Entree_Droite", true, 2, "Entrée ligne droite...choisie"},
        {"tres_grosse_police", true, 1, "Very big...selected"},
        {"tres_grosse_police", false, 1, "Very Big"},
        {"Francais1", true, 1, "Français...choisi"},
        {"English1", true, 2, "English...selected"},
        {"x0_4", true, 2, "x 0.4...choisi"},
        {"COM3", true, 1, "COM 3...selected"},
        {"DIV256", true, 1, "/ 256...selected"},
        {"Grosse_police", true, 0, "Grosse...choisi"},  // before any language: French
    };
    for (const Case& c : cases) {
        Menu m{};
        // The call returns the entry and writes the menu it belongs to through the pointer. The
        // check after it is an ASSERT because the entry is dereferenced next.
        const MenuEntry* e = find_menu_entry(c.entry, &m);
        ASSERT_NE(e, nullptr) << c.entry;
        EXPECT_EQ(entry_caption(m, *e, c.chosen, c.langue), c.caption) << c.entry;
    }
}

// No real device is touched by the port check that the COM entries run.
class AbsentPorts : public SerialSystem {
public:
    // Notes the path and answers -1, as a failed open does, so the port check ends without a
    // device.
    int open_device(const std::string& path) override
    {
        opened.push_back(path);
        return -1;
    }
    bool take_exclusive(int) override { return false; }
    bool read_settings(int, bool&) override { return false; }
    bool set_line(int, int, bool) override { return false; }
    void close_device(int) override {}
    std::vector<std::string> opened;
};

TEST_F(ConfigurationTest, SerialPortNumbersSkipSeven)
{
    AbsentPorts ports;
    // Must be in place before a COM entry is chosen, since that choice opens the port.
    s.serial_port.use_system(ports);
    load_configuration(s);
    struct Case {
        const char* entry;
        uint8_t stored, port;
        bool in_use;
    };
    // The stored code and the port number part ways after 6: COM6 stores 6, COM7 stores 8 and COM8
    // stores 9. None stores 10 and gives port 0, not in use.
    for (Case c : {Case{"COM6", 6, 6, true}, Case{"COM7", 8, 7, true}, Case{"COM8", 9, 8, true},
                   Case{"Aucun_port_serie", 10, 0, false}}) {
        choose_menu_entry(s, c.entry);
        EXPECT_EQ(static_cast<uint8_t>(file()[kSerialPortByte]), c.stored) << c.entry;
        EXPECT_EQ(s.config.port_number, c.port) << c.entry;
        EXPECT_EQ(s.config.port_in_use, c.in_use) << c.entry;
    }
    EXPECT_EQ(ports.opened.size(), 3u) << "each COM entry checks its port, None does not";
    EXPECT_FALSE(s.config.status_line.empty());
}

// The level belongs to the input in use: 60 percent goes to the right channel for the right line,
// and to the left channel for the microphone, with 0 on the other side. Each step relies on the
// choices before it.
TEST_F(ConfigurationTest, RecordingLevelsFollowTheInput)
{
    RecordingMixer mixer;
    s.config.mixer = &mixer;
    load_configuration(s);
    choose_menu_entry(s, "x0_6");
    choose_menu_entry(s, "Entree_Droite");
    EXPECT_EQ(std::pair(s.config.recording_left, s.config.recording_right), std::pair(uint8_t{0}, uint8_t{60}));
    EXPECT_EQ(mixer.applied.back().recording_right, 60);
    choose_menu_entry(s, "Microphon");
    EXPECT_EQ(std::pair(s.config.recording_left, s.config.recording_right), std::pair(uint8_t{60}, uint8_t{0}));
    EXPECT_TRUE(mixer.applied.back().microphone);
    choose_menu_entry(s, "AGC");
    EXPECT_TRUE(s.config.agc);
    // The microphone is still the input here, so the AGC's 100 percent shows on the left channel.
    EXPECT_EQ(s.config.recording_left, 100);
}

TEST_F(ConfigurationTest, SpeakerOutLevels)
{
    RecordingMixer mixer;
    s.config.mixer = &mixer;
    load_configuration(s);
    struct Case {
        const char* entry;
        uint8_t master, wave;
    };
    // Two controls share the attenuation. The master falls from 50 to 16 to 8 and then stays
    // there, and the wave level takes over: 50 at / 32, 27 at / 64, 9 at / 256.
    for (Case c : {Case{"DIV1", 50, 100}, Case{"DIV4", 16, 100}, Case{"DIV32", 8, 50}, Case{"DIV64", 8, 27},
                   Case{"DIV256", 8, 9}}) {
        choose_menu_entry(s, c.entry);
        EXPECT_EQ(s.config.speaker_master_percent, c.master) << c.entry;
        EXPECT_EQ(s.config.wave_output_percent, c.wave) << c.entry;
        EXPECT_EQ(mixer.applied.back().speaker_master_right, c.master) << c.entry;
        EXPECT_EQ(mixer.applied.back().wave_output, c.wave) << c.entry << ": the card plays the tones at this level";
    }
}

TEST_F(ConfigurationTest, AValueNoEntryStoresIsRefused)
{
    load_configuration(s);
    const std::string before = file();
    struct Case {
        Menu menu;
        uint8_t value;
    };
    // Speaker and port 7 are the gaps in their codes. Speed 8 is accepted in a loaded file but no
    // menu entry stores it, so it cannot be chosen.
    for (Case c : {Case{Menu::SpeakerOut, 7}, Case{Menu::SerialPort, 7}, Case{Menu::Speed, 8},
                   Case{Menu::FontSize, 0}}) {
        // The cast prints the value as a number; a uint8_t would be streamed as a character.
        EXPECT_FALSE(choose_menu_entry(s, c.menu, c.value)) << int(c.value);
        EXPECT_EQ(s.config.record, before);
    }
    EXPECT_EQ(file(), before);
    EXPECT_FALSE(choose_menu_entry(s, "COM9"));
    // The same overload accepts 8, so the refusals above come from the values and not from the way
    // of calling.
    EXPECT_TRUE(choose_menu_entry(s, Menu::SpeakerOut, 8));
}

// Handing the mixer to the user hides its menus but must not lose what they stored, because going
// back to software adjustment applies those values again.
TEST_F(ConfigurationTest, UserAdjustmentHidesTheMixerMenusAndKeepsTheirBytes)
{
    RecordingMixer mixer;
    s.config.mixer = &mixer;
    load_configuration(s);
    choose_menu_entry(s, "x0_4");
    choose_menu_entry(s, "User_adjustment");
    EXPECT_FALSE(s.config.software_mixer);
    EXPECT_FALSE(s.config.arrangement.mixer_menus);
    EXPECT_FALSE(s.config.arrangement.Niveaux);
    EXPECT_TRUE(s.config.arrangement.Controle_mixer);
    EXPECT_EQ(static_cast<uint8_t>(file()[kInputLevelByte]), 40);

    // The card is the operator's now, whatever else changes the settings.
    const int probes = mixer.probes;
    // Emptied so that any later entry proves that the card was touched.
    mixer.applied.clear();
    choose_menu_entry(s, "x0_8");
    choose_menu_entry(s, "English1");
    EXPECT_TRUE(mixer.applied.empty());
    EXPECT_EQ(mixer.probes, probes);
    // The new level is still stored while the card is left alone, ready for the return to software
    // adjustment.
    EXPECT_EQ(static_cast<uint8_t>(file()[kInputLevelByte]), 80);

    choose_menu_entry(s, "Software_adjustment");
    EXPECT_EQ(mixer.probes, probes + 1);
    EXPECT_TRUE(s.config.arrangement.mixer_menus);
    // An ASSERT, because back() on an empty list would be undefined. The 80 checked below was
    // chosen while the card was the user's, and 16 is the master level of the standard / 4.
    ASSERT_EQ(mixer.applied.size(), 3u) << "sound input, input level and speaker out again";
    EXPECT_EQ(mixer.applied.back().recording_left, 80);
    EXPECT_EQ(mixer.applied.back().speaker_master_left, 16);
}

TEST_F(ConfigurationTest, FailedWriteKeepsTheNewValueInMemory)
{
    load_configuration(s);
    // Installed after loading, so that the standard file is made normally and only the write
    // caused by the choice is refused.
    s.files.write_allowed = [](const std::filesystem::path&) { return false; };
    choose_menu_entry(s, "V75");
    EXPECT_FALSE(messages.shown.empty());
    EXPECT_EQ(s.config.byte(kSpeedByte), 75);
    EXPECT_EQ(s.params.speed, 75);
    EXPECT_EQ(menu_caption(s, "V75"), "75...selected");
}

}  // namespace
}  // namespace kavolin
