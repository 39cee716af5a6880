#include "logbook/adif_reader.h"

#include <libxml/xmlreader.h>

#include <algorithm>
#include <cstring>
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


}  // namespace

std::string_view AdifRecord::operator[](std::string_view name) const
{
    for (const AdifField& f : fields)
        if (f.name == name) return f.data;
    return {};
}

namespace {

// The bytes of a source as far as a reader needs them, the ones it is done with let go.
class ByteWindow {
public:
    explicit ByteWindow(const AdifSource& source) : source_(source) {}

    // Holds `count` bytes from `at` (relative to the window), or all there are left. False once the
    // source failed.
    bool want(size_t at, size_t count)
    {
        while (!ended_ && bytes_.size() < at + count) {
            const size_t before = bytes_.size();
            bytes_.resize(before + kBlock);
            const int64_t got = source_(bytes_.data() + before, kBlock);
            bytes_.resize(before + static_cast<size_t>(std::max<int64_t>(got, 0)));
            if (got < 0) failed_ = true;
            if (got <= 0) ended_ = true;
        }
        return !failed_;
    }
    // One more block past what is held; false at the end.
    bool more()
    {
        const size_t held = bytes_.size();
        want(0, held + 1);
        return bytes_.size() > held;
    }
    // Lets go of the bytes before `at` once they are many; returns by how much every position
    // held moved down (0 or `at`).
    size_t drop(size_t at)
    {
        if (at < kBlock) return 0;
        bytes_.erase(0, at);
        return at;
    }
    std::string_view bytes() const { return bytes_; }
    bool failed() const { return failed_; }

private:
    static constexpr size_t kBlock = size_t{1} << 16;
    const AdifSource& source_;
    std::string bytes_;
    bool ended_ = false;
    bool failed_ = false;
};

// A tag longer than this is no tag: its "<" is text.
constexpr size_t kLongestTag = 4096;
// Blanks and a tag's start after a field's data, for data_end to see where it ends.
constexpr size_t kAfterData = 4096;

bool is_digits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

AdifRead read_adi(ByteWindow& in, const AdifSink& sink)
{
    AdifRead read;
    in.want(0, kByteOrderMark.size());
    size_t pos = in.bytes().starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    size_t no_close_before = 0;  // no ">" was found before this position
    AdifRecord current;
    bool refusing = false;  // inside a record refused for its field length, up to its <EOR>
    const auto end_of_input = [&] {
        read.source_failed = in.failed();
        read.unfinished = !current.fields.empty() || refusing;
        return read;
    };
    for (;;) {
        const size_t shift = in.drop(pos);
        pos -= shift;
        no_close_before = no_close_before > shift ? no_close_before - shift : 0;
        size_t open;
        while ((open = in.bytes().find('<', pos)) == std::string_view::npos) {
            pos = in.bytes().size();
            if (!in.more()) return end_of_input();
        }
        size_t close;
        for (;;) {
            close = in.bytes().find('>', std::max(open + 1, no_close_before));
            if (close != std::string_view::npos && close - open <= kLongestTag) break;
            if (close == std::string_view::npos) no_close_before = in.bytes().size();
            if (in.bytes().size() - open > kLongestTag) {
                close = std::string_view::npos;
                break;
            }
            if (!in.more()) return end_of_input();
        }
        if (close == std::string_view::npos) {
            pos = open + 1;
            continue;
        }
        const std::string_view tag = in.bytes().substr(open + 1, close - open - 1);
        pos = close + 1;
        const size_t colon = tag.find(':');
        const std::string name = upper(tag.substr(0, colon));
        if (colon == std::string_view::npos) {
            // Fields before the end of the header were the header's.
            if (name == "EOH") current.fields.clear();
            if (name == "EOR" && !current.fields.empty() && !refusing && !sink(std::move(current))) {
                read.stopped = true;
                return read;
            }
            if (name == "EOH" || name == "EOR") {
                current = {};
                refusing = false;
            }
            continue;
        }
        if (refusing) continue;
        // A type after the length ("<CALL:6:S>") says nothing a reader of these fields needs.
        const std::string_view after = tag.substr(colon + 1);
        const std::string_view length_text = Trim_blanks(after.substr(0, after.find(':')));
        size_t length = 0;
        if (!parse_length(length_text, length)) {
            // A length of more digits than any file's size is no mistake of a writer's: what
            // follows cannot be told apart from the data, and the record is left out.
            if (is_digits(length_text)) {
                ++read.impossible_length;
                refusing = true;
            }
            continue;
        }
        if (length > kLongestAdifData) {
            ++read.impossible_length;
            refusing = true;
            continue;
        }
        if (!in.want(pos, 4 * length + kAfterData)) return end_of_input();
        const std::string_view rest = in.bytes().substr(pos);
        const size_t end = data_end(rest, 0, length);
        if (end > rest.size()) {
            read.unfinished = true;
            return read;
        }
        const std::string_view data = rest.substr(0, end);
        pos += end;
        if (!name.empty()) current.fields.push_back({name, is_utf8(data) ? std::string(data) : cp1252_to_utf8(data)});
    }
}

struct ReaderDeleter {
    void operator()(xmlTextReader* r) const { xmlFreeTextReader(r); }
};

std::string element_name(xmlTextReaderPtr reader)
{
    const xmlChar* name = xmlTextReaderConstLocalName(reader);
    return name ? upper(reinterpret_cast<const char*>(name)) : std::string();
}

// Watches the bytes on their way to the XML reader and stops them at a start tag with more than
// kMostAdxAttributes attributes, before the reader meets it. Markup is followed far enough to
// tell a start tag's "=" from one in text, a quoted value, a comment, a CDATA section or a
// processing instruction.
class AttributeGuard {
public:
    // False when the bytes hold an element of too many attributes.
    bool pass(std::string_view bytes)
    {
        for (const char c : bytes) {
            if (c == '\n') ++line_;
            if (!step(c)) return false;
        }
        return true;
    }
    int32_t line() const { return line_; }

private:
    enum class In : uint8_t { Text, Open, Bang, Tag, Quoted, EndTag, Comment, Cdata, Instruction, Declaration };

