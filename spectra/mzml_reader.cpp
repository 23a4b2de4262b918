/*
 * Reads an mzML file by feeding CInputStream blocks into an expat parser whose callbacks forward
 * element and text events to a CMzmlDocument. Each callback runs through Deliver, which catches
 * any exception, stores it in the shared Context and stops the parser. ReadMzml then rethrows it
 * after XML_ParseBuffer returns. After every element event, FollowText installs the text handler
 * only while the document collects base64 text. ExpatPosition gives the document line and byte
 * positions for its error messages.
 */
#include "spectra/mzml_reader.h"

#include "spectra/input_stream.h"
#include "spectra/mzml_document.h"
#include "spectra/spectrum_read_error.h"

#include <exception>
#include <expat.h>
#include <memory>
#include <string>

namespace quorvel::spectra {

namespace {

// This many bytes are requested from expat's buffer and read from the stream on each pass of the
// loop.
constexpr int kBlockBytes = 256 * 1024;

class ExpatPosition : public XmlPosition {
public:
    ExpatPosition(XML_Parser parser, bool compressed) : m_parser(parser), m_compressed(compressed) {}
    std::size_t Line() const override { return ::XML_GetCurrentLineNumber(m_parser); }
    std::string Place() const override
    {
        // For gzip input the byte index counts decompressed bytes, so the message says
        // "uncompressed byte".
        return "line " + std::to_string(Line()) + (m_compressed ? ", uncompressed byte " : ", byte ") +
               std::to_string(::XML_GetCurrentByteIndex(m_parser));
    }

private:
    XML_Parser m_parser;
    bool m_compressed;
};

// What the expat callbacks reach. An exception cannot cross expat's C frames: it
// is kept here, the parser stopped, and the exception thrown again after it returns.
struct Context {
    XML_Parser parser = nullptr;
    CMzmlDocument* document = nullptr;
    std::exception_ptr error;
    bool halted = false;
};

// Setting halted lets Deliver ignore events expat still reports, and lets ReadMzml tell a stop
// apart from malformed XML.
void Halt(Context& context)
{
    context.halted = true;
    ::XML_StopParser(context.parser, XML_FALSE);
}

template <typename Event> void Deliver(void* data, Event event)
{
    Context& context = *static_cast<Context*>(data);
    // Expat may still deliver an event or two after XML_StopParser.
    if (context.halted)
        return;
    try {
        // A sink that asked to stop is treated like an error without an exception: the parser is
        // halted and reading ends early.
        event(*context.document);
        if (context.document->Stopped())
            Halt(context);
    } catch (...) {
        context.error = std::current_exception();
        Halt(context);
    }
}

void OnText(void* data, const XML_Char* text, int length)
{
    Deliver(data, [&](CMzmlDocument& document) { document.Text(std::string_view(text, length)); });
}

// Text reaches the document only inside a <binary> it decodes: the white space
// between the other elements would cost a call each.
void FollowText(void* data)
{
    Context& context = *static_cast<Context*>(data);
    ::XML_SetCharacterDataHandler(context.parser, context.document->Collecting() ? OnText : nullptr);
}

void OnStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    Deliver(data, [&](CMzmlDocument& document) { document.Start(name, attributes); });
    // FollowText runs after every start and end, because those are the only events that change
    // whether the document is collecting.
    FollowText(data);
}

void OnEnd(void* data, const XML_Char* name)
{
    Deliver(data, [&](CMzmlDocument& document) { document.End(name); });
    FollowText(data);
}

struct ParserFree {
    void operator()(XML_Parser parser) const { ::XML_ParserFree(parser); }
};

std::string XmlErrorPlace(XML_Parser parser, bool compressed)
{
    return "line " + std::to_string(::XML_GetCurrentLineNumber(parser)) + ", column " +
           std::to_string(::XML_GetCurrentColumnNumber(parser)) + (compressed ? ", uncompressed byte " : ", byte ") +
           std::to_string(::XML_GetCurrentByteIndex(parser));
}

} // namespace

ReadStats ReadMzml(const std::filesystem::path& path, SpectrumSink& sink)
{
    CInputStream in(path);
    // The parser is freed by ParserFree on every exit, including thrown read errors.
    const std::unique_ptr<XML_ParserStruct, ParserFree> parser(::XML_ParserCreate(nullptr));
    if (!parser)
        throw SpectrumReadError(in.Name(), "", "", "cannot create the XML parser");
    const ExpatPosition position(parser.get(), in.Compressed());
    CMzmlDocument document(in.Name(), sink, position);
    Context context{parser.get(), &document, nullptr, false};
    ::XML_SetUserData(parser.get(), &context);
    ::XML_SetElementHandler(parser.get(), OnStart, OnEnd);
    for (bool last = false; !last;) {
        void* buffer = ::XML_GetBuffer(parser.get(), kBlockBytes);
        if (buffer == nullptr)
            throw SpectrumReadError(in.Name(), "", "", "out of memory for the XML parser");
        const std::size_t got = in.Read(static_cast<char*>(buffer), kBlockBytes);
        // An empty file is reported only when the very first read returns nothing.
        if (got == 0 && in.BytesRead() == 0)
            throw SpectrumReadError(in.Name(), "", "", "empty file");
        // A zero-byte read marks the final call, which lets expat report an unclosed document.
        last = got == 0;
        if (::XML_ParseBuffer(parser.get(), static_cast<int>(got), last) == XML_STATUS_OK)
            continue;
        // A stored exception is checked first, then a sink stop, which ends reading normally.
        // Anything else is malformed XML.
        if (context.error)
            std::rethrow_exception(context.error);
        if (context.halted)
            break;
        throw SpectrumReadError(in.Name(), XmlErrorPlace(parser.get(), in.Compressed()), document.CurrentId(),
                                std::string("malformed XML: ") + ::XML_ErrorString(::XML_GetErrorCode(parser.get())));
    }
    ReadStats stats = document.Stats();
    // Bytes read comes from the stream, counted as it reports them, and is added to the document's
    // counts.
    stats.bytesRead = in.BytesRead();
    return stats;
}

} // namespace quorvel::spectra
