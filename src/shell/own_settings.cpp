/*
 * Reads and rewrites a small text file of "key = value" lines that holds the decoder choice. Both
 * directions split the text with the same helpers, so a line that the parser recognises is the
 * line that the update replaces. Parsing and updating work on strings alone; the functions at the
 * end join them to the file and to the station's decoding field. Writing first reads the file
 * again, which is how lines with other keys survive.
 */
#include "shell/own_settings.h"

#include <fstream>
#include <optional>
#include <vector>

#include "logbook/file_helpers.h"
#include "shell/station.h"

namespace kavolin {

namespace {

// Larger than any settings file written by hand; a bigger one is not ours.
constexpr std::size_t kLargestFile = 64 * 1024;

constexpr std::string_view kDecoderKey = "decoder";
constexpr std::string_view kAfcKey = "afc";
constexpr std::string_view kUnshiftKey = "unshift_on_space";

// Strips the carriage return too, so lines ending in CR LF give clean values. The views returned
// here and by the helpers below point into the caller's text, which must stay alive while they are
// used.
std::string_view trimmed(std::string_view s)
{
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// UTF-8 text without NUL bytes: anything else is not a settings file of ours.
bool valid_utf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte tells how many continuation bytes must follow: C3 A9 has one, E2 82 AC has
        // two.
        std::size_t extra = 0;
        if (c == 0) return false;
        if (c < 0x80) extra = 0;
        else if (c >= 0xC2 && c <= 0xDF) extra = 1;
        else if ((c & 0xF0) == 0xE0) extra = 2;
        else if (c >= 0xF0 && c <= 0xF4) extra = 3;
        else return false;
        // A sequence cut off by the end of the text is refused here, before the loop below could
        // read past it.
        if (i + extra >= s.size() && extra > 0) return false;
        for (std::size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

// The key and value of a "key = value" line; nothing for comments, blank and malformed lines.
std::optional<std::pair<std::string_view, std::string_view>> entry(std::string_view line)
{
    line = trimmed(line);
    if (line.empty() || line.front() == '#') return std::nullopt;
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view key = trimmed(line.substr(0, eq));
    if (key.empty()) return std::nullopt;
    // The first equals sign splits the line, so "a = b = c" gives the key "a" and the value "b =
    // c". A # after the value is part of it: "afc = off # x" is no valid switch.
    return std::pair{key, trimmed(line.substr(eq + 1))};
}

std::optional<bool> switch_value(std::string_view v)
{
    if (v == "on" || v == "yes" || v == "true" || v == "1") return true;
    if (v == "off" || v == "no" || v == "false" || v == "0") return false;
    return std::nullopt;
}

std::vector<std::string_view> lines(std::string_view text)
{
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const auto end = text.find('\n');
        // Without a newline, end is npos and substr takes all that is left. "a\n\nb\n" gives "a",
        // "" and "b": blank lines are kept, and a final newline adds none.
        out.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return out;
}

// Anything but the first two keys is answered as the unshift key, so callers must pass one of the
// three.
std::string value_of(std::string_view key, const DecoderChoice& c)
{
    if (key == kDecoderKey) return decoder_name(c.kind);
    if (key == kAfcKey) return c.afc ? "on" : "off";
    return unshift_name(c.unshift);
}

}  // namespace

DecoderChoice parse_own_settings(std::string_view text, DecoderChoice defaults)
{
    DecoderChoice c = defaults;
    if (!valid_utf8(text)) return defaults;
    for (std::string_view line : lines(text)) {
        const auto kv = entry(line);
        if (!kv) continue;
        const auto [key, value] = *kv;
        if (key == kDecoderKey) {
            // A name that is not recognised leaves the earlier value standing. When a key is
            // repeated, the last valid value wins.
            if (auto kind = decoder_from_name(value)) c.kind = *kind;
        } else if (key == kAfcKey) {
            if (auto on = switch_value(value)) c.afc = *on;
        } else if (key == kUnshiftKey) {
            if (auto mode = unshift_from_name(value)) c.unshift = *mode;
        }
    }
    return c;
}

std::string update_own_settings(std::string_view text, const DecoderChoice& choice)
{
    // A file that is not UTF-8 text is not kept: it gave the defaults, and now gives way.
    if (!valid_utf8(text)) text = {};
    std::string out;
    bool written[3] = {};
    const std::string_view keys[3] = {kDecoderKey, kAfcKey, kUnshiftKey};
    for (std::string_view line : lines(text)) {
        const auto kv = entry(line);
        int known = -1;
        for (int k = 0; k < 3 && kv; ++k)
            if (kv->first == keys[k]) known = k;
        // The first line with a known key is replaced by the current choice. Later duplicates
        // match neither branch and are dropped; otherwise an old value further down would win at
        // the next read.
        if (known >= 0 && !written[known]) {
            out += std::string(keys[known]) + " = " + value_of(keys[known], choice) + "\n";
            written[known] = true;
        } else if (known < 0) {
            // The untrimmed line is copied, so indentation, comments and malformed lines come
            // through unchanged.
            out += std::string(line) + "\n";
        }
    }
    for (int k = 0; k < 3; ++k)
        if (!written[k]) out += std::string(keys[k]) + " = " + value_of(keys[k], choice) + "\n";
    return out;
}

namespace {

// The file's text, or empty when there is none or it is not a small regular file of ours.
std::string settings_text(const Station& s)
{
    const auto path = Data_path(s, kOwnSettingsFile);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return {};
    std::ifstream in(path, std::ios::binary);
    // One byte more than the limit is asked for, so that an oversized file shows itself: 65536
    // bytes are accepted, 65537 give empty text.
    std::string text(kLargestFile + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Reading a shorter file stops at its end, which is the normal case; gcount tells how much
    // really came. A file that would not open gives 0 and so empty text.
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad() || text.size() > kLargestFile) return {};
    return text;
}

}  // namespace

void read_own_settings(Station& s) { s.decoding = parse_own_settings(settings_text(s), kOwnDefaults); }

bool write_own_settings(Station& s)
{
    return Write_whole_file(s, kOwnSettingsFile, update_own_settings(settings_text(s), s.decoding)) == 0;
}

}  // namespace kavolin