    bool step(char c)
    {
        tail_ = (tail_ << 8) | static_cast<unsigned char>(c);
        switch (in_) {
        case In::Text:
            if (c == '<') in_ = In::Open;
            break;
        case In::Open:
            in_ = c == '!' ? In::Bang : c == '?' ? In::Instruction : c == '/' ? In::EndTag : In::Tag;
            bang_.clear();
            attributes_ = 0;
            if (in_ == In::Tag) return step_tag(c);
            break;
        case In::Bang:
            bang_ += c;
            if (bang_ == "--") in_ = In::Comment;
            else if (bang_ == "[CDATA[") in_ = In::Cdata;
            else if (!std::string_view("[CDATA[").starts_with(bang_) && !std::string_view("--").starts_with(bang_)) {
                in_ = In::Declaration;
                depth_ = 1;
                return step_declaration(c);
            }
            break;
        case In::Tag: return step_tag(c);
        case In::Quoted:
            if (c == quote_) in_ = In::Tag;
            break;
        case In::EndTag:
            if (c == '>') in_ = In::Text;
            break;
        case In::Comment:
            if ((tail_ & 0xFFFFFF) == ('-' << 16 | '-' << 8 | '>')) in_ = In::Text;
            break;
        case In::Cdata:
            if ((tail_ & 0xFFFFFF) == (']' << 16 | ']' << 8 | '>')) in_ = In::Text;
            break;
        case In::Instruction:
            if ((tail_ & 0xFFFF) == ('?' << 8 | '>')) in_ = In::Text;
            break;
        case In::Declaration: return step_declaration(c);
        }
        return true;
    }
    bool step_tag(char c)
    {
        if (c == '"' || c == '\'') {
            quote_ = c;
            in_ = In::Quoted;
        } else if (c == '=') {
            return ++attributes_ <= kMostAdxAttributes;
        } else if (c == '>') {
            in_ = In::Text;
        }
        return true;
    }
    bool step_declaration(char c)
    {
        if (c == '<') ++depth_;
        if (c == '>' && --depth_ == 0) in_ = In::Text;
        return true;
    }

