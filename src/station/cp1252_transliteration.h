#pragma once
// Text from other programs (UTF-8) into the single bytes the log holds. A character that
// Windows-1252 has is kept; one it lacks is written in Latin letters as ICU transliterates it
// (Ł as L, ř as r, Иван as Ivan, Ελλάδα as Ellada), and one that has no such form as "?".
#include <memory>
#include <string>
#include <string_view>

namespace kavolin {

class Cp1252Transliteration {
public:
    Cp1252Transliteration();
    Cp1252Transliteration(const Cp1252Transliteration&) = delete;
    Cp1252Transliteration& operator=(const Cp1252Transliteration&) = delete;
    ~Cp1252Transliteration();

    // `changed` (when given) tells whether any character had to be written otherwise. An
    // ill-formed UTF-8 sequence counts as a character without a form.
    std::string convert(std::string_view utf8, bool* changed = nullptr);

private:
    // ICU's transliterator, made at the first character that needs it: building it reads ICU's
    // rules, some milliseconds.
    struct Latin;
    std::unique_ptr<Latin> latin_;
};

}  // namespace kavolin
