/*
 * Picks the measured spectrum that the calculated ions are matched against. ChooseSpectrum opens
 * the file and reads one spectrum by position, scan or id, or sums a retention-time window. For
 * best-scan, it streams every spectrum through CBestScanSink and keeps the MS1 one whose peaks
 * nearest the ions' highest calculated peaks add up highest. ChooseSpectra hands best-scan to
 * BestScanOfEachIon, which picks one spectrum per ion; otherwise it wraps ChooseSpectrum's single
 * spectrum for all the ions.
 */
#include "cli/spectrum_choice.h"

#include "cli/best_scan.h"

#include "spectra/isotope_match.h"
#include "spectra/spectrum_file.h"
#include "spectra/spectrum_read_error.h"
#include "spectra/spectrum_source.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace quorvel::cli {

namespace {

using spectra::SpectrumReadError;

ChosenSpectrum FromSpectrum(const spectra::Spectrum& spectrum)
{
    return ChosenOf(spectrum.info, spectra::MeasuredPeaks(spectrum));
}

// The intensity of the measured peaks nearest each ion's highest calculated peak, added.
double ApexIntensity(const spectra::PeakList& peaks, const std::vector<CalculatedIon>& ions,
                     const spectra::MassTolerance& tolerance)
{
    double total = 0;
    for (const CalculatedIon& ion : ions) {
        const auto highest = std::max_element(ion.peaks.begin(), ion.peaks.end(),
                                              [](const auto& a, const auto& b) { return a.intensity < b.intensity; });
        // An ion with no calculated peaks adds nothing.
        if (highest == ion.peaks.end())
            continue;
        const std::optional<std::size_t> found =
            spectra::NearestPeak(peaks, highest->mz, tolerance.WindowAt(highest->mz));
        // A calculated apex with no measured peak inside its tolerance window adds nothing, so a
        // spectrum that lacks every apex scores 0.
        if (found)
            total += peaks.intensity[*found];
    }
    return total;
}

// Keeps the MS1 spectrum (any, in a file without levels) with the highest ApexIntensity.
class CBestScanSink : public spectra::SpectrumSink {
public:
    CBestScanSink(const std::vector<CalculatedIon>& ions, const spectra::MassTolerance& tolerance)
        : m_ions(ions), m_tolerance(tolerance)
    {
    }

    spectra::SpectrumWant Want(const spectra::SpectrumInfo& info) override
    {
        // A level of 0, as in a file without levels, is scored along with MS1.
        return info.msLevel <= 1 ? spectra::SpectrumWant::All : spectra::SpectrumWant::Skip;
    }

    bool Take(spectra::Spectrum&& spectrum) override
    {
        const spectra::PeakList peaks = spectra::MeasuredPeaks(spectrum);
        const double intensity = ApexIntensity(peaks, m_ions, m_tolerance);
        // The comparison is strict and m_bestIntensity starts at 0, so a spectrum scoring 0 never
        // becomes best, and among equal scores the first one read is kept.
        if (intensity > m_bestIntensity) {
            m_bestIntensity = intensity;
            // The raw points are cleared before FromSpectrum, and the sticks computed above
            // replace whatever it derives from the now empty spectrum.
            spectrum.mz.clear();
            spectrum.intensity.clear();
            m_best = FromSpectrum(spectrum);
            m_best->peaks = peaks;
        }
        return true;
    }

    std::optional<ChosenSpectrum>& Best() { return m_best; }

private:
    const std::vector<CalculatedIon>& m_ions;
    spectra::MassTolerance m_tolerance;
    double m_bestIntensity = 0;
    std::optional<ChosenSpectrum> m_best;
};

std::string SecondsText(double seconds)
{
    char text[32];
    // %g keeps the error text short: 10.0 prints as 10 and 12.5 as 12.5.
    std::snprintf(text, sizeof text, "%g", seconds);
    return text;
}

ChosenSpectrum SumWindow(spectra::CSpectrumFile& file, const MeasuredOptions& options)
{
    const spectra::SpectrumSum sum = file.SumMs1(options.rtFrom, options.rtTo);
    // An empty sum means no MS1 spectrum fell in the window, and it is reported as an error rather
    // than returned as an empty peak list.
    if (sum.indices.empty()) {
        throw SpectrumReadError(file.Path().string(), "", "",
                                "no MS1 spectrum between " + SecondsText(options.rtFrom) + " and " +
                                    SecondsText(options.rtTo) + " s");
    }
    ChosenSpectrum chosen;
    chosen.peaks = spectra::MeasuredPeaks(sum);
    chosen.id = "sum";
    chosen.indices = sum.indices;
    chosen.msLevel = 1;
    // A sum covers many retention times, so it has no single time of its own.
    chosen.retentionTime = std::nan("");
    chosen.profile = sum.mode == spectra::SpectrumMode::Profile;
    return chosen;
}

} // namespace

ChosenSpectrum ChooseSpectrum(const MeasuredOptions& options, const std::vector<CalculatedIon>& ions)
{
    spectra::CSpectrumFile file(options.file);
    switch (options.choice) {
    case SpectrumChoice::kFirst:
        return FromSpectrum(file.ReadByIndex(0));
    case SpectrumChoice::kIndex:
        return FromSpectrum(file.ReadByIndex(options.index));
    case SpectrumChoice::kScan:
        return FromSpectrum(file.ReadByScan(options.scan));
    case SpectrumChoice::kId:
        return FromSpectrum(file.ReadById(options.id));
    case SpectrumChoice::kRtWindow:
        return SumWindow(file, options);
    case SpectrumChoice::kBestScan:
        // Best-scan leaves the switch for the streaming pass below.
        break;
    }
    CBestScanSink sink(ions, options.tolerance);
    spectra::ReadSpectra(file.Path(), file.Format(), sink);
    if (!sink.Best()) {
        throw SpectrumReadError(file.Path().string(), "", "",
                                "no MS1 spectrum holds a peak within the tolerance of the ions' highest peaks");
    }
    return std::move(*sink.Best());
}

ChosenSpectra ChooseSpectra(const MeasuredOptions& options, const std::vector<CalculatedIon>& ions)
{
    if (options.choice == SpectrumChoice::kBestScan)
        return BestScanOfEachIon(options.file, ions, options.tolerance);
    ChosenSpectra chosen;
    chosen.spectra.push_back(ChooseSpectrum(options, ions));
    // Every ion takes the single spectrum at position 0.
    chosen.ofIon.assign(ions.size(), std::size_t{0});
    return chosen;
}

} // namespace quorvel::cli