    In in_ = In::Text;
    std::string bang_;
    char quote_ = '"';
    int32_t attributes_ = 0;
    int32_t depth_ = 0;
    uint32_t tail_ = 0;
    int32_t line_ = 1;
};

struct XmlInput {
    ByteWindow& in;
    AttributeGuard guard;
    size_t at = 0;  // the next byte of the window to hand on
    bool refused = false;
};

AdifRead read_adx(ByteWindow& in, const AdifSink& sink)
{
    AdifRead read;
    XmlInput input{in, {}, 0, false};
    const auto give = [](void* context, char* buffer, int size) -> int {
        auto* x = static_cast<XmlInput*>(context);
        if (x->at >= x->in.bytes().size()) {
            x->at -= x->in.drop(x->at);
            if (!x->in.more()) return x->in.failed() ? -1 : 0;
        }
        const std::string_view next = x->in.bytes().substr(x->at, static_cast<size_t>(size));
        if (!x->guard.pass(next)) {
            x->refused = true;
            return -1;
        }
        std::memcpy(buffer, next.data(), next.size());
        x->at += next.size();
        return static_cast<int>(next.size());
    };
    // No network, no external entities: the file is data, and it cannot make the reader fetch
    // or open anything.
    std::unique_ptr<xmlTextReader, ReaderDeleter> reader(
        xmlReaderForIO(give, nullptr, &input, nullptr, nullptr, XML_PARSE_NONET));
    if (!reader) {
        read.ill_formed = true;
        return read;
    }
    // The faults go to the caller's message, not to standard error. The function's error type
    // differs between libxml2 versions, hence the generic parameter.
    xmlTextReaderSetStructuredErrorHandler(
        reader.get(),
        [](void* user, auto error) {
            auto* r = static_cast<AdifRead*>(user);
            if (!r->ill_formed && error && error->level >= XML_ERR_ERROR) {
                r->ill_formed = true;
                r->fault_line = error->line;
            }
        },
        &read);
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
            if (!current.fields.empty() && !sink(std::move(current))) {
                read.stopped = true;
                return read;
            }
            current = {};
            record_depth = -1;
        }
    }
    if (input.refused) {
        read.too_many_attributes = true;
        read.fault_line = input.guard.line();
    }
    read.source_failed = in.failed();
    if (result < 0 || read.ill_formed || input.refused || read.source_failed) read.ill_formed = !read.source_failed;
    return read;
}

bool starts_as_xml(std::string_view start)
{
    if (start.starts_with(kByteOrderMark)) start.remove_prefix(kByteOrderMark.size());
    while (!start.empty() && is_blank(start.front())) start.remove_prefix(1);
    return start.starts_with("<?xml") || Upper_ascii(start.substr(0, 4)) == "<ADX";
}

AdifSource memory_source(std::string_view& bytes)
{
    return [&bytes](char* buffer, size_t size) -> int64_t {
        const size_t n = std::min(size, bytes.size());
        std::memcpy(buffer, bytes.data(), n);
        bytes.remove_prefix(n);
        return static_cast<int64_t>(n);
    };
}

AdifContent content_of(AdifContent content, const AdifRead& read)
{
    content.unfinished = read.unfinished;
    content.ill_formed = read.ill_formed;
    content.fault_line = read.fault_line;
    content.impossible_length = read.impossible_length;
    if (content.ill_formed) content.records.clear();
    return content;
}

AdifContent read_whole(std::string_view bytes, AdifRead (*reader)(ByteWindow&, const AdifSink&))
{
    AdifContent content;
    const AdifSource source = memory_source(bytes);
    ByteWindow in(source);
    const AdifRead read = reader(in, [&](AdifRecord&& r) {
        content.records.push_back(std::move(r));
        return true;
    });
    return content_of(std::move(content), read);
}

}  // namespace

AdifRead Read_adif_stream(const AdifSource& source, const AdifSink& sink)
{
    ByteWindow in(source);
    // Enough of the start to pass the byte-order mark and the blanks before the first markup.
    const auto first_markup_seen = [&] {
        std::string_view start = in.bytes();
        if (start.starts_with(kByteOrderMark)) start.remove_prefix(kByteOrderMark.size());
        return std::any_of(start.begin(), start.end(), [](char c) { return !is_blank(c); }) && start.size() >= 8;
    };
    while (!first_markup_seen() && in.bytes().size() < kLongestAdifData && in.more()) {
    }
    return starts_as_xml(in.bytes()) ? read_adx(in, sink) : read_adi(in, sink);
}

AdifContent Read_adi(std::string_view bytes) { return read_whole(bytes, read_adi); }

AdifContent Read_adx(std::string_view bytes) { return read_whole(bytes, read_adx); }

AdifContent Read_adif(std::string_view bytes) { return starts_as_xml(bytes) ? Read_adx(bytes) : Read_adi(bytes); }

}  // namespace kavolin
