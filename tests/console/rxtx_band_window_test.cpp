// The reception/transmission window with the waterfall in the spectrum's place and the band
// pane beside the received pane, driven as an operator drives them.
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <sndfile.h>

#include <fstream>
#include <sstream>

#include "console/rxtx_window_fixture.h"
#include "receive/spectrum.h"
#include "rig/memory_rig.h"
#include "receive/waterfall_widget.h"
#include "settings/own_settings.h"
#include "support/band_mix.h"
#include "support/channel.h"
#include "support/line_client.h"

namespace kavolin::test {
namespace {

class RxTxBandTest : public RxTxWindowTest {
protected:
    std::string settings()
    {
        std::ifstream in(dir / kOwnSettingsFile);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(RxTxBandTest, TheWaterfallTakesTheSpectrumsPlaceAndAPressOnItTunesAsTheSpectrumsDoes)
{
    use_recording(encode_recording(dir, "high.wav", "RYRYRYRYRYRYRYRYRYRYRYRYRYRYRYRYRYRYRYRYRY", "--mark 2125 --space 2295"));
    ASSERT_TRUE(open());
    EXPECT_TRUE(find("Image_spectre")->isVisible());  // the spectrum, as specified, until asked
    EXPECT_FALSE(find("Band_pane")->isVisible());

    click("Bouton_cascade");
    auto* waterfall = find<WaterfallImage>("Waterfall");
    EXPECT_TRUE(waterfall->isVisible());
    EXPECT_FALSE(find("Image_spectre")->isVisible());
    EXPECT_TRUE(find("Band_pane")->isVisible());
    EXPECT_EQ(find<QLabel>("Label2")->text(), QStringLiteral("WATERFALL (Hz)"));
    EXPECT_NE(settings().find("spectrum_view = waterfall\n"), std::string::npos) << settings();

    ASSERT_TRUE(wait_for([this] { return s.receiver.blocks_taken >= 6; }));
    // The newest line, at the top under the axis, is bright where the signal's tones are and
    // dark away from them.
    const int row = s.spectrum.text_height;
    const auto brightness = [&](uint32_t hz) {
        const QColor c = waterfall->image().pixelColor(spectrum_column(s, hz), row);
        return c.red() + c.green();
    };
    EXPECT_GT(brightness(2295), 300);
    EXPECT_LT(brightness(600), 100);

    QTest::mouseClick(waterfall, Qt::LeftButton, {}, QPoint(spectrum_column(s, 2295), waterfall->height() / 2));
    EXPECT_EQ(s.params.tuned, 1);
    EXPECT_NEAR(s.params.mark, 2125, 6);
    EXPECT_EQ(s.params.space - s.params.mark, 170);
    EXPECT_EQ(find<QLabel>("F_reception")->text().toStdString(), frequency_label(s.params));

    click("Bouton_cascade");
    EXPECT_TRUE(find("Image_spectre")->isVisible());
    EXPECT_FALSE(find("Band_pane")->isVisible());
    EXPECT_EQ(find<QLabel>("Label2")->text(), QStringLiteral("SPECTRUM (Hz)"));
    EXPECT_NE(settings().find("spectrum_view = spectrum\n"), std::string::npos) << settings();
}

TEST_F(RxTxBandTest, AClickOnABandLineTunesTheReceiverToThatSignal)
{
    const std::vector<BandSource> sources = {
        {Sender::Generator, "CQ CQ DE F6ABC F6ABC CQ CQ DE F6ABC F6ABC K", 700, 870, 10000.0 / 220, 0, 0.3},
        {Sender::Generator, "QRZ DE DL1ABC DL1ABC QRZ DE DL1ABC DL1ABC QRZ DE DL1ABC K", 1425, 1000, 50, -4, 0.3},
    };
    const std::filesystem::path wav = dir / "band.wav";
    ASSERT_TRUE(write_audio(wav, band_mix(sources, 14, 0.45, 30, 1, dir / "sources"), 22050, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    use_recording(wav.string());
    s.spectrum.waterfall = true;  // as kavolin.conf keeps it from an earlier run
    ASSERT_TRUE(open());
    EXPECT_TRUE(find("Band_pane")->isVisible());

    auto* list = find<QListWidget>("Band_list");
    // In order of frequency: the 50 baud signal, mark above space, is the second line, with
    // the call it is spotted as and what it copied as it comes.
    ASSERT_TRUE(wait_for([list] { return list->count() == 2 && list->item(1)->text().contains(QStringLiteral("QRZ DE")); }));
    ASSERT_TRUE(wait_for([list] { return list->item(1)->text().contains(QStringLiteral(" Bd  DL1ABC   ")); }))
        << list->item(1)->text().toStdString();
    EXPECT_TRUE(wait_for([list] { return list->item(0)->text().contains(QStringLiteral(" Bd  F6ABC    ")); }))
        << list->item(0)->text().toStdString();
    const QString line = list->item(1)->text();
    const QStringList tones = line.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty).split(QLatin1Char('/'));
    ASSERT_EQ(tones.size(), 2) << line.toStdString();
    EXPECT_NEAR(tones[0].toInt(), 1425, 15);
    EXPECT_NEAR(tones[1].toInt(), 1000, 15);
    EXPECT_TRUE(line.contains(QStringLiteral(" Hz    50 Bd  DL1ABC   QRZ DE"))) << line.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());

    EXPECT_EQ(s.params.speed, 50);
    EXPECT_EQ(s.params.tuned, 1);
    EXPECT_EQ(s.params.reversed, 1);
    EXPECT_NEAR(s.params.mark, 1425, 5);
    EXPECT_NEAR(s.params.space, 1000, 5);
    EXPECT_TRUE(find<QRadioButton>("RadioButton2")->isChecked());
    EXPECT_TRUE(find<QRadioButton>("RadioButton10")->isChecked());
    EXPECT_EQ(find<QLabel>("F_reception")->text().toStdString(), frequency_label(s.params));
    // The receiver copies that signal from the press on.
    ASSERT_TRUE(wait_for([this] { return text("Memo1").contains(QStringLiteral("DE DL1ABC K")); })) << text("Memo1").toStdString();
    // And the band line goes on showing the end of what it copied.
    EXPECT_TRUE(wait_for([list] { return list->item(1)->text().endsWith(QStringLiteral("DL1ABC K")); }))
        << list->item(1)->text().toStdString();

    // A click on the call in that line puts it into Call, as one on the received text does.
    const QString copied = list->item(1)->text();
    const QRect item = list->visualItemRect(list->item(1));
    const int x = item.left() + 3 + QFontMetrics(list->font()).horizontalAdvance(copied.left(copied.lastIndexOf(QStringLiteral("DL1ABC")) + 2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(x + 1, item.center().y()));
    EXPECT_EQ(find<QLineEdit>("Call_edit")->text(), QStringLiteral("DL1ABC"));

    // The call the line is spotted as, beside the tones, the same way.
    find<QLineEdit>("Call_edit")->clear();
    const int column = copied.indexOf(QStringLiteral("DL1ABC"));
    ASSERT_EQ(column, 23) << copied.toStdString();
    const int at = item.left() + 3 + QFontMetrics(list->font()).horizontalAdvance(copied.left(column + 2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(at + 1, item.center().y()));
    EXPECT_EQ(find<QLineEdit>("Call_edit")->text(), QStringLiteral("DL1ABC"));
}

TEST_F(RxTxBandTest, TheBandPaneServesTheSpotsWithTheRigsFrequency)
{
    MemoryRig rig;  // 14085 kHz, USB
    s.rig = rig.control();
    const std::vector<BandSource> sources = {
        {Sender::Generator, "CQ CQ DE F6ABC F6ABC K CQ CQ DE F6ABC F6ABC K", 700, 870, 10000.0 / 220, 0, 0.3},
    };
    const std::filesystem::path wav = dir / "cq.wav";
    ASSERT_TRUE(write_audio(wav, band_mix(sources, 12, 0.45, 30, 1, dir / "sources"), 22050, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    use_recording(wav.string());
    s.spectrum.waterfall = true;
    s.band_skim.address = "127.0.0.1:0";  // any free port, as the status tells
    ASSERT_TRUE(open());
    auto* serve = find<QCheckBox>("Band_serve");
    EXPECT_EQ(serve->text(), QStringLiteral("Serve spots"));
    EXPECT_TRUE(find<QLabel>("Band_serving")->text().isEmpty());
    serve->click();
    ASSERT_TRUE(s.band_skim.server.running()) << s.band_skim.failure;
    const QString where = QStringLiteral("On 127.0.0.1:%1").arg(s.band_skim.server.port());
    EXPECT_TRUE(find<QLabel>("Band_serving")->text().startsWith(where)) << find<QLabel>("Band_serving")->text().toStdString();
    EXPECT_NE(settings().find("spot_server = 127.0.0.1:0\n"), std::string::npos) << settings();

    LineClient client(s.band_skim.server.port());
    ASSERT_TRUE(client.log_in("G4KLM"));
    ASSERT_TRUE(wait_for([&] { return client.read_until("F6ABC", 50); })) << client.received();
    EXPECT_NE(client.received().find("-#:  14085.7  F6ABC        RTTY"), std::string::npos) << client.received();
    ASSERT_TRUE(wait_for([&] { return find<QLabel>("Band_serving")->text().endsWith(QStringLiteral(", 1 client(s)")); }));

    serve->click();
    EXPECT_FALSE(s.band_skim.server.running());
    EXPECT_TRUE(client.closed_by_server());
    EXPECT_NE(settings().find("spot_server = off\n"), std::string::npos) << settings();
}

}  // namespace
}  // namespace kavolin::test
