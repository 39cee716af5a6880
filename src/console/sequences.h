#pragma once
// The eight sequences (F9.SER..F16.SER texts, N9.SER..N16.SER names) and the sending of a
// prepared text while transmitting, which sequences, the macro, the date/time and files share.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace kavolin {

struct Station;

constexpr std::size_t kSequenceCount = 8;
constexpr std::size_t kSequenceTextMax = 5000;  // bytes, the sequence editor's limit
constexpr std::size_t kSequenceNameMax = 6;
// The editor's tag buttons insert nothing from this length on, so the longest tag still fits.
constexpr std::size_t kTagInsertLimit = 4988;

// Sending kinds of Envoi_texte besides the sequences 1..8.
constexpr uint8_t kSendMacro = 9;
constexpr uint8_t kSendFile = 254;
constexpr uint8_t kSendDateTime = 255;

struct SequenceState {
    std::array<std::string, kSequenceCount> texts;       // Windows-1252, CR LF line ends
    std::array<std::string, kSequenceCount> names;       // captions of Sequence1..Sequence8
    std::array<std::string, kSequenceCount> text_files;  // "F9.SER".. once set up
    std::array<std::string, kSequenceCount> name_files;  // "N9.SER"..
    uint8_t current = 1;                                 // the sequence editor's sequence, 1..8
    std::string Arret_sequence;                          // caption of the stop-sending button, UTF-8
};

// Sequence n (1..8) keeps its text in "F" n+8 ".SER" and its name in "N" n+8 ".SER".
std::string sequence_text_file(std::size_t n);
std::string sequence_name_file(std::size_t n);
// Sets up the file names of the eight slots.
void name_sequence_files(Station& s);

// Start-up: every file checked (text first), recreated empty when missing or oversized, loaded.
// One that cannot be read is left as it is, its sequence empty. 1 when a file could not be read
// or recreated, else 0.
int Verifie_sequences(Station& s);

// Sequence button n (1..8), or the macro button with n = 9.
void Clic_sequence(Station& s, std::size_t n);
// Sends a text while transmitting, replacing a sending in progress. `kind` is 1..8, 9, 254, 255.
void Envoi_texte(Station& s, const std::string& text, uint8_t kind);
// The stop-sending button.
void Arret_sequenceClick(Station& s);

// The sequence editor (TForm5) of sequence s.sequences.current.
struct SequenceEditorContent {
    std::string caption;  // window caption, UTF-8
    std::string name;     // Edit1, Windows-1252
    std::string text;     // Memo1, Windows-1252, read from the text file
};
SequenceEditorContent open_sequence_editor(Station& s);
// Record the text / the name, cut to 5000 and 6 bytes: written to its file, and only once
// written made the sequence's copy in memory, so that memory never holds what the next start
// would not find. False when the write failed (the file helpers have said why).
[[nodiscard]] bool Sauvegarde_du_texte(Station& s, const std::string& text);
[[nodiscard]] bool Sauve_nom(Station& s, const std::string& name);
// The sequence editor's tag buttons, group by group.
enum class TagGroup : uint8_t { Personal, OtherStation, Miscellaneous };
struct SequenceTagButton {
    const char* name;     // control name: "MY_CALL", "ADRESSE_WEB", "LIGNE"
    const char* caption;  // "<MY CALL>", "<LINE>"
    const char* inserts;  // the caption, but a plain space for SPACE and CR for LIGNE
    TagGroup group;
};
std::span<const SequenceTagButton> sequence_tag_buttons();
// What a tag button inserts into Memo1 ("" when the text is already too long). SPACE and
// LIGNE insert a plain space and a CR, the others their caption.
std::string tag_button_insertion(const char* button, std::size_t text_length);

struct SequenceEditorCaptions {
    const char* Label7;
    const char* Label5;
    const char* Label6;
    const char* Label1;
    const char* Edite_texte;
    const char* Sauvegarde_du_texte;
    const char* Sauvegarde_abandon;
    const char* OKBouton;
    const char* Label2;
    const char* Edite_nom;
    const char* Sauve_nom;
};
SequenceEditorCaptions sequence_editor_captions(uint8_t langue);

}  // namespace kavolin
