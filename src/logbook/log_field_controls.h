#pragma once
// The controls that show a record's nine fields, in field order: the modification dialog shows
// all of them, the log area of the reception/transmission window all but the UTC time.
#include <array>

namespace kavolin {

struct LogFieldControls {
    const char* edit;
    const char* label;
    const char* caption;  // the same in both languages
};

inline constexpr std::array<LogFieldControls, 9> kLogFieldControls = {{
    {"UTC_edit", "UTC_label", "UTC-GMT"},
    {"Call_edit", "Indicatif_label", "Call"},
    {"name_edit", "Nom_label", "Name"},
    {"Freq_Edit", "Freq_label", "Freq"},
    {"Mode_edit", "Mode_label", "Mode"},
    {"Ur_rst_edit", "Son_RST_label", "Ur RST"},
    {"My_rst_edit", "Mon_RST_label", "My RST"},
    {"QSL_edit", "QSL_label", "QSL"},
    {"QTH_note_edit", "QTH_Note_label", "QTH/Note"},
}};

}  // namespace kavolin
