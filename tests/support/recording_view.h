/*
 * Stands in for the console window and keeps what it is told in public members for the test to
 * read; nothing is drawn. Captions, indicators and texts hold the latest value, while lamp paints,
 * focus changes and single characters pile up in call order. The editor works both ways: the test
 * fills it as typed text, and editor_text gives it back. Nothing resets itself, so a test with
 * several cases must clear what it compares.
 */
#pragma once
// Records what the engine shows in the reception/transmission window.
#include <map>
#include <string>
#include <vector>

#include "console/rxtx_view.h"

namespace kavolin::test {

class RecordingView : public RxTxView {
public:
    void paint_lamp(Lamp l, Colour c) override
    {
        // A lamp that was not painted has no entry in the map; repeats of the same colour show
        // only in the history.
        lamps[l] = c;
        lamp_history.push_back({l, c});
    }
    void show_transmit_indicator(bool v) override { transmit_indicator = v; }
    void set_mode_captions(const ModeCaptions& c) override { captions = c; }
    void focus(Control c) override { focused.push_back(c); }
    void set_spectrum_enabled(bool e) override { spectrum_enabled = e; }
    void show_frequencies(const std::string& t) override { frequencies = t; }
    void show_utc_time(const std::string& t) override { utc_time = t; }
    void received_character(uint8_t ch) override { received += static_cast<char>(ch); }
    void received_pane_replaced(const std::string& t) override
    {
        // Drops the characters gathered so far, as the new text is the whole pane.
        received = t;
        ++pane_replacements;
    }
    void spectrum_changed() override { ++spectrum_drawings; }
    void transmitted_character(uint8_t ch) override { transmitted += static_cast<char>(ch); }
    void transmitted_pane_replaced(const std::string& t) override
    {
        transmitted = t;
        ++transmitted_replacements;
    }
    // Sent characters join the typed ones in one string.
    void editor_show_sent(uint8_t ch) override { editor += static_cast<char>(ch); }
    std::string editor_text() override { return editor; }
    void clear_editor() override { editor.clear(); }
    void append_to_editor(const std::string& t) override { editor += t; }
    void editor_caret_to_end() override { ++caret_to_end; }
    void set_editor_drag_mode(bool d) override { drag_mode = d; }
    void set_stop_sending_visible(bool v) override { stop_sending_visible = v; }

    std::map<Lamp, Colour> lamps;
    std::vector<std::pair<Lamp, Colour>> lamp_history;
    bool transmit_indicator = false;
    ModeCaptions captions;
    std::vector<Control> focused;
    bool spectrum_enabled = false;
    std::string frequencies;
    std::string utc_time;
    std::string received;      // Memo1 as the window would show it
    int pane_replacements = 0;
    int spectrum_drawings = 0;
    std::string transmitted;   // Memo2
    int transmitted_replacements = 0;
    std::string editor;        // MEMO_EDITEUR
    int caret_to_end = 0;
    bool drag_mode = false;
    bool stop_sending_visible = false;
};

}  // namespace kavolin::test
