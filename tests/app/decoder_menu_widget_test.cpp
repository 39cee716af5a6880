// The decoder menu as the operator uses it: captions in both languages, a choice that takes
// effect and is remembered.
#include <QAction>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>

#include "app/decoder_menu_widget.h"
#include "settings/own_settings.h"
#include "station/station.h"
#include "support/fakes.h"
#include "support/program_run.h"

namespace kavolin::test {
namespace {

class DecoderMenuTest : public ::testing::Test {
protected:
    DecoderMenuTest() { s.directory = dir.path(); }

    QAction* entry(DecoderMenu& m, int index) { return m.actions().at(index); }

    TempDir dir;
    RecordingMessages messages;
    AdvancingClock clock;
    Station s{messages, clock};
};

TEST_F(DecoderMenuTest, CaptionsFollowTheLanguage)
{
    s.Langue = 1;
    DecoderMenu menu(s, nullptr);
    EXPECT_EQ(menu.title(), "&Decoder");
    EXPECT_EQ(entry(menu, 0)->text(), "Classic decoder");
    EXPECT_EQ(entry(menu, 4)->menu()->actions().at(1)->text(), "Always");
    s.Langue = 2;
    menu.retranslate();
    EXPECT_EQ(menu.title(), "&Décodeur");
    EXPECT_EQ(entry(menu, 0)->text(), "Décodeur classique");
    EXPECT_EQ(entry(menu, 4)->text(), "Retour aux lettres après un espace");
    EXPECT_EQ(entry(menu, 4)->menu()->actions().at(1)->text(), "Toujours");
    EXPECT_EQ(entry(menu, 6)->text(), "Renvoyer CHIFFRES après un espace (pour les deux habitudes)");
}

TEST_F(DecoderMenuTest, AChoiceTakesEffectAndIsWritten)
{
    std::ofstream(dir / kOwnSettingsFile) << "colour = blue\n";
    DecoderMenu menu(s, nullptr);
    EXPECT_TRUE(entry(menu, 0)->isChecked());
    entry(menu, 1)->trigger();  // deep
    EXPECT_EQ(s.decoding.kind, DecoderKind::Deep);
    EXPECT_FALSE(entry(menu, 0)->isChecked());
    // The three modes for letters after a space are one choice among three.
    const QList<QAction*> modes = entry(menu, 4)->menu()->actions();
    ASSERT_EQ(modes.size(), 3);
    modes.at(1)->trigger();  // always
    EXPECT_EQ(s.decoding.unshift, UnshiftOnSpace::On);
    EXPECT_FALSE(modes.at(0)->isChecked());
    modes.at(0)->trigger();  // as the sender keys it
    EXPECT_EQ(s.decoding.unshift, UnshiftOnSpace::Auto);
    EXPECT_FALSE(modes.at(1)->isChecked());
    entry(menu, 6)->trigger();  // the transmitter sends FIGS again after a space
    EXPECT_TRUE(s.tx_queue.transmit_unshift_on_space);
    const std::string written = slurp(dir / kOwnSettingsFile);
    EXPECT_NE(written.find("colour = blue\n"), std::string::npos);
    EXPECT_NE(written.find("decoder = deep\n"), std::string::npos);
    EXPECT_NE(written.find("unshift_on_space = auto\n"), std::string::npos);
    EXPECT_NE(written.find("transmit_unshift_on_space = on\n"), std::string::npos);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(DecoderMenuTest, AChoiceChangesItsOwnLineAndNoOtherByte)
{
    // Unknown keys, a Latin-1 comment, a NUL, CR LF line ends and no line end at the very end.
    const std::string head = std::string("# r\xE9glages de F6ABC\r\ncolour = blue\r\nafc = on\r\n") + '\0' + "junk\r\n";
    const std::string tail = "decoder = classic";
    std::ofstream(dir / kOwnSettingsFile, std::ios::binary) << head << tail;
    read_own_settings(s);
    DecoderMenu menu(s, nullptr);
    ASSERT_TRUE(entry(menu, 3)->isChecked());
    entry(menu, 3)->trigger();  // the AFC off
    EXPECT_EQ(slurp(dir / kOwnSettingsFile), std::string(head).replace(head.find("afc = on"), 8, "afc = off") + tail);
    entry(menu, 1)->trigger();  // deep
    EXPECT_EQ(slurp(dir / kOwnSettingsFile),
              std::string(head).replace(head.find("afc = on"), 8, "afc = off") + "decoder = deep");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(DecoderMenuTest, AFileThatCannotBeWrittenSaysSo)
{
    std::filesystem::create_directory(dir / kOwnSettingsFile);
    DecoderMenu menu(s, nullptr);
    entry(menu, 1)->trigger();
    EXPECT_FALSE(messages.shown.empty());
}

}  // namespace
}  // namespace kavolin::test
