#pragma once

#include "spectra/spectrum.h"
#include "spectra/spectrum_file.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace quorvel {

// Every spectrum's summary, as CSpectrumFile::List gives it, read one spectrum
// at a time: goOn(listed so far) is asked after every few spectra and false
// stops the reading (the result is then empty). BSA1.mzML.gz: 1,684 summaries.
// Throws SpectrumReadError naming the file and the place.
std::optional<std::vector<spectra::SpectrumSummary>> ListSpectra(const spectra::CSpectrumFile& file,
                                                                 const std::function<bool(std::size_t)>& goOn);

} // namespace quorvel
