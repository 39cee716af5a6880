// The station setup as an operator drives it, on lists of devices the test gives.
#include "rig/station_setup_window.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>

#include "rig/station_setup.h"
#include "settings/configuration.h"
#include "station/language.h"
#include "support/listed_catalog.h"
#include "support/program_paths.h"
#include "support/qt/window_fixture.h"

namespace kavolin {
namespace {

class StationSetupWindowTest : public test::WindowTest {
protected:
    void SetUp() override
    {
        unsetenv("KAVOLIN_CAPTURE");
        unsetenv("KAVOLIN_PLAYBACK");
        use_language(kEnglish);
    }
    void open()
    {
        w = std::make_unique<StationSetupWindow>(s, catalog);
        w->fill();
        w->show();
    }
    template <typename T = QWidget>
    T* find(const char* name)
    {
        T* child = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // As the operator reads it: without the spaces of no width that let a path wrap.
    QString text_of(const char* name) { return find<QLabel>(name)->text().remove(QChar(0x200B)); }
    std::vector<QString> models()
    {
        std::vector<QString> out;
        auto* list = find<QListWidget>("Rig_models");
        for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text());
        return out;
    }
    void choose_model(int number)
    {
        auto* list = find<QListWidget>("Rig_models");
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toInt() == number) {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(i)).center());
                return;
            }
        ADD_FAILURE() << "no model " << number << " in the list";
    }
    void type_into(const char* combo, const QString& text)
    {
        auto* box = find<QComboBox>(combo);
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), text);
    }
    void click(const char* name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }

    test::ListedCatalog catalog;
    std::unique_ptr<StationSetupWindow> w;
};

TEST_F(StationSetupWindowTest, ShowsTheFilesChoicesAndWhatIsInForce)
{
    write_file("kavolin.conf", "capture = plughw:CARD=CODEC,DEV=0\nptt = cat\nrig_model = 3073\n"
                               "rig_port = /dev/ttyUSB0\nrig_speed = 19200\ncom2 = /dev/ttyUSB0\n");
    start_up_files(s);
    // The COM number shown comes from the program's own configuration, not from kavolin.conf,
    // which only says which device each number stands for.
    s.config.port_in_use = true;
    s.config.port_number = 2;
    // Playback is set only in the environment, so the list still shows the default of the file
    // while the "In force" line names the variable that wins.
    setenv("KAVOLIN_PLAYBACK", "plughw:1,0", 1);
    open();
    EXPECT_EQ(find<QComboBox>("Capture")->currentText(), "USB Audio CODEC, USB Audio — plughw:CARD=CODEC,DEV=0");
    EXPECT_EQ(find<QComboBox>("Playback")->currentText(), "the system's standard device — default");
    EXPECT_EQ(text_of("Sound_in_force"),
              "In force: capture plughw:CARD=CODEC,DEV=0, playback plughw:1,0 (KAVOLIN_PLAYBACK)");
    EXPECT_TRUE(find<QRadioButton>("Ptt_cat")->isChecked());
    // The rig is keyed by CAT here, so the serial device is shown but cannot be changed.
    EXPECT_FALSE(find<QComboBox>("Com_device")->isEnabled());
    EXPECT_EQ(find<QComboBox>("Com_number")->currentText(), "COM2");
    EXPECT_EQ(find<QComboBox>("Com_device")->currentText(), "/dev/ttyUSB0");
    EXPECT_EQ(find<QListWidget>("Rig_models")->currentItem()->text(), "3073  Icom IC-7300");
    EXPECT_EQ(find<QComboBox>("Rig_port")->currentText(), "/dev/ttyUSB0");
    EXPECT_EQ(find<QComboBox>("Rig_speed")->currentText(), "19200");
    // Capture lists only what records; playback also the card's HDMI output.
    EXPECT_EQ(find<QComboBox>("Capture")->count(), 3);
    EXPECT_EQ(find<QComboBox>("Playback")->count(), 4);
    EXPECT_FALSE(find<QLabel>("Overrides")->isVisible());
    // Removed again so that it does not leak into other tests in the same process.
    unsetenv("KAVOLIN_PLAYBACK");
}

TEST_F(StationSetupWindowTest, TheModelListIsSearchedByWordsInAnyCase)
{
    open();
    auto* search = find<QLineEdit>("Rig_search");
    QTest::keyClicks(search, "icom 73");
    // Both words must be found, in any order of maker and name: "icom" in the maker and "73" in
    // "IC-7300". The "None" row stays in the filtered list, so a rig can always be deselected.
    EXPECT_EQ(models(), (std::vector<QString>{"None: no rig control", "3073  Icom IC-7300"}));
    search->clear();
    QTest::keyClicks(search, "HAMLIB");
    // Three rows: "None" and the two Hamlib models. Without a search there are five.
    EXPECT_EQ(models().size(), 3u);
    search->clear();
    EXPECT_EQ(models().size(), 5u);
}

