/*
 * Keeps further settings as "key = value" lines in a text file. One table joins each key to the
 * functions that reset the setting, take a value and give its text, and both reading and writing
 * go through it. Reading resets everything and then applies the lines; writing reads the file
 * again under a lock and changes only the lines of the keys it was given, so comments and unknown
 * keys survive. A file that cannot be read is not overwritten, and the notice about it is given
 * once, by whichever side meets it first.
 */
#include "settings/own_settings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "logbook/contest_journal.h"
#include "logbook/file_helpers.h"
#include "logbook/file_lock.h"
#include "rig/station_settings.h"
#include "skim/spot_server.h"
#include "station/cp1252.h"
#include "station/language.h"
#include "station/station.h"

namespace kavolin {

namespace {

// The words are matched exactly, case included: "On" gives nothing.
std::optional<bool> switch_value(std::string_view v)
{
    if (v == "on" || v == "yes" || v == "true" || v == "1") return true;
    if (v == "off" || v == "no" || v == "false" || v == "0") return false;
    return std::nullopt;
}

std::string switch_text(bool on) { return on ? "on" : "off"; }

// A word that is no switch value leaves the setting as it was, so the default or an earlier good
// line stands.
bool take_switch(bool& setting, std::string_view value)
{
    const auto on = switch_value(value);
    if (on) setting = *on;
    return on.has_value();
}

// Each row holds the key, then the functions that set the default, take a value and give the text.
// A new row must give a text that its own take function accepts, or the choice written would be
// ignored at the next start.
constexpr OwnSettingKey kOwnSettingKeys[] = {
    {"decoder", [](Station& s) { s.decoding.kind = kOwnDefaults.kind; },
     [](Station& s, std::string_view v) {
         const auto kind = decoder_from_name(v);
         if (kind) s.decoding.kind = *kind;
         return kind.has_value();
     },
     [](const Station& s) { return std::string(decoder_name(s.decoding.kind)); }},
    {"afc", [](Station& s) { s.decoding.afc = kOwnDefaults.afc; },
     [](Station& s, std::string_view v) { return take_switch(s.decoding.afc, v); },
     [](const Station& s) { return switch_text(s.decoding.afc); }},
    // "auto" came later: files that say on or off keep their meaning.
    {"unshift_on_space", [](Station& s) { s.decoding.unshift = kOwnDefaults.unshift; },
     [](Station& s, std::string_view v) {
         const auto mode = unshift_from_name(v);
         if (mode) s.decoding.unshift = *mode;
         return mode.has_value();
     },
     [](const Station& s) { return std::string(unshift_name(s.decoding.unshift)); }},
    // Off keeps the transmitter's shifts as they have always been.
    {"transmit_unshift_on_space", [](Station& s) { s.tx_queue.transmit_unshift_on_space = false; },
     [](Station& s, std::string_view v) { return take_switch(s.tx_queue.transmit_unshift_on_space, v); },
     [](const Station& s) { return switch_text(s.tx_queue.transmit_unshift_on_space); }},
    // What the reception window shows in the spectrum's place.
    {"spectrum_view", [](Station& s) { s.spectrum.waterfall = false; },
     [](Station& s, std::string_view v) {
         // Both words are checked before anything is assigned; otherwise a misspelt "waterfall"
         // would silently select the spectrum.
         if (v != "spectrum" && v != "waterfall") return false;
         s.spectrum.waterfall = v == "waterfall";
         return true;
     },
     [](const Station& s) { return std::string(s.spectrum.waterfall ? "waterfall" : "spectrum"); }},
    // The spot server of the Band pane: off, or the address it listens on.
    {"spot_server", [](Station& s) { s.band_skim.serve = false; s.band_skim.address = kDefaultSpotAddress; },
     [](Station& s, std::string_view v) {
         // Only the switch is cleared, so the address stays in the station for this run. The text
         // written is then just "off", and the next start begins from the default address.
         if (v == "off") {
             s.band_skim.serve = false;
             return true;
         }
         std::string host, problem;
         uint16_t port = 0;
         // The parse serves as a check here: host and port are dropped and the text is stored as
         // given, so it goes back to the file in the operator's spelling.
         if (!parse_serve_address(std::string(v), host, port, problem)) return false;
         s.band_skim.serve = true;
         s.band_skim.address = std::string(v);
         return true;
     },
     [](const Station& s) { return s.band_skim.serve ? s.band_skim.address : std::string("off"); }},
    // The station setup's: sound devices, keying, rig, the devices the COM numbers name.
    {"capture", StationTextKey<&StationSettings::capture>::set_default, StationTextKey<&StationSettings::capture>::take,
     StationTextKey<&StationSettings::capture>::value},
    {"playback", StationTextKey<&StationSettings::playback>::set_default,
     StationTextKey<&StationSettings::playback>::take, StationTextKey<&StationSettings::playback>::value},
    {"ptt", PttKey::set_default, PttKey::take, PttKey::value},
    {"keying", KeyingKey::set_default, KeyingKey::take, KeyingKey::value},
    {"rig_model", default_rig_model, take_rig_model, rig_model_value},
    {"rig_port", StationTextKey<&StationSettings::rig_port>::set_default,
     StationTextKey<&StationSettings::rig_port>::take, StationTextKey<&StationSettings::rig_port>::value},
    {"rig_speed", default_rig_speed, take_rig_speed, rig_speed_value},
    {"com1", ComKey<1>::set_default, ComKey<1>::take, ComKey<1>::value},
    {"com2", ComKey<2>::set_default, ComKey<2>::take, ComKey<2>::value},
    {"com3", ComKey<3>::set_default, ComKey<3>::take, ComKey<3>::value},
    {"com4", ComKey<4>::set_default, ComKey<4>::take, ComKey<4>::value},
    {"com5", ComKey<5>::set_default, ComKey<5>::take, ComKey<5>::value},
    {"com6", ComKey<6>::set_default, ComKey<6>::take, ComKey<6>::value},
    {"com7", ComKey<7>::set_default, ComKey<7>::take, ComKey<7>::value},
    {"com8", ComKey<8>::set_default, ComKey<8>::take, ComKey<8>::value},
    // The contest in force, by its Cabrillo name; "none" is everyday operating.
    {"contest", [](Station& s) { s.contest.id.clear(); },
     [](Station& s, std::string_view v) {
         // A null result covers both "none" and an unknown name. Only "none" may clear the
         // contest; an unknown name is refused and leaves the setting alone.
         const Contest* c = find_contest(v);
         if (!c && v != "none") return false;
         s.contest.id = c ? std::string(c->id) : std::string();
         return true;
     },
     [](const Station& s) { return s.contest.id.empty() ? std::string("none") : s.contest.id; }},
    {"contest_exchange", [](Station& s) { s.contest.my_exchange.clear(); },
     [](Station& s, std::string_view v) {
         std::size_t left_out = 0;
         // The exchange is held in CP1252. If even one character has no place there the whole
         // value is refused, since a shortened exchange would go unnoticed.
         std::string text = utf8_to_cp1252(v, &left_out);
         if (left_out > 0) return false;
         s.contest.my_exchange = std::move(text);
         return true;
     },
     [](const Station& s) { return cp1252_to_utf8(s.contest.my_exchange); }},
};

// Larger than any settings file written by hand; a bigger one is not read, and so never written.
constexpr std::size_t kLargestFile = 1 << 20;

// Text made only of blanks gives an empty view. Otherwise the length runs from the first to the
// last other character: " ab " has them at 1 and 2, so 2 - 1 + 1 = 2.
std::string_view trimmed(std::string_view s)
{
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// Tells UTF-8 from single-byte text by lead bytes and their continuation bytes. "é" as C3 A9
// passes; as a lone E9, its CP1252 form, it calls for two continuation bytes and fails at the next
// plain letter. A zero byte is refused too.
bool valid_utf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        if (c == 0) return false;
        if (c < 0x80) extra = 0;
        else if (c >= 0xC2 && c <= 0xDF) extra = 1;
        else if ((c & 0xF0) == 0xE0) extra = 2;
        else if (c >= 0xF0 && c <= 0xF4) extra = 3;
        else return false;
        // i + extra is the index of the sequence's last byte and must lie inside the text, or the
        // loop below would read past the end. With 5 bytes, a two-byte lead at index 4 gives 5 and
        // is refused.
        if (i + extra >= s.size() && extra > 0) return false;
        for (std::size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

// The key and value of a "key = value" line; nothing for comments, blank, malformed lines and
// lines in another encoding.
std::optional<std::pair<std::string_view, std::string_view>> entry(std::string_view line)
{
    if (!valid_utf8(line)) return std::nullopt;
    line = trimmed(line);
    if (line.empty() || line.front() == '#') return std::nullopt;
    // The first '=' splits the line, so a value may itself contain one: "a = b=c" gives "a" and
    // "b=c".
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view key = trimmed(line.substr(0, eq));
    if (key.empty()) return std::nullopt;
    // An empty value is passed on; the key's take function decides whether it is acceptable.
    return std::pair{key, trimmed(line.substr(eq + 1))};
}

// A line with its line end ("\n", "\r\n" or none at the end of the text).
struct Line {
    // Both views point into the text given to lines(), which must outlive them. with_own_setting()
    // relies on this to find a line's offset.
    std::string_view body;
    std::string_view end;
};

std::vector<Line> lines(std::string_view text)
{
    std::vector<Line> out;
    while (!text.empty()) {
        const auto lf = text.find('\n');
        std::string_view whole = text.substr(0, lf == std::string_view::npos ? text.size() : lf + 1);
        std::size_t body = whole.size();
        if (body > 0 && whole[body - 1] == '\n') --body;
        // A '\r' belongs to the line end only if a '\n' was just cut off, which is what body <
        // whole.size() tests. A last line "abc\r" without '\n' keeps it in the body, where
        // trimming removes it for reading.
        if (body > 0 && whole[body - 1] == '\r' && body < whole.size()) --body;
        out.push_back({whole.substr(0, body), whole.substr(body)});
        text.remove_prefix(whole.size());
    }
    return out;
}

// Null for an unknown key, which callers pass over.
const OwnSettingKey* key_named(std::string_view name)
{
    for (const OwnSettingKey& k : kOwnSettingKeys)
        if (k.name == name) return &k;
    return nullptr;
}

// The file's text, or why it could not be read. A missing file is an empty one.
struct SettingsFile {
    std::string text;
    std::string problem;  // UTF-8, empty when read
};

SettingsFile read_settings_file(Station& s)
{
    SettingsFile f;
    FileReader in(s, data_path(s, kOwnSettingsFile));
    if (!in.open()) {
        // Any other error must be recorded as a problem: with empty text and no problem, a writer
        // would take the file for missing and replace its contents.
        if (in.error() != ENOENT) f.problem = std::strerror(in.error());
        return f;
    }
    if (in.size() > static_cast<int64_t>(kLargestFile)) {
        f.problem = choose(s.Langue, "larger than 1 MiB", "plus de 1 Mio");
        return f;
    }
    // The size seen at opening may be outdated if the file grows. The one spare byte lets an
    // oversized file show as got > kLargestFile instead of being cut short, and means each read is
    // offered at least one byte of room.
    std::vector<char> buffer(kLargestFile + 1);
    std::size_t got = 0;
    for (;;) {
        const ssize_t r = in.read(buffer.data() + got, buffer.size() - got);
        if (r < 0) {
            f.problem = std::strerror(in.error());
            return f;
        }
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
        if (got > kLargestFile) {
            f.problem = choose(s.Langue, "larger than 1 MiB", "plus de 1 Mio");
            return f;
        }
    }
    f.text.assign(buffer.data(), got);
    return f;
}

std::string unreadable_notice(Station& s, const std::string& problem)
{
    return s.Langue == kEnglish
               ? std::string("The file kavolin.conf cannot be read (") + problem +
                     "), so it is left as it is: the default settings are used, and the choices made now hold "
                     "until the program ends."
               : std::string("Le fichier kavolin.conf ne peut être lu (") + problem +
                     "), il est donc laissé tel quel : les réglages par défaut sont utilisés, et les choix faits "
                     "maintenant valent jusqu'à la fin du programme.";
}

}  // namespace

std::span<const OwnSettingKey> own_setting_keys() { return kOwnSettingKeys; }

void apply_own_settings(Station& s, std::string_view text)
{
    // Resetting first makes a key that was removed from the file return to its default instead of
    // keeping the value in force.
    for (const OwnSettingKey& k : kOwnSettingKeys) k.set_default(s);
    for (const Line& line : lines(text)) {
        const auto kv = entry(line.body);
        if (!kv) continue;
        // A refused value is passed over in silence. When a key is repeated, later lines are
        // applied over earlier ones: "afc = on" followed by "afc = off" ends off, but followed by
        // "afc = maybe" stays on.
        if (const OwnSettingKey* k = key_named(kv->first)) k->take(s, kv->second);
    }
    // Has to come after the loop, because the contest key may stand on any line and is settled
    // only when all have been taken.
    apply_contest_overrides(s.contest);
}

std::string with_own_setting(std::string_view text, std::string_view key, std::string_view value)
{
    const std::vector<Line> all = lines(text);
    const std::string line = std::string(key) + " = " + std::string(value);
    // The search goes backwards because the last line of a key is the one that decides on reading.
    // In "afc = on", "afc = off", setting on rewrites the second line; changing the first would
    // have no effect.
    for (std::size_t i = all.size(); i-- > 0;) {
        const auto kv = entry(all[i].body);
        if (!kv || kv->first != key) continue;
        // The body is a view into `text`, so the pointer difference is its offset. Only the body
        // is replaced, and the line keeps its own end, or none.
        const std::size_t at = static_cast<std::size_t>(all[i].body.data() - text.data());
        std::string out(text.substr(0, at));
        out += line;
        out += text.substr(at + all[i].body.size());
        return out;
    }
    // A new line ends as the file's lines end.
    const std::string_view end = !all.empty() && all.front().end == "\r\n" ? "\r\n" : "\n";
    std::string out(text);
    // Without this the new setting would be glued to an unterminated last line and become part of
    // its value.
    if (!out.empty() && out.back() != '\n') out += end;
    return out + line + std::string(end);
}

// Returns the notice instead of showing it; the result is empty when the file was read or the
// problem has already been reported.
std::string read_own_settings(Station& s)
{
    // No lock: a writer puts the whole new file in place with one rename.
    const SettingsFile f = read_settings_file(s);
    s.own_settings.unreadable = !f.problem.empty();
    // After a failed read the text is empty, so this call puts every setting at its default.
    apply_own_settings(s, f.text);
    // <NR> counts on from the journal; one that cannot be read now is reported by Record.
    if (contest_in_force(s.contest)) (void)Read_contest_journal(s);
    if (!s.own_settings.unreadable || s.own_settings.reported) return {};
    s.own_settings.reported = true;
    return unreadable_notice(s, f.problem);
}

// The settings must already be in force in the station, since their text is taken from there.
// False means that the file was not updated; the station keeps the new values. True also covers a
// file that needed no change.
bool write_own_settings(Station& s, std::span<const std::string_view> keys)
{
    // Held from the reading to the replacement. Otherwise two running programs could both start
    // from the old text, and the later rename would undo the other's change.
    const FileLock lock(s, kOwnSettingsFile, LockKind::Exclusive);
    if (!lock.held()) {
        report_open_for_writing_failed(s, kOwnSettingsFile);
        return false;
    }
    // The file is read again because another program or the user may have edited it since
    // start-up.
    const SettingsFile f = read_settings_file(s);
    if (!f.problem.empty()) {
        s.own_settings.unreadable = true;
        if (!s.own_settings.reported) s.messages.warning(unreadable_notice(s, f.problem));
        s.own_settings.reported = true;
        return false;
    }
    // A file unreadable at start-up may have been put right since, so the flag follows this latest
    // reading.
    s.own_settings.unreadable = false;
    std::string text = f.text;
    for (std::string_view key : keys)
        if (const OwnSettingKey* k = key_named(key)) text = with_own_setting(text, key, k->value(s));
    // Nothing is replaced when the text comes out the same, as with an empty list of keys.
    if (text == f.text) return true;

    // A file the user made read-only stays so; the choice holds for this run.
    struct stat st {};
    // The mask covers the write bits of owner, group and others. The mode has to be checked here
    // because a rename depends on the folder's permissions and would replace a read-only file. A
    // missing file fails stat() and is made below.
    if (::stat(data_path(s, kOwnSettingsFile).c_str(), &st) == 0 && (st.st_mode & 0222) == 0) {
        report_open_for_writing_failed(s, kOwnSettingsFile);
        return false;
    }
    FileReplacement out(s, kOwnSettingsFile, 0644);
    if (!out.open()) {
        report_open_for_writing_failed(s, kOwnSettingsFile);
        return false;
    }
    // The commit is tried only after a successful write, so a partly written text is not put in
    // place.
    if (!out.write(text) || !out.commit(false)) {
        report_text_record_failed(s);
        return false;
    }
    return true;
}

// The one-element span points at the parameter itself, which lives until the call returns.
bool write_own_setting(Station& s, std::string_view key) { return write_own_settings(s, {&key, 1}); }

bool choose_decoder_settings(Station& s, const DecoderChoice& choice, bool transmit_unshift_on_space)
{
    const DecoderChoice before = s.decoding;
    // Only keys whose value differs are collected, so untouched settings get no line in the file
    // and go on following the program's defaults.
    std::vector<std::string_view> changed;
    if (choice.kind != before.kind) changed.push_back("decoder");
    if (choice.afc != before.afc) changed.push_back("afc");
    if (choice.unshift != before.unshift) changed.push_back("unshift_on_space");
    // The choice is put in force before the write below, which takes its text from the station and
    // not from `choice`.
    if (!changed.empty()) choose_decoder(s, choice);
    if (transmit_unshift_on_space != s.tx_queue.transmit_unshift_on_space) {
        s.tx_queue.transmit_unshift_on_space = transmit_unshift_on_space;
        changed.push_back("transmit_unshift_on_space");
    }
    return write_own_settings(s, changed);
}

// The caller sets s.spectrum.waterfall first; this only records it.
bool write_spectrum_view(Station& s) { return write_own_setting(s, "spectrum_view"); }

}  // namespace kavolin
