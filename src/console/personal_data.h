#pragma once
// The operator's personal data, PERSO_RT.TXT: fourteen lines, each ended by CR LF.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kavolin {

struct Station;

constexpr const char* kPersonalDataFile = "PERSO_RT.TXT";
constexpr std::size_t kPersonalFieldCount = 14;
constexpr std::size_t kPersonalFieldMax = 255;  // bytes
constexpr std::size_t kPersonalMinSize = 14 * 2;
constexpr std::size_t kPersonalMaxSize = 14 * 257;

// Line numbers minus one, in file order (MY LOCATOR came last, after the notes).
enum PersonalField : std::size_t {
    kMyCall, kMyName, kMyQth, kWebAdress, kWebSite, kRig, kAntenna, kComputer, kSoftware,
    kNote1, kNote2, kNote3, kNote4, kMyLocator,
};

using PersonalFields = std::array<std::string, kPersonalFieldCount>;  // Windows-1252 bytes

struct PersonalData {
    PersonalFields fields;
    std::string text;            // the file's text while it is loaded or written
    std::size_t byte_count = 0;
};

// Each returns 1 when the file had to be written and could not be, else 0. The load also returns
// 1 when the file exists but cannot be read: it is then left as it is, the fields empty.
int Charge_donnees_perso(Station& s);
// Makes these the fields and writes the file; a failed write is reported and the fields kept.
int Ecrit_donnees_perso(Station& s, const PersonalFields& fields);
int Reinitialise_donnees_perso(Station& s);

// The personal data window's Record button: each edit cut to 255 bytes, then written.
int record_personal_data(Station& s, const PersonalFields& edits);

// The personal data window's texts, UTF-8.
struct PersonalDataCaptions {
    const char* window;
    const char* RETOUR;
    const char* SAUVEGARDE;
};
PersonalDataCaptions personal_data_captions(uint8_t langue);
// The fixed title labels beside the edits, in file order.
extern const std::array<const char*, kPersonalFieldCount> kPersonalFieldLabels;

}  // namespace kavolin