// OK writes only what changed, keeps every other line, and keys through the COM number chosen,
// which becomes the device picked.
TEST_F(StationSetupWindowTest, OkWritesTheChoiceAndPutsItInForce)
{
    write_file("kavolin.conf", "# my station\ndecoder = classic\nmine = 42\n");
    start_up_files(s);
    int reopened = 0;
    // Counts how often the window asks for the sound devices to be opened again.
    s.reopen_sound_devices = [&reopened] { ++reopened; };
    open();
    find<QComboBox>("Capture")->setCurrentIndex(2);
    QTest::mouseClick(find<QRadioButton>("Ptt_lines"), Qt::LeftButton);
    // Index 2 is COM3, as the list counts from 0. The number is chosen before the device because
    // the device belongs to the number selected.
    find<QComboBox>("Com_number")->setCurrentIndex(2);
    find<QComboBox>("Com_device")->setCurrentIndex(0);
    // The search narrows the list first, which also brings the wanted row into view for the click.
    QTest::keyClicks(find<QLineEdit>("Rig_search"), "rigctl");
    choose_model(2);
    type_into("Rig_port", "127.0.0.1:4533");
    click("OK");
    EXPECT_FALSE(w->isVisible());
    // No ptt, playback or rig_speed line appears, since those still have their defaults; the
    // changed keys are added after the operator's own lines.
    EXPECT_EQ(file("kavolin.conf"),
              "# my station\ndecoder = classic\nmine = 42\ncapture = plughw:CARD=CODEC,DEV=0\nrig_model = 2\n"
              "rig_port = 127.0.0.1:4533\ncom3 = /dev/serial/by-id/usb-Silicon_Labs_CP2102_USB_to_UART_Bridge-if00-port0\n");
    // The COM number is kept twice, as a field and as a byte of the configuration record, and both
    // must follow the choice.
    EXPECT_EQ(s.config.port_number, 3);
    EXPECT_TRUE(s.config.port_in_use);
    EXPECT_EQ(s.config.byte(kSerialPortByte), 3);
    EXPECT_EQ(s.serial_port.device_of(3), "/dev/serial/by-id/usb-Silicon_Labs_CP2102_USB_to_UART_Bridge-if00-port0");
    ASSERT_NE(s.rig, nullptr);
    EXPECT_EQ(s.rig->where(), "rig 2 (Hamlib NET rigctl) on 127.0.0.1:4533");
    EXPECT_EQ(reopened, 1);  // the new capture device is used at once
    // The port check of the COM number chosen reached the status line.
    EXPECT_NE(s.config.status_line.find("COM 3"), std::string::npos) << s.config.status_line;
}

// The window opens on COM1 whatever the port; an OK that only chose a rig leaves the port as
// it was, and turning to the lines' keying is asking for the COM number shown.
TEST_F(StationSetupWindowTest, OkTurnsOnNoSerialPortTheOperatorDidNotAskFor)
{
    write_file("kavolin.conf", "ptt = none\n");
    start_up_files(s);
    ASSERT_FALSE(s.config.port_in_use);
    for (const char* method : {"", "Ptt_lines"}) {
        SCOPED_TRACE(method);
        open();
        if (*method) QTest::mouseClick(find<QRadioButton>(method), Qt::LeftButton);
        choose_model(1);
        click("OK");
        EXPECT_EQ(s.config.port_in_use, *method != 0);
        EXPECT_EQ(s.config.port_number, *method ? 1 : 0);
    }
    // Once keying by the lines, an OK with nothing else changed keeps the port off all the same.
    ASSERT_TRUE(choose_menu_entry(s, "Aucun_port_serie"));
    open();
    choose_model(1);
    click("OK");
    EXPECT_FALSE(s.config.port_in_use);
}

// FSK keys a line of the COM port: choosing it asks for the port shown, as the lines' PTT does.
TEST_F(StationSetupWindowTest, FskIsChosenWithItsPort)
{
    write_file("kavolin.conf", "ptt = cat\n");
    start_up_files(s);
    open();
    EXPECT_FALSE(find("Com_device")->isEnabled());
    find<QComboBox>("Keying_method")->setCurrentIndex(2);
    EXPECT_EQ(find<QComboBox>("Keying_method")->currentText(), "FSK on the serial port's DTR");
    EXPECT_TRUE(find("Com_device")->isEnabled());
    click("OK");
    EXPECT_EQ(file("kavolin.conf"), "ptt = cat\nkeying = fsk-dtr\n");
    EXPECT_EQ(s.station.keying, KeyingMethod::FskDtr);
    EXPECT_EQ(s.station.ptt, PttMethod::Cat);
    EXPECT_TRUE(s.config.port_in_use);
}

TEST_F(StationSetupWindowTest, CancelLeavesEverythingAsItWas)
{
    write_file("kavolin.conf", "ptt = none\n");
    start_up_files(s);
    // The whole configuration record is kept for comparison, so a change to any byte of it would
    // show.
    const std::string record = s.config.record;
    open();
    QTest::mouseClick(find<QRadioButton>("Ptt_cat"), Qt::LeftButton);
    choose_model(1);
    click("Cancel");
    EXPECT_EQ(file("kavolin.conf"), "ptt = none\n");
    EXPECT_EQ(s.config.record, record);
    // This is the setting in force, not the one shown in the window: the click on CAT must not
    // have reached it.
    EXPECT_EQ(s.station.ptt, PttMethod::None);
    EXPECT_EQ(s.rig, nullptr);
}

