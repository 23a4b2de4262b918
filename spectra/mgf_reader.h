#pragma once

#include "spectra/spectrum_sink.h"

#include <filesystem>

namespace quorvel::spectra {

// Streams a Mascot generic format file (gzip or not) block by block: each
// BEGIN IONS ... END IONS block is one spectrum, its peak lines "m/z intensity
// [charge]", its TITLE the native id ("index=N" without one), SCANS the scan
// number (else a "scan=" in the title), RTINSECONDS the retention time, PEPMASS
// the precursor m/z (and MS level 2), CHARGE the precursor charge ("2+", "3-";
// a CHARGE before the first block is every block's default). Peaks are taken as
// centroids. Lines starting with '#', ';', '!' or '/' are comments. A fault throws
// SpectrumReadError naming the line: an unclosed block, a peak outside one, a
// bad number, a NaN, infinite or negative value; a file without blocks too.
ReadStats ReadMgf(const std::filesystem::path& path, SpectrumSink& sink);

} // namespace quorvel::spectra
