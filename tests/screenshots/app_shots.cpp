// The main window and the small windows it opens.
#include "app/about_dialog.h"
#include "app/decoder_menu_widget.h"
#include "app/help_window.h"
#include "app/main_window.h"
#include "console/macro_library_window.h"
#include "console/personal_data_window.h"
#include "console/sequence_editor_window.h"
#include "logbook/transcript.h"
#include "logbook/transcript_reader_window.h"
#include "receive/baudot_chart_window.h"
#include "screenshots/screenshot.h"
#include "settings/configuration.h"

namespace kavolin::shots {
namespace {

// The station's language as the configuration would set it, menus marked in it.
void use_language(Station& s)
{
    // The record holds bytes, so the language is stored as a single char. It is written before
    // apply_language is called, so the record and Langue already agree by then.
    s.config.record[kLanguageByte] = static_cast<char>(s.Langue);
    apply_language(s);
}

// Each entry pairs a picture's name with a function that prepares the station and then builds the
// widget; the caller receives ownership of it.
KAVOLIN_SHOT("main_window", [](ShotContext& c) -> std::unique_ptr<QWidget> {
    use_language(c.station);
    return std::make_unique<TForm1>(c.station);
});

// The Decoder menu as it drops down, and its submenu for letters after a space.
KAVOLIN_SHOT("decoder_menu", [](ShotContext& c) -> std::unique_ptr<QWidget> {
    // The choices are set before the menu is constructed, so it can be built with them already in
    // place.
    c.station.decoding.kind = DecoderKind::Deep;
    c.station.decoding.unshift = UnshiftOnSpace::Auto;
    return std::make_unique<DecoderMenu>(c.station, nullptr);
});

KAVOLIN_SHOT("decoder_menu_letters_after_space", [](ShotContext& c) -> std::unique_ptr<QWidget> {
    c.station.decoding.unshift = UnshiftOnSpace::Auto;
    auto menu = std::make_unique<DecoderMenu>(c.station, nullptr);
    // The submenu is found by its position, the fifth action of the menu. Adding or moving an
    // entry before it changes what is pictured, and an action without a submenu would give a null
    // pointer here.
    QMenu* modes = menu->actions().at(4)->menu();
    // Without this the menu, which ends with this function, would delete its child, and the
    // returned pointer would be left holding a destroyed widget.
    modes->setParent(nullptr);
    // Taken out of the menu, which the picture does not need; its captions are set.
    return std::unique_ptr<QWidget>(modes);
});

KAVOLIN_SHOT("about_box", [](ShotContext& c) -> std::unique_ptr<QWidget> {
    c.station.personal.fields[kMyCall] = "F6ABC";
    return std::make_unique<TForm2>(c.station);
});

KAVOLIN_SHOT("baudot_chart", [](ShotContext& c) -> std::unique_ptr<QWidget> {
    return std::make_unique<TForm4>(c.station);
});

KAVOLIN_SHOT("sequence_editor", [](ShotContext& c) -> std::unique_ptr<QWidget> {
    // Neither call below is told which sequence it is for, so the current one is chosen first.
    c.station.sequences.current = 1;
    (void)Sauvegarde_du_texte(c.station, "CQ CQ CQ DE <MY CALL> <MY CALL> <MY CALL>\r\nPSE K<TX TO RX>");
    (void)Sauve_nom(c.station, "CQ");
    return std::make_unique<TForm5>(c.station);
});

KAVOLIN_SHOT("transcript_reader", [](ShotContext& c) -> std::unique_ptr<QWidget> {
    // The transcript is filled one byte at a time before the reader window is made. The cast
    // matters where char is signed: the byte 0xc5 would otherwise be negative instead of 197.
    for (char ch : std::string("\r\r\xc5\rCQ CQ DE F6ABC F6ABC K\r\r\xc9\rF6ABC DE DL1XYZ *\r"))
        Transcript_append(c.station, static_cast<uint8_t>(ch));
    return std::make_unique<TForm7>(c.station);
});

KAVOLIN_SHOT("personal_data", [](ShotContext& c) -> std::unique_ptr<QWidget> {
    c.station.personal.fields[kMyCall] = "F6ABC";
    c.station.personal.fields[kMyName] = "Jean";
    c.station.personal.fields[kMyQth] = "Lyon";
    c.station.personal.fields[kMyLocator] = "JN25";
    return std::make_unique<TForm11>(c.station);
});

KAVOLIN_SHOT("macro_library", [](ShotContext& c) -> std::unique_ptr<QWidget> {
    return std::make_unique<TForm10>(c.station);
});

KAVOLIN_SHOT("help_window", [](ShotContext& c) -> std::unique_ptr<QWidget> {
    // Kept as a HelpWindow until open_help has been called, since the QWidget pointer returned
    // gives no access to that method.
    auto w = std::make_unique<HelpWindow>(c.station);
    w->open_help();
    return w;
});

}  // namespace
}  // namespace kavolin::shots
