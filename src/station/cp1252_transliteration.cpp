#include "station/cp1252_transliteration.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include "station/cp1252.h"

namespace kavolin {

struct Cp1252Transliteration::Latin {
    Latin()
    {
        UErrorCode status = U_ZERO_ERROR;
        rules.reset(icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
        if (U_FAILURE(status)) rules.reset();
    }
    // Without ICU's data the characters stay as they are, and become "?".
    void transliterate(icu::UnicodeString& text) const
    {
        if (rules) rules->transliterate(text);
    }
    std::unique_ptr<icu::Transliterator> rules;
};

Cp1252Transliteration::Cp1252Transliteration() = default;

Cp1252Transliteration::~Cp1252Transliteration() = default;

std::string Cp1252Transliteration::convert(std::string_view utf8, bool* changed)
{
    // ICU's reading of UTF-8 puts U+FFFD for each ill-formed sequence, which has no form here.
    const icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    std::string out;
    out.reserve(utf8.size());
    bool any = false;
    for (int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        const int byte = cp1252_byte_for(static_cast<char32_t>(c));
        if (byte >= 0) {
            out += static_cast<char>(byte);
            i += U16_LENGTH(c);
            continue;
        }
        any = true;
        // The run of characters without a byte goes whole: a script transliterates by syllables.
        int32_t end = i;
        while (end < text.length() && cp1252_byte_for(static_cast<char32_t>(text.char32At(end))) < 0)
            end += U16_LENGTH(text.char32At(end));
        icu::UnicodeString run(text, i, end - i);
        if (!latin_) latin_ = std::make_unique<Latin>();
        latin_->transliterate(run);
        for (int32_t k = 0; k < run.length();) {
            const UChar32 r = run.char32At(k);
            const int b = cp1252_byte_for(static_cast<char32_t>(r));
            out += b >= 0 ? static_cast<char>(b) : '?';
            k += U16_LENGTH(r);
        }
        i = end;
    }
    if (changed) *changed = any;
    return out;
}

}  // namespace kavolin
