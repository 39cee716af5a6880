#pragma once
// What the reception/transmission window's controls do, apart from the mode switch and the
// receive controls: its launch and close, the timer's tick, the editor's keys, the buttons
// that add texts, and the clearing of its panes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kavolin {

struct Station;

constexpr std::size_t kEditorLimit = 40002;  // characters the editor holds at most
constexpr std::size_t kTextFileLimit = 40000;

// Before the window shows: the serial port (a port that cannot be opened is reported and the
// window opens without keying), untuned frequencies, the full sound card check, the screen
// saver held off. False when the sound card cannot serve: the window is not to open.
bool begin_launch(Station& s);
// After the window closed (Arret_total done): the port released, the screen saver allowed.
void end_launch(Station& s);

// The window's activation: sequence captions are the view's; the rest as the engine has it.
void A_l_activation_de_la_fiche(Station& s);

// Timer1. A playback that failed ends the transmission at once, so that the keying is
// released, and the station goes back to reception with the editor's text kept.
void rxtx_tick(Station& s);

// Esc in the editor.
void escape_key(Station& s);
// F1..F8 (n = 1..8).
void function_key(Station& s, std::size_t n);

// A character typed in the editor outside Backspace: the key the editor is to receive, 0 when
// refused. `editor_length` counts a line break as two characters.
uint8_t editor_key(Station& s, uint8_t c, std::size_t editor_length);

// Backspace while transmitting: the last character typed and not yet encoded is taken back
// with the shift entries left in front of it, a line end as a whole. False when nothing is
// left to take back, and the editor must then delete nothing.
bool backspace_while_transmitting(Station& s);
// What Backspace in the editor does: the editor's own deletion outside transmission; while
// transmitting, a take-back (the editor then deletes the character and its unqueued tail) or
// nothing, as when a sending is in progress or everything typed is encoded.
enum class BackspaceAction { EditorDeletes, TakeBack, Nothing };
BackspaceAction backspace_key(Station& s);
// How many characters at the end of `editor_text` (a line break as one '\n') were never
// queued: the editor deletes them together with the one taken back.
std::size_t unqueued_tail(std::string_view editor_text);

void Button1Click(Station& s);      // clear the editor
void NettoyageClick(Station& s);    // clear the pane of the current mode
void date_et_heureClick(Station& s);
void Bascule_lettres_chiffresClick(Station& s);
// The file the operator picked (its path in UTF-8; empty: none); `editor_length` as for editor_key.
void add_text_file(Station& s, const std::string& path, std::size_t editor_length);
// `recording` true for the recording controls, false for the output volume.
void open_system_mixer(Station& s, bool recording);

}  // namespace kavolin
