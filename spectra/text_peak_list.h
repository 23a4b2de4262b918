#pragma once

#include "spectra/spectrum.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace quorvel::spectra {

// A two-column peak list, m/z then intensity, one peak a line: "445.12\t1200".
// The separator is found on the first peak line: a tab, a semicolon, a comma
// between two numbers written with points ("445.12,1200"), else runs of spaces.
// With a tab, semicolon or spaces a value may have a decimal comma ("445,12");
// with a comma separator it may not ("445,12" is m/z 445, intensity 12). A first
// line that does not start with a number is a header; blank lines and lines
// starting with '#' are skipped; columns after the second are ignored. A bad line
// throws SpectrumReadError naming sourceName and the line ("line 4: 'abc' is not a
// number"), as do a NaN, infinite or negative value and a text without peaks.
// The spectrum has index 0, MS level 0, no RT, mode Unknown, peaks in text order.
Spectrum ParseTextPeakList(std::string_view text, const std::string& sourceName);

// ParseTextPeakList over a file's content (gzip or not), the file named in errors.
Spectrum ReadTextPeakList(const std::filesystem::path& path);

} // namespace quorvel::spectra
