#pragma once

#include "spectra/spectrum.h"
#include "spectra/spectrum_sink.h"
#include "spectra/spectrum_sum.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace quorvel::spectra {

// A file of measured spectra (mzML, MGF or a text peak list, each plain or gzip).
// Every operation reads the file again from the start and keeps only what it
// returns; failures throw SpectrumReadError naming the file and the place.
class CSpectrumFile {
public:
    // Reads the file's first bytes to tell its format (see DetectFormat).
    explicit CSpectrumFile(std::filesystem::path path);

    const std::filesystem::path& Path() const { return m_path; }
    SpectrumFormat Format() const { return m_format; }

    // Every spectrum's metadata, peak count and total intensity; no m/z array is
    // decoded and no array kept. BSA1.mzML.gz: 1,684 summaries, 564 of MS level 1.
    std::vector<SpectrumSummary> List();
    // The spectrum at a 0-based position; reading stops there.
    Spectrum ReadByIndex(std::size_t index);
    // The first spectrum with this native id: "controllerType=0 controllerNumber=1 scan=5".
    Spectrum ReadById(std::string_view nativeId);
    // The first spectrum with this scan number: 5 for the id above.
    Spectrum ReadByScan(std::int64_t scanNumber);
    // Every spectrum with both arrays.
    std::vector<Spectrum> ReadAll();
    // The MS1 spectra whose retention time lies in [fromSeconds, toSeconds], added
    // as SpectrumSum describes; holds one spectrum and the sum at a time.
    SpectrumSum SumMs1(double fromSeconds, double toSeconds);
    // The mzML file's chromatograms (time in seconds); none for MGF and text.
    std::vector<Chromatogram> ReadChromatograms();

    // What the last operation read: spectra met, arrays decoded, bytes.
    const ReadStats& LastRead() const { return m_lastRead; }

private:
    std::filesystem::path m_path;
    SpectrumFormat m_format;
    ReadStats m_lastRead;
};

} // namespace quorvel::spectra
