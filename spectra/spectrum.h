#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::spectra {

// How the instrument's points were recorded: sticks (one per peak) or the profile
// the sticks were picked from.
enum class SpectrumMode { Unknown, Centroid, Profile };

// The file formats read: two-column text, Mascot generic format, mzML 1.1.
enum class SpectrumFormat { Text, Mgf, Mzml };

// What a file says about one spectrum, without its arrays.
struct SpectrumInfo {
    std::size_t index = 0;                  // 0-based position among the file's spectra
    std::string nativeId;                   // "controllerType=0 controllerNumber=1 scan=5"; MGF: TITLE or "index=N"
    std::optional<std::int64_t> scanNumber; // 5 for the id above; MGF: SCANS
    int msLevel = 0;                        // 0 when the file does not say
    double retentionTime = std::numeric_limits<double>::quiet_NaN(); // seconds; NaN when unknown
    SpectrumMode mode = SpectrumMode::Unknown;
    std::optional<double> precursorMz; // selected ion m/z (MGF: PEPMASS)
    int precursorCharge = 0;           // signed, 0 when unknown (MGF: CHARGE=2+ gives 2)
    std::string source;                // file and place: "BSA1.mzML.gz, line 149"
};

// One measured spectrum: m/z and intensity of equal length, in file order.
struct Spectrum {
    SpectrumInfo info;
    std::vector<double> mz;
    std::vector<double> intensity;
};

// One line of a file's list of spectra: the metadata and two figures of the
// intensity array, which itself is not kept.
struct SpectrumSummary {
    SpectrumInfo info;
    std::size_t peakCount = 0;
    double totalIntensity = 0;
};

// One mzML chromatogram: time in seconds and intensity of equal length.
struct Chromatogram {
    std::size_t index = 0; // 0-based position among the file's chromatograms
    std::string nativeId;  // "TIC"
    std::vector<double> time;
    std::vector<double> intensity;
    std::string source;
};

} // namespace quorvel::spectra
