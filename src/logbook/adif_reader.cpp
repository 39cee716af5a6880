#include "logbook/adif_reader.h"

#include <libxml/xmlreader.h>

#include <algorithm>
#include <memory>

#include "station/cp1252.h"

namespace kavolin {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at `at`, or 0.
size_t utf8_sequence(std::string_view text, size_t at)
{
    const auto b = static_cast<unsigned char>(text[at]);
    const size_t len = b < 0x80 ? 1 : b >= 0xC2 && b < 0xE0 ? 2 : b >= 0xE0 && b < 0xF0 ? 3 : b >= 0xF0 && b < 0xF5 ? 4 : 0;
    if (len == 0 || at + len > text.size()) return 0;
    for (size_t k = 1; k < len; ++k)
        if (!is_continuation(static_cast<unsigned char>(text[at + k]))) return 0;
    // Overlong forms and surrogates are what utf8_to_cp1252 refuses too.
    const auto b1 = static_cast<unsigned char>(len > 1 ? text[at + 1] : 0);
    if ((b == 0xE0 && b1 < 0xA0) || (b == 0xED && b1 >= 0xA0) || (b == 0xF0 && b1 < 0x90) || (b == 0xF4 && b1 >= 0x90))
        return 0;
    return len;
}

bool is_utf8(std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        const size_t len = utf8_sequence(text, i);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

bool is_ascii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Only blanks from `at` to the next "<" or the end: where one field's data may end.
bool blank_up_to_a_tag(std::string_view text, size_t at)
{
    while (at < text.size() && is_blank(text[at])) ++at;
    return at == text.size() || text[at] == '<';
}

// Where `count` UTF-8 characters from `start` end, or npos when they are not all there, whole.
size_t after_characters(std::string_view text, size_t start, size_t count)
{
    size_t at = start;
    for (size_t n = 0; n < count; ++n) {
        if (at >= text.size()) return std::string_view::npos;
        const size_t len = utf8_sequence(text, at);
        if (len == 0) return std::string_view::npos;
        at += len;
    }
    return at;
}

// The end of a field's data of `length` from `start`: bytes, as ADIF 3 counts, unless that cuts
// a UTF-8 character or stops short of the next tag where counting characters does not.
size_t data_end(std::string_view text, size_t start, size_t length)
{
    const size_t bytes = start + length;
    if (bytes > text.size()) return bytes;
    const std::string_view data = text.substr(start, length);
    if (is_ascii(data)) return bytes;
    const bool whole = bytes == text.size() || !is_continuation(static_cast<unsigned char>(text[bytes]));
    if (whole && blank_up_to_a_tag(text, bytes)) return bytes;
    const size_t characters = after_characters(text, start, length);
    if (characters != std::string_view::npos && blank_up_to_a_tag(text, characters)) return characters;
    return bytes;
}

std::string upper(std::string_view text) { return Upper_ascii(Trim_blanks(text)); }

bool parse_length(std::string_view text, size_t& length)
{
    text = Trim_blanks(text);
    if (text.empty() || text.size() > 9) return false;
    length = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        length = length * 10 + static_cast<size_t>(c - '0');
    }
    return true;
}

std::string_view without_mark(std::string_view bytes)
{
    if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    return bytes;
}

}  // namespace

std::string_view AdifRecord::operator[](std::string_view name) const
{
    for (const AdifField& f : fields)
        if (f.name == name) return f.data;
    return {};
}

AdifContent Read_adi(std::string_view bytes)
{
    bytes = without_mark(bytes);
    AdifContent content;
    AdifRecord current;
    size_t pos = 0;
    while (pos < bytes.size()) {
        const size_t open = bytes.find('<', pos);
        if (open == std::string_view::npos) break;
        const size_t close = bytes.find('>', open + 1);
        if (close == std::string_view::npos) break;
        const std::string_view tag = bytes.substr(open + 1, close - open - 1);
        pos = close + 1;
        const size_t colon = tag.find(':');
        const std::string name = upper(tag.substr(0, colon));
        if (colon == std::string_view::npos) {
            // Fields before the end of the header were the header's.
            if (name == "EOH") current.fields.clear();
            if (name == "EOR" && !current.fields.empty()) content.records.push_back(std::move(current));
            if (name == "EOH" || name == "EOR") current = {};
            continue;
        }
        // A type after the length ("<CALL:6:S>") says nothing a reader of these fields needs.
        const std::string_view after = tag.substr(colon + 1);
        size_t length = 0;
        if (!parse_length(after.substr(0, after.find(':')), length)) continue;
        const size_t end = data_end(bytes, pos, length);
        if (end > bytes.size()) {
            content.unfinished = true;
            return content;
        }
        const std::string_view data = bytes.substr(pos, end - pos);
        pos = end;
        if (!name.empty()) current.fields.push_back({name, is_utf8(data) ? std::string(data) : cp1252_to_utf8(data)});
    }
    content.unfinished = !current.fields.empty();
    return content;
}

namespace {

struct ReaderDeleter {
    void operator()(xmlTextReader* r) const { xmlFreeTextReader(r); }
};

std::string element_name(xmlTextReaderPtr reader)
{
    const xmlChar* name = xmlTextReaderConstLocalName(reader);
    return name ? upper(reinterpret_cast<const char*>(name)) : std::string();
}

}  // namespace

AdifContent Read_adx(std::string_view bytes)
{
    AdifContent content;
    // No network, no external entities: the file is data, and it cannot make the reader fetch
    // or open anything.
    std::unique_ptr<xmlTextReader, ReaderDeleter> reader(
        xmlReaderForMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, XML_PARSE_NONET));
    if (!reader) {
        content.ill_formed = true;
        return content;
    }
    // The faults go to the caller's message, not to standard error. The function's error type
    // differs between libxml2 versions, hence the generic parameter.
    xmlTextReaderSetStructuredErrorHandler(
        reader.get(),
        [](void* user, auto error) {
            auto* c = static_cast<AdifContent*>(user);
            if (!c->ill_formed && error && error->level >= XML_ERR_ERROR) {
                c->ill_formed = true;
                c->fault_line = error->line;
            }
        },
        &content);
    int record_depth = -1;
    AdifRecord current;
    int result = 0;
    while ((result = xmlTextReaderRead(reader.get())) == 1) {
        const int type = xmlTextReaderNodeType(reader.get());
        const int depth = xmlTextReaderDepth(reader.get());
        if (type == XML_READER_TYPE_ELEMENT) {
            const std::string name = element_name(reader.get());
            if (record_depth < 0) {
                if (name == "RECORD" && !xmlTextReaderIsEmptyElement(reader.get())) record_depth = depth;
            } else if (depth == record_depth + 1) {
                xmlChar* value = xmlTextReaderReadString(reader.get());
                current.fields.push_back({name, value ? reinterpret_cast<const char*>(value) : ""});
                xmlFree(value);
            }
        } else if (type == XML_READER_TYPE_END_ELEMENT && depth == record_depth) {
            if (!current.fields.empty()) content.records.push_back(std::move(current));
            current = {};
            record_depth = -1;
        }
    }
    if (result < 0 || content.ill_formed) {
        content.ill_formed = true;
        content.records.clear();
    }
    return content;
}

AdifContent Read_adif(std::string_view bytes)
{
    std::string_view start = without_mark(bytes);
    while (!start.empty() && is_blank(start.front())) start.remove_prefix(1);
    const bool xml = start.starts_with("<?xml") || Upper_ascii(start.substr(0, 4)) == "<ADX";
    return xml ? Read_adx(bytes) : Read_adi(bytes);
}

}  // namespace kavolin
