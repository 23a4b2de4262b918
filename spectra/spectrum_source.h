#pragma once

#include "spectra/spectrum.h"
#include "spectra/spectrum_sink.h"

#include <filesystem>

namespace quorvel::spectra {

// The format of a file by its (uncompressed) content: mzML when the first
// character after a byte order mark and white space is '<', MGF when a line of
// the first 64 KiB is BEGIN IONS, else a text peak list. Throws SpectrumReadError
// for a file that cannot be read or is empty.
SpectrumFormat DetectFormat(const std::filesystem::path& path);

// Every spectrum of a file of the given format through the sink, as ReadMzml and
// ReadMgf describe; a text peak list is one spectrum.
ReadStats ReadSpectra(const std::filesystem::path& path, SpectrumFormat format, SpectrumSink& sink);

} // namespace quorvel::spectra
