#pragma once

#include "spectra/mass_tolerance.h"
#include "spectra/peak_list.h"
#include "spectra/spectrum.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

namespace quorvel::spectra {

// A spectrum as ions are matched with it: what it is, and its sticks (a
// profile centroided).
struct SpectrumSticks {
    SpectrumInfo info;
    PeakList peaks;
};

// The spectra some apexes peak in, and which one each apex takes.
struct BestScans {
    std::vector<SpectrumSticks> spectra; // in file order
    // Per apex, its spectrum's position in `spectra`; none where no MS1
    // spectrum has a peak within the tolerance (or the apex is NaN).
    std::vector<std::optional<std::size_t>> ofApex;
};

// Reads the file once and gives each apex m/z (an ion's strongest calculated
// peak) the MS1 spectrum (any spectrum of a file that gives no levels) whose
// peak nearest the apex, within the tolerance, is highest: where that ion
// elutes. Ties go to the earlier spectrum. YLYEIAR 2+ (apex 464.2504) in
// BSA1.mzML.gz takes spectrum=1481 (index 470). Only the spectra some apex
// takes are kept. Throws SpectrumReadError naming the file and the place, also
// for a file without such a spectrum.
BestScans BestScansOf(const std::filesystem::path& file, const std::vector<double>& apexMz,
                      const MassTolerance& tolerance);

} // namespace quorvel::spectra
