#pragma once

#include "spectra/spectrum_sink.h"

#include <filesystem>

namespace quorvel::spectra {

// Streams an mzML 1.1 file through expat: plain or gzip (told by its first bytes),
// indexed (<indexedmzML>) or not; arrays of 32- or 64-bit floats (or integers),
// uncompressed, zlib, MS-Numpress linear/pic/slof and those followed by zlib. The
// sink sees each spectrum's metadata before its arrays are decoded, so memory
// grows with what the sink keeps, not with the file. Faults throw
// SpectrumReadError naming the file, line and byte (uncompressed, for gzip) and
// the spectrum: unreadable or corrupt gzip, malformed XML, wrong base64, an unknown
// compression term, arrays of different lengths, NaN, infinite or negative values,
// an empty file.
ReadStats ReadMzml(const std::filesystem::path& path, SpectrumSink& sink);

} // namespace quorvel::spectra
