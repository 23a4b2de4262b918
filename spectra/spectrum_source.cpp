/*
 * Tells a file's format from its first 64 KiB and sends each reading to the matching reader. mzML
 * and MGF go to their own readers. A text peak list is read whole as one spectrum and offered to
 * the sink here, through the same Want and Take steps the other readers follow.
 */
#include "spectra/spectrum_source.h"

#include "spectra/input_stream.h"
#include "spectra/mgf_reader.h"
#include "spectra/mzml_reader.h"
#include "spectra/number_field.h"
#include "spectra/spectrum_read_error.h"
#include "spectra/text_peak_list.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

namespace quorvel::spectra {

namespace {

constexpr std::size_t kSniffBytes = std::size_t{64} * 1024;

bool HasBeginIonsLine(std::string_view text)
{
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        constexpr std::string_view kBegin = "BEGIN IONS";
        // The lengths must match and each file character is upper-cased before the comparison, so
        // "begin ions" passes but "BEGIN IONS extra" does not.
        if (std::equal(line.begin(), line.end(), kBegin.begin(), kBegin.end(),
                       [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; }))
            return true;
    }
    return false;
}

} // namespace

SpectrumFormat DetectFormat(const std::filesystem::path& path)
{
    CInputStream in(path);
    std::string head(kSniffBytes, '\0');
    std::size_t have = 0;
    // A read may return fewer bytes than asked for, so reading repeats until the buffer is full or
    // a read returns 0.
    while (have < head.size()) {
        const std::size_t got = in.Read(head.data() + have, head.size() - have);
        if (got == 0)
            break;
        have += got;
    }
    head.resize(have);
    if (head.empty())
        throw SpectrumReadError(in.Name(), "", "", "empty file");
    std::string_view text = head;
    // Without this, a UTF-8 byte order mark would hide a leading '<'.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && text[first] == '<')
        return SpectrumFormat::Mzml;
    return HasBeginIonsLine(text) ? SpectrumFormat::Mgf : SpectrumFormat::Text;
}

ReadStats ReadSpectra(const std::filesystem::path& path, SpectrumFormat format, SpectrumSink& sink)
{
    if (format == SpectrumFormat::Mzml)
        return ReadMzml(path, sink);
    if (format == SpectrumFormat::Mgf)
        return ReadMgf(path, sink);
    const std::string text = ReadWholeFile(path);
    Spectrum spectrum = ParseTextPeakList(text, path.string());
    ReadStats stats;
    stats.spectraSeen = 1;
    stats.bytesRead = text.size();
    const SpectrumWant want = sink.Want(spectrum.info);
    if (want == SpectrumWant::Skip)
        return stats;
    if (want == SpectrumWant::Intensity)
        spectrum.mz.clear();
    stats.arraysDecoded = want == SpectrumWant::All ? 2 : 1;
    // Take's result is not needed because a text peak list has no later spectrum to stop before.
    sink.Take(std::move(spectrum));
    return stats;
}

} // namespace quorvel::spectra
