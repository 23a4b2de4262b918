#pragma once

#include "spectra/mzml_terms.h"
#include "spectra/spectrum_sink.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorvel::spectra {

// Where the XML parser is, for sources and error messages.
class XmlPosition {
public:
    virtual ~XmlPosition() = default;
    virtual std::size_t Line() const = 0;
    // "line 178, byte 40213"
    virtual std::string Place() const = 0;
};

// The meaning of an mzML document's elements, fed one parser event at a time:
// spectra and chromatograms with their metadata, referenceable parameter groups,
// binary arrays decoded only when the sink wants them. Faults throw
// SpectrumReadError naming the file, the place and the spectrum.
class CMzmlDocument {
public:
    CMzmlDocument(std::string fileName, SpectrumSink& sink, const XmlPosition& position);
    ~CMzmlDocument();
    CMzmlDocument(const CMzmlDocument&) = delete;
    CMzmlDocument& operator=(const CMzmlDocument&) = delete;

    // An element starts; attributes as expat gives them: name, value, ..., nullptr.
    void Start(std::string_view name, const char** attributes);
    void End(std::string_view name);
    void Text(std::string_view text);
    // Whether Text is wanted now: only inside a <binary> whose array is decoded.
    bool Collecting() const;

    // The sink asked to stop reading.
    bool Stopped() const { return m_stopped; }
    const ReadStats& Stats() const { return m_stats; }
    // The id of the spectrum or chromatogram being read; empty between them.
    std::string CurrentId() const;

private:
    struct Record;
    struct Array;

    void StartRecord(bool chromatogram, const char** attributes);
    void EndRecord();
    void EndSpectrum(Record& record);
    void EndChromatogram(Record& record);
    void Decide(Record& record);
    void StartArray(const char** attributes);
    void StartBinary(const char** attributes);
    void EndArray();
    void ApplyParameter(const CvParam& param);
    void ApplyRecordParameter(const CvParam& param);
    void ApplyArrayParameter(const CvParam& param);
    void StartParameterGroupReference(const char** attributes);
    std::optional<std::size_t> LengthAttribute(const char** attributes, const char* name) const;
    [[noreturn]] void Fail(const std::string& place, const std::string& problem) const;

    std::string m_fileName;
    SpectrumSink& m_sink;
    const XmlPosition& m_position;
    bool m_sawRoot = false;
    bool m_stopped = false;
    int m_precursorDepth = 0;
    std::size_t m_chromatogramsSeen = 0;
    std::unique_ptr<Record> m_record;
    std::unique_ptr<Array> m_array;
    std::unordered_map<std::string, std::vector<CvParam>> m_groups;
    std::optional<std::string> m_groupBeingRead;
    ReadStats m_stats;
};

} // namespace quorvel::spectra
