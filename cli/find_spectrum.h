#pragma once

#include "cli/find_arguments.h"
#include "cli/spectrum_choice.h"

namespace quorvel::cli {

// The spectrum a --find line's candidates are ranked against, read once for
// every m/z: the choice of find.spectrum, --best-scan weighing the MS1
// spectra by the measured peak nearest the m/z after --find. Throws
// SpectrumReadError naming the file and the place.
ChosenSpectrum ChooseFindSpectrum(const FindOptions& find);

} // namespace quorvel::cli
