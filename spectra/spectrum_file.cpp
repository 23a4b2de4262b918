/*
 * Answers each question about a spectrum file with one full pass over it. Every operation builds a
 * sink and hands it to ReadSpectra. For each spectrum, the sink decides from metadata alone
 * whether to skip it or which arrays to decode. The operation returns what the sink kept and
 * stores the pass's ReadStats as m_lastRead. A sink whose Take returns false ends the pass early.
 */
#include "spectra/spectrum_file.h"

#include "spectra/spectrum_read_error.h"
#include "spectra/spectrum_source.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <numeric>
#include <optional>
#include <string>
#include <utility>

namespace quorvel::spectra {

namespace {

// Asking for intensity only means no m/z array is decoded while the summaries are collected.
class SummarySink : public SpectrumSink {
public:
    std::vector<SpectrumSummary> summaries;

    SpectrumWant Want(const SpectrumInfo& /*info*/) override { return SpectrumWant::Intensity; }
    bool Take(Spectrum&& spectrum) override
    {
        SpectrumSummary summary;
        summary.peakCount = spectrum.intensity.size();
        // The start value 0.0 makes the sum a double; a plain 0 would accumulate in int.
        summary.totalIntensity = std::accumulate(spectrum.intensity.begin(), spectrum.intensity.end(), 0.0);
        summary.info = std::move(spectrum.info);
        summaries.push_back(std::move(summary));
        return true;
    }
};

// Keeps the first spectrum the test accepts and stops there.
class FirstMatchSink : public SpectrumSink {
public:
    explicit FirstMatchSink(std::function<bool(const SpectrumInfo&)> accepts) : m_accepts(std::move(accepts)) {}
    std::optional<Spectrum> found;

    SpectrumWant Want(const SpectrumInfo& info) override
    {
        // Spectra that fail the test are skipped before any of their arrays are decoded.
        return m_accepts(info) ? SpectrumWant::All : SpectrumWant::Skip;
    }
    bool Take(Spectrum&& spectrum) override
    {
        found = std::move(spectrum);
        // Returning false ends the pass, so a by-index read goes no further than the spectrum it
        // wants.
        return false;
    }

private:
    std::function<bool(const SpectrumInfo&)> m_accepts;
};

class AllSink : public SpectrumSink {
public:
    std::vector<Spectrum> spectra;

    SpectrumWant Want(const SpectrumInfo& /*info*/) override { return SpectrumWant::All; }
    bool Take(Spectrum&& spectrum) override
    {
        spectra.push_back(std::move(spectrum));
        return true;
    }
};

class Ms1SumSink : public SpectrumSink {
public:
    Ms1SumSink(double from, double to) : m_from(from), m_to(to) {}
    SpectrumSum sum;

    SpectrumWant Want(const SpectrumInfo& info) override
    {
        // A NaN retention time fails both comparisons, and level 0 means the level was not stated,
        // so spectra without a known time or level never join the sum. The window is inclusive: 10
        // to 20 s takes a spectrum at exactly 20.0.
        const bool inWindow = info.msLevel == 1 && info.retentionTime >= m_from && info.retentionTime <= m_to;
        return inWindow ? SpectrumWant::All : SpectrumWant::Skip;
    }
    bool Take(Spectrum&& spectrum) override
    {
        // AddSpectrum takes the sum by value, so moving it in and assigning the result back avoids
        // copying the growing arrays.
        sum = AddSpectrum(std::move(sum), spectrum);
        return true;
    }

private:
    double m_from;
    double m_to;
};

class ChromatogramSink : public SpectrumSink {
public:
    std::vector<Chromatogram> chromatograms;

    // Every spectrum is skipped undecoded; only the chromatograms, requested through
    // WantsChromatograms, are kept.
    SpectrumWant Want(const SpectrumInfo& /*info*/) override { return SpectrumWant::Skip; }
    bool Take(Spectrum&& /*spectrum*/) override { return true; }
    bool WantsChromatograms() const override { return true; }
    bool TakeChromatogram(Chromatogram&& chromatogram) override
    {
        chromatograms.push_back(std::move(chromatogram));
        return true;
    }
};

std::string Seconds(double value)
{
    char text[48];
    // %g keeps six significant digits, so 1234.5678 prints as 1234.57.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

// m_format is initialised from m_path, which works only because m_path is declared first in the
// class.
CSpectrumFile::CSpectrumFile(std::filesystem::path path) : m_path(std::move(path)), m_format(DetectFormat(m_path)) {}

std::vector<SpectrumSummary> CSpectrumFile::List()
{
    SummarySink sink;
    m_lastRead = ReadSpectra(m_path, m_format, sink);
    return std::move(sink.summaries);
}

Spectrum CSpectrumFile::ReadByIndex(std::size_t index)
{
    FirstMatchSink sink([index](const SpectrumInfo& info) { return info.index == index; });
    // m_lastRead is stored before the check, so after a throw LastRead describes the failed pass.
    // When nothing matched, the file was read to its end, so spectraSeen is the full count.
    m_lastRead = ReadSpectra(m_path, m_format, sink);
    if (!sink.found)
        throw SpectrumReadError(m_path.string(), "", "",
                                "no spectrum with index " + std::to_string(index) + " (the file has " +
                                    std::to_string(m_lastRead.spectraSeen) + ", from index 0)");
    return std::move(*sink.found);
}

Spectrum CSpectrumFile::ReadById(std::string_view nativeId)
{
    FirstMatchSink sink([nativeId](const SpectrumInfo& info) { return info.nativeId == nativeId; });
    m_lastRead = ReadSpectra(m_path, m_format, sink);
    if (!sink.found)
        throw SpectrumReadError(m_path.string(), "", "", "no spectrum with id '" + std::string(nativeId) + "'");
    return std::move(*sink.found);
}

Spectrum CSpectrumFile::ReadByScan(std::int64_t scanNumber)
{
    // A spectrum without a scan number holds nullopt, which never equals a number.
    FirstMatchSink sink([scanNumber](const SpectrumInfo& info) { return info.scanNumber == scanNumber; });
    m_lastRead = ReadSpectra(m_path, m_format, sink);
    if (!sink.found)
        throw SpectrumReadError(m_path.string(), "", "", "no spectrum with scan number " + std::to_string(scanNumber));
    return std::move(*sink.found);
}

std::vector<Spectrum> CSpectrumFile::ReadAll()
{
    AllSink sink;
    m_lastRead = ReadSpectra(m_path, m_format, sink);
    return std::move(sink.spectra);
}

SpectrumSum CSpectrumFile::SumMs1(double fromSeconds, double toSeconds)
{
    Ms1SumSink sink(fromSeconds, toSeconds);
    m_lastRead = ReadSpectra(m_path, m_format, sink);
    // The sum records one index per spectrum added, so no indices means no spectrum lay in the
    // window.
    if (sink.sum.indices.empty())
        throw SpectrumReadError(m_path.string(), "", "",
                                "no MS1 spectrum with a retention time from " + Seconds(fromSeconds) + " to " +
                                    Seconds(toSeconds) + " s");
    return std::move(sink.sum);
}

std::vector<Chromatogram> CSpectrumFile::ReadChromatograms()
{
    ChromatogramSink sink;
    m_lastRead = ReadSpectra(m_path, m_format, sink);
    return std::move(sink.chromatograms);
}

} // namespace quorvel::spectra
