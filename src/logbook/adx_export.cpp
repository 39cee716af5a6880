/*
 * Builds an XML log document piece by piece in memory and hands each piece over as bytes. One
 * libxml2 text writer keeps the open elements between calls, so the order must be header, then the
 * records, then footer. Each call drives the writer and ends in take(), which drains the shared
 * buffer. Export_ADX supplies these pieces to the common export routine, which decides when
 * records and footer are asked for.
 */
#include "logbook/adx_export.h"

#include <libxml/xmlwriter.h>

#include <new>

#include "logbook/log_export.h"

namespace kavolin {

namespace {

const xmlChar* xml(const std::string& text) { return reinterpret_cast<const xmlChar*>(text.c_str()); }
const xmlChar* xml(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// The writer fails only when memory runs out or when it is driven out of order.
void check(int result)
{
    if (result < 0) throw std::bad_alloc();
}

}  // namespace

struct AdxWriter::Writer {
    // When the text writer cannot be made, the destructor will not run for the half-built object,
    // so the constructor frees the buffer itself before throwing.
    Writer() : buffer(xmlBufferCreate()), writer(buffer ? xmlNewTextWriterMemory(buffer, 0) : nullptr)
    {
        if (!writer) {
            if (buffer) xmlBufferFree(buffer);
            throw std::bad_alloc();
        }
    }
    ~Writer()
    {
        // The writer goes first: closing it can still flush text into the buffer, which must exist
        // until then.
        xmlFreeTextWriter(writer);
        xmlBufferFree(buffer);
    }
    // The line ends between the elements: text the writer escapes like any other.
    void line_end() { check(xmlTextWriterWriteString(writer, xml("\n"))); }
    void element(const AdifField& field) { check(xmlTextWriterWriteElement(writer, xml(field.name), xml(field.data))); }

    xmlBufferPtr buffer;
    xmlTextWriterPtr writer;
};

AdxWriter::AdxWriter() : writer_(std::make_unique<Writer>()) {}

AdxWriter::~AdxWriter() = default;

std::string AdxWriter::take()
{
    // The writer holds text back in its own output stage; without the flush the piece would come
    // out short.
    check(xmlTextWriterFlush(writer_->writer));
    const auto* bytes = reinterpret_cast<const char*>(xmlBufferContent(writer_->buffer));
    const std::string_view written(bytes, static_cast<size_t>(xmlBufferLength(writer_->buffer)));
    // Every line end of the document is the writer's or ours: no text holds one.
    std::string out;
    out.reserve(written.size() + 8);
    for (char c : written) {
        if (c == '\n') out += '\r';
        out += c;
    }
    // Emptying the buffer keeps the next piece from repeating this one. The writer's stack of open
    // elements is untouched.
    xmlBufferEmpty(writer_->buffer);
    return out;
}

std::string AdxWriter::header(const std::vector<AdifField>& fields)
{
    xmlTextWriterPtr w = writer_->writer;
    check(xmlTextWriterStartDocument(w, "1.0", "UTF-8", nullptr));
    check(xmlTextWriterStartElement(w, xml("ADX")));
    writer_->line_end();
    check(xmlTextWriterStartElement(w, xml("HEADER")));
    writer_->line_end();
    for (const AdifField& field : fields) {
        writer_->element(field);
        writer_->line_end();
    }
    check(xmlTextWriterEndElement(w));
    writer_->line_end();
    // RECORDS stays open when header() returns, so that later records nest inside it; footer()
    // closes it.
    check(xmlTextWriterStartElement(w, xml("RECORDS")));
    // This text also makes the writer finish the start tag with its ">", which it withholds until
    // content follows.
    writer_->line_end();
    return take();
}

void AdxWriter::record(std::string& out, const std::vector<AdifField>& fields)
{
    check(xmlTextWriterStartElement(writer_->writer, xml("RECORD")));
    for (const AdifField& field : fields) writer_->element(field);
    check(xmlTextWriterEndElement(writer_->writer));
    out += take();
}

std::string AdxWriter::footer()
{
    check(xmlTextWriterEndElement(writer_->writer));  // RECORDS
    writer_->line_end();
    check(xmlTextWriterEndElement(writer_->writer));  // ADX
    check(xmlTextWriterEndDocument(writer_->writer));
    return take();
}

bool Export_ADX(Station& s, const std::string& name, AdifExportSummary* summary)
{
    AdxWriter adx;
    // The header is built while the arguments are evaluated, before any record; the footer is a
    // callback because it must close the elements after the last one.
    return Export_adif_fields(
        s, export_file_name(ExportFormat::Adx, name), AdifFile::Adx, adx.header(Adif3_header_fields(s)),
        [&](std::string& out, const std::vector<AdifField>& fields) { adx.record(out, fields); }, summary,
        [&] { return adx.footer(); });
}

}  // namespace kavolin