// The tests answer in the window: the dummy rig of the rig library, the sound check on devices
// that exist and on one that does not.
TEST_F(StationSetupWindowTest, TheTestsShowTheirAnswers)
{
    open();
    choose_model(1);
    click("Test_rig");
    EXPECT_TRUE(QTest::qWaitFor([&] { return text_of("Rig_result") == "145000 kHz FM"; }, 10000))
        << text_of("Rig_result").toStdString();

    choose_model(0);
    click("Test_rig");
    EXPECT_EQ(text_of("Rig_result"), "No rig is chosen.");

    const std::string sample = "file:" + (test::source_directory() / "data/samples/cq_45_baud.wav").string();
    const std::string out = "file:" + (dir / "out.wav").string();
    type_into("Capture", QString::fromStdString(sample));
    type_into("Playback", QString::fromStdString(out));
    click("Test_sound");
    EXPECT_EQ(text_of("Sound_result").toStdString(),
              "Capture " + sample + ", playback " + out + ": both devices open: the sound card can receive and transmit.");
    type_into("Capture", "kavolin_no_such_pcm");
    click("Test_sound");
    EXPECT_EQ(text_of("Sound_result").toStdString(),
              "Capture kavolin_no_such_pcm, playback " + out + ": Impossible working because there is no sound card.");
    // The environment stands over the choice: the Test tries what would be in force.
    setenv("KAVOLIN_CAPTURE", sample.c_str(), 1);
    click("Test_sound");
    unsetenv("KAVOLIN_CAPTURE");
    EXPECT_EQ(text_of("Sound_result").toStdString().rfind("Capture " + sample + ", playback " + out + ": both", 0), 0u)
        << text_of("Sound_result").toStdString();
}

// A rig's error in the Test says the system's reason and what to check, in the window's language.
TEST_F(StationSetupWindowTest, ARigTestThatFailsSaysWhyAndWhatToCheck)
{
    struct Case {
        uint8_t langue;
        const char* reason;
        const char* hint;
    } cases[] = {
        {kEnglish, "No such file or directory: ", "Is the rig on and its USB cable in?"},
        {kFrench, "No such file or directory: ", "Le poste est-il allumé et son câble USB branché ?"},
    };
    const std::string missing = (dir / "ttyUSB7").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.langue);
        use_language(c.langue);
        open();
        choose_model(3073);
        type_into("Rig_port", QString::fromStdString(missing));
        click("Test_rig");
        ASSERT_TRUE(QTest::qWaitFor([&] { return text_of("Rig_result").contains(QChar('\n')); }, 10000))
            << text_of("Rig_result").toStdString();
        const std::string shown = text_of("Rig_result").toStdString();
        EXPECT_NE(shown.find(std::string(c.reason) + missing), std::string::npos) << shown;
        EXPECT_NE(shown.find(c.hint), std::string::npos) << shown;
        w->close();
    }
}

// A device path longer than the screen is wide wraps in its labels: the window still fits a
// 1024x768 screen.
TEST_F(StationSetupWindowTest, ALongDevicePathWrapsAndTheWindowFits)
{
    std::string long_name = "plughw:CARD=";
    for (int i = 0; i < 6; ++i) long_name += "Burr-Brown_from_TI_USB_Audio_CODEC_";
    long_name += ",DEV=0";
    write_file("kavolin.conf", "capture = " + long_name + "\n");
    start_up_files(s);
    open();
    click("Test_sound");
    QTest::qWait(50);
    EXPECT_LE(w->sizeHint().width(), 1024);
    EXPECT_LE(w->sizeHint().height(), 768);
    EXPECT_NE(text_of("Sound_in_force").toStdString().find(long_name), std::string::npos);
}

TEST_F(StationSetupWindowTest, EveryTextInFrenchAndTheCommandLineSaid)
{
    use_language(kFrench);
    // Set before the window is opened, so that filling it finds the overrides and shows the line
    // that names them.
    s.station_overrides.ptt = PttMethod::Cat;
    s.station_overrides.rig_model = 1;
    open();
    EXPECT_EQ(w->windowTitle(), "Configuration de la station");
    EXPECT_EQ(find<QRadioButton>("Ptt_none")->text(), "aucune (VOX)");
    EXPECT_EQ(find<QPushButton>("Cancel")->text(), "Annuler");
    EXPECT_EQ(models().front(), "Aucun : pas de commande du poste");
    EXPECT_TRUE(find<QLabel>("Overrides")->isVisible());
    // The overrides are spelled as the options that would give them, so the operator recognises
    // what was typed.
    EXPECT_EQ(text_of("Overrides"),
              "La ligne de commande l'emporte sur ces choix jusqu'à la fin du programme : --ptt cat --rig 1");
    // With nothing in the file or the environment, both directions fall back to the default
    // device, marked as standard.
    EXPECT_EQ(text_of("Sound_in_force"), "En vigueur : entrée default (standard), sortie default (standard)");
}

}  // namespace
}  // namespace kavolin
