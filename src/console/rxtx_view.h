#pragma once
// What the engine shows in the reception/transmission window. The window implements it; the
// command line and the tests have their own. Every method has a harmless default so that a
// view implements only what it shows. The engine keeps the state; views only mirror it.
#include <cstdint>
#include <string>

namespace kavolin {

enum class Lamp : uint8_t {
    Space,          // Label3, red when the space tone dominates
    Mark,           // Label4, green when the mark tone dominates
    Overload,       // Label5, "Pb PC": red when the demodulator fell a block behind
    TransmitActive, // Label8, red while a block carries text
    Saturation,     // Label7, "Sat": red while capture blocks reach negative full scale
};

enum class Colour : uint8_t { ButtonFace, Red, Green };

// Controls the engine gives the keyboard focus to.
enum class Control : uint8_t {
    Editor,         // MEMO_EDITEUR
    ReceivePane,    // Memo1
    TransmitPane,   // Memo2
    Speed45, Speed50, Speed75, Speed100,  // RadioButton1..4
    Normal, Reversed,                     // RadioButton9, RadioButton10
    GainX02, GainX04, GainX06, GainX08, GainX1, GainAuto,  // FOIS_0_2 .. FOIS_1, AGC
};

// The level labels of the gain groups.
enum class LevelLabel : uint8_t {
    Niveau,     // GroupBox11: meter level, decimal
    Gain,       // GroupBox11: current gain, decimal
    Le_niveau,  // Niveau_seul: meter level followed by " %"
};

// The three mode buttons' captions; `bold` is 0 for Bouton_Edition, 1 Bouton_Arret, 2 Bouton_traduction.
struct ModeCaptions {
    std::string edition;
    std::string arret;
    std::string traduction;
    int bold = 0;
};

class RxTxView {
public:
    virtual ~RxTxView() = default;

    virtual void paint_lamp(Lamp, Colour) {}
    virtual void show_transmit_indicator(bool /*visible: Label11*/) {}
    virtual void set_mode_captions(const ModeCaptions&) {}
    virtual void focus(Control) {}
    virtual void set_spectrum_enabled(bool) {}
    // F_reception, already formatted ("1275 Hz / 1445 Hz").
    virtual void show_frequencies(const std::string&) {}
    // Gain groups: Niveau_mixer and GroupBox11 shown when the program adjusts the mixer itself,
    // else Mixer and Niveau_seul.
    virtual void show_gain_controls(bool /*software_mixer*/) {}
    virtual void show_level(LevelLabel, const std::string& /*text*/) {}
    // The UTC date/time label.
    virtual void show_utc_time(const std::string&) {}

    // Receive pane Memo1: one character inserted at the caret (13 starts a new line), and the
    // trim that keeps the pane short; the engine's copy of the pane text is authoritative.
    virtual void received_character(uint8_t /*cp1252*/) {}
    virtual void received_pane_replaced(const std::string& /*cp1252 text*/) {}

    // Spectrum image: the engine's curve, grid and band changed; the window redraws from them.
    virtual void spectrum_changed() {}
    // The band scan's signals or what they copied changed (every block while it runs).
    virtual void band_changed() {}

    // Transmit side: the echo in Memo2, the editor and its modes.
    virtual void transmitted_character(uint8_t /*cp1252*/) {}
    // Memo2 after the trim that keeps it short; the engine's copy of its text is authoritative.
    virtual void transmitted_pane_replaced(const std::string& /*cp1252 text*/) {}
    // The character being sent of a sequence, inserted at the editor's end through its key handler.
    virtual void editor_show_sent(uint8_t /*cp1252*/) {}
    virtual std::string editor_text() { return {}; }
    virtual void clear_editor() {}
    // Appends at the end of the editor's text (Windows-1252).
    virtual void append_to_editor(const std::string& /*cp1252*/) {}
    virtual void editor_caret_to_end() {}
    virtual void set_editor_drag_mode(bool) {}
    virtual void set_stop_sending_visible(bool /*Arret_sequence*/) {}
    virtual void refresh() {}

    // The timer tick: removes one mouse message waiting for the window and dispatches it;
    // true when there was one, so that the tick processes nothing.
    virtual bool dispatch_pending_mouse() { return false; }
};

}  // namespace kavolin
