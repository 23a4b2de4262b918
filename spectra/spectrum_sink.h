#pragma once

#include "spectra/spectrum.h"

#include <cstddef>
#include <cstdint>

namespace quorvel::spectra {

// What a reader decodes for one spectrum: nothing (the spectrum is passed over),
// the intensity array only (enough for a peak count and a total), or both arrays.
enum class SpectrumWant { Skip, Intensity, All };

// Receives a file's spectra one at a time, so that only what it keeps stays in memory.
class SpectrumSink {
public:
    virtual ~SpectrumSink() = default;
    // The spectrum's metadata is complete (index, id, scan, level, RT, precursor);
    // its arrays are not yet decoded.
    virtual SpectrumWant Want(const SpectrumInfo& info) = 0;
    // A spectrum Want did not skip, with the arrays it asked for (m/z left empty
    // for Intensity); false stops the reading.
    virtual bool Take(Spectrum&& spectrum) = 0;
    // Whether mzML chromatograms are decoded and passed to TakeChromatogram.
    virtual bool WantsChromatograms() const { return false; }
    // A chromatogram; false stops the reading.
    virtual bool TakeChromatogram(Chromatogram&& /*chromatogram*/) { return true; }
};

// What one reading cost.
struct ReadStats {
    std::size_t spectraSeen = 0;   // spectra met before the reading ended or was stopped
    std::size_t arraysDecoded = 0; // arrays decoded (mzML) or parsed (text, MGF) for the sink
    std::uint64_t bytesRead = 0;   // uncompressed bytes read from the file
};

} // namespace quorvel::spectra
