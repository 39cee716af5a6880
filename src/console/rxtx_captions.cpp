/*
 * Holds the captions of the reception/transmission window as one constant table and hands it out
 * as a read-only view. Each row joins a control's object name to its English and French texts, so
 * a caller can find the control by name and take the text of the current language. Nothing here
 * depends on the station or changes at run time.
 */
#include "console/rxtx_captions.h"

#include <array>

namespace kavolin
{

namespace
{

// The array's size is taken from the rows, so adding a caption means adding a row and nothing
// else. Each row needs all three strings: one left out would still compile and leave a null
// pointer. The AGC row, for example, gives "AGC" in English and "CAG" in French.
constexpr auto kCaptions = std::to_array<ControlCaption>({
    {"RETOUR_MENU", "Return to the menu", "Retour au menu"},
    {"Label9", "TRANSMITED", "TRANSMIS"},
    {"Label2", "SPECTRUM (Hz)", "SPECTRE (Hz)"},
    {"GroupBox6", "Choice between reception, transmission or stop without return to the menu",
     "Choix entre réception, transmission ou arrêt sans retour au menu"},
    {"Label1", "TRANSLATED", "TRADUIT"},
    {"Nettoyage", "Clear windows", "Nettoyage fenêtres"},
    {"Envoi_sequences", "Transmission of sequence (or <F1> to <F8>)",
     "Emission de la séquence (ou <F1> à <F8>)"},
    {"GroupBox11", "Level/Gain (%)", "Niveau/Gain (%)"},
    {"Niveau_mixer", "Input level or AGC (Automatic Control Gain)",
     "Niveau d'entrée ou CAG (Contrôle Automatique de Gain)"},
    {"AGC", "AGC", "CAG"},
    {"GroupBox3", "Reception mode", "Réception"},
    {"RadioButton9", "normal", "normale"},
    {"RadioButton10", "reversed", "inversée"},
    {"GroupBox1", "RTTY speed en bauds", "Vitesse en bauds"},
    {"GroupBox9", "Mark / Space Frequencies", "Fréquences Mark / Space"},
    {"GroupBox7", "PC pb", "Pb PC"},
    {"Button2", "Letters/Figures", "Lettres/chiffres"},
    {"Label10", "It is reminded to click on the right peak", "Rappel: cliquez sur le pic de droite."},
    {"Label6", "'*' = short bell", "'*' = sonnerie"},
    {"Label12", "TEXT EDITOR", "EDITEUR DE TEXTE"},
    {"Button1", "Clear editor", "Efface éditeur"},
    {"Mixer", "Mixer adjustments (input-output)", "Réglages de la table de mixage (entrée-sortie)"},
    {"recording", "Recording control", "Contrôle de l'enregistrement"},
    {"Volume", "Output volume", "Volume de sortie"},
    {"Niveau_seul", "Level", "Niveau"},
    {"Carnet", "LOG BOOK", "CARNET DE TRAFIC"},
    {"Sauve", "Record", "Enregistre"},
    {"Label_enr", "Recorded!", "Enregistré!"},
    {"Efface", "Clear", "Efface"},
    {"Edite", "Log edition", "Edition du log"},
    {"Fichier", "File", "Fichier"},
    {"GroupBox5", "Leds", "Leds"}, // the same in both languages
    {"GroupBox8", "Sat", "Sat"},
    {"GroupBox10", "Tr.", "Tr."},
    {"date_et_heure", "UTC/GMT", "UTC/GMT"},
    {"MACROS", "Macros", "Macros"},
});

} // namespace

// The view points into static storage, so it stays valid for the whole run and nothing is copied.
std::span<const ControlCaption> rxtx_captions() { return kCaptions; }

} // namespace kavolin
