// The reception/transmission window's access keys: each one in its caption, none shared.
#include "console/rxtx_access_keys.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "console/rxtx_captions.h"
#include "logbook/contest_entry.h"
#include "logbook/log_field_controls.h"
#include "station/language.h"

namespace kavolin {
namespace {

// The captions the key letters must stand in, in each language.
std::map<std::string, std::pair<std::string, std::string>> captions()
{
    // Keyed by control name; the first of each pair is the English caption, the second the French.
    std::map<std::string, std::pair<std::string, std::string>> all;
    for (const ControlCaption& c : rxtx_captions()) all[c.control] = {c.english, c.french};
    // These labels have a single caption for both languages, which is why the French hint for
    // Nom_label below still reads "Name".
    for (const LogFieldControls& c : kLogFieldControls) all[c.label] = {c.caption, c.caption};
    // The view switch names either view; the key works on both.
    all["Bouton_cascade"] = {"Waterfall Spectrum", "Cascade Spectre"};
    all["Band_title"] = {"Band", "Bande"};
    all["Contest_exchange_label"] = {kExchangeCaptionEnglish, kExchangeCaptionFrench};
    return all;
}

TEST(RxTxAccessKeys, EachLetterStandsInItsCaptionAndNoTwoControlsShareOne)
{
    const auto shown = captions();
    for (uint8_t langue : {kEnglish, kFrench}) {
        // Started afresh for each language: a letter may serve two controls as long as they are
        // not in the same language.
        std::set<char> used;
        for (const AccessKey& k : rxtx_access_keys()) {
            const char letter = langue == kEnglish ? k.english : k.french;
            // Stops here for a control without a caption in the map, since at() would throw on it.
            ASSERT_TRUE(shown.count(k.control)) << k.control;
            const std::string& caption = langue == kEnglish ? shown.at(k.control).first : shown.at(k.control).second;
            const std::string marked = with_access_key(caption, letter);
            // A letter missing from the caption leaves the text as it was, so an unchanged caption
            // means a key nobody could see.
            EXPECT_NE(marked, caption) << k.control << ": '" << letter << "' is not in \"" << caption << "\"";
            EXPECT_TRUE(used.insert(letter).second) << "'" << letter << "' twice, at " << k.control;
        }
    }
}

TEST(RxTxAccessKeys, TheMarkGoesBeforeTheFirstLetterOfEitherCase)
{
    EXPECT_EQ(with_access_key("Enregistre", 'R'), "En&registre");
    EXPECT_EQ(with_access_key("RTTY speed en bauds", 'D'), "RTTY spee&d en bauds");
    // A literal ampersand is doubled so that Qt shows it, then a single one marks the A: "Q",
    // "&&", "&A".
    EXPECT_EQ(with_access_key("Q&A", 'A'), "Q&&&A");
    // A letter of 0 means no access key.
    EXPECT_EQ(with_access_key("Call", 0), "Call");
    EXPECT_EQ(access_key_hint("Nom_label", kFrench), "Alt+M: Name");
    // A control without a key has no hint.
    EXPECT_EQ(access_key_hint("Memo1", kEnglish), "");
}

}  // namespace
}  // namespace kavolin
