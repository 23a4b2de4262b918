#pragma once

// The parts of CMzmlDocument that its two source files share.
#include "spectra/mzml_document.h"

namespace quorvel::spectra {

// A <spectrum> or <chromatogram> being read.
struct CMzmlDocument::Record {
    bool chromatogram = false;
    SpectrumInfo info;
    std::optional<std::size_t> length; // defaultArrayLength
    std::string place;
    bool decided = false;
    SpectrumWant want = SpectrumWant::Skip;
    std::optional<double> isolationTarget;
    std::optional<std::vector<double>> mz;
    std::optional<std::vector<double>> intensity;
    std::optional<std::vector<double>> time;
};

// A <binaryDataArray> being read.
struct CMzmlDocument::Array {
    ArrayKind kind = ArrayKind::Other;
    std::optional<ArrayNumberType> type;
    std::optional<ArrayCompression> compression;
    std::vector<std::string> unknownTerms;
    std::optional<std::size_t> length; // arrayLength, over the record's
    std::optional<double> secondsPerUnit;
    std::size_t encodedLength = 0; // a hint for the text buffer
    std::string place;
    bool wanted = false;
    bool collecting = false;
    std::string text;
};

// The value of an attribute by local name ("id", "defaultArrayLength"); nullptr when absent.
const char* XmlAttribute(const char** attributes, std::string_view name);
std::string XmlAttributeText(const char** attributes, std::string_view name);

} // namespace quorvel::spectra
