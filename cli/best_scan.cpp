#include "cli/best_scan.h"

#include "spectra/isotope_match.h"
#include "spectra/spectrum_file.h"
#include "spectra/spectrum_read_error.h"
#include "spectra/spectrum_source.h"

#include <algorithm>
#include <map>
#include <memory>

namespace quorvel::cli {

namespace {

// An ion's strongest calculated peak's m/z and its window; none for an ion without peaks.
struct ApexProbe {
    bool present = false;
    double mz = 0;
    double window = 0;
};

std::vector<ApexProbe> ApexProbes(const std::vector<CalculatedIon>& ions, const spectra::MassTolerance& tolerance)
{
    std::vector<ApexProbe> probes(ions.size());
    for (std::size_t ion = 0; ion < ions.size(); ++ion) {
        const auto& peaks = ions[ion].peaks;
        const auto highest = std::max_element(peaks.begin(), peaks.end(),
                                              [](const auto& a, const auto& b) { return a.intensity < b.intensity; });
        if (highest != peaks.end())
            probes[ion] = {true, highest->mz, tolerance.WindowAt(highest->mz)};
    }
    return probes;
}

// Keeps, per ion, the MS1 spectrum with the highest measured peak at its apex m/z.
class CEachIonBestSink : public spectra::SpectrumSink {
public:
    explicit CEachIonBestSink(std::vector<ApexProbe> probes)
        : m_probes(std::move(probes)), m_best(m_probes.size()), m_intensity(m_probes.size(), 0.0)
    {
    }

    spectra::SpectrumWant Want(const spectra::SpectrumInfo& info) override
    {
        return info.msLevel <= 1 ? spectra::SpectrumWant::All : spectra::SpectrumWant::Skip;
    }

    bool Take(spectra::Spectrum&& spectrum) override
    {
        ++m_read;
        std::shared_ptr<ChosenSpectrum> kept;
        const spectra::PeakList peaks = spectra::MeasuredPeaks(spectrum);
        for (std::size_t ion = 0; ion < m_probes.size(); ++ion) {
            const ApexProbe& probe = m_probes[ion];
            if (!probe.present)
                continue;
            const std::optional<std::size_t> found = spectra::NearestPeak(peaks, probe.mz, probe.window);
            if (!found || peaks.intensity[*found] <= m_intensity[ion])
                continue;
            if (!kept) {
                spectrum.mz.clear();
                spectrum.intensity.clear();
                kept = std::make_shared<ChosenSpectrum>(ChosenOf(spectrum, peaks));
            }
            m_intensity[ion] = peaks.intensity[*found];
            m_best[ion] = kept; // the one it replaces goes when no ion holds it
        }
        return true;
    }

    std::size_t Read() const { return m_read; }

    // The spectra held, in file order, and each ion's position among them.
    ChosenSpectra Take()
    {
        std::map<std::size_t, std::shared_ptr<ChosenSpectrum>> byIndex;
        for (const auto& best : m_best) {
            if (best)
                byIndex.emplace(best->indices.front(), best);
        }
        ChosenSpectra chosen;
        std::map<const ChosenSpectrum*, std::size_t> position;
        for (auto& [index, spectrum] : byIndex) {
            position[spectrum.get()] = chosen.spectra.size();
            chosen.spectra.push_back(*spectrum);
        }
        for (const auto& best : m_best)
            chosen.ofIon.push_back(best ? std::optional<std::size_t>(position[best.get()]) : std::nullopt);
        return chosen;
    }

private:
    std::vector<ApexProbe> m_probes;
    std::vector<std::shared_ptr<ChosenSpectrum>> m_best;
    std::vector<double> m_intensity;
    std::size_t m_read = 0;
};

} // namespace

ChosenSpectrum ChosenOf(const spectra::Spectrum& spectrum, spectra::PeakList peaks)
{
    ChosenSpectrum chosen;
    chosen.peaks = std::move(peaks);
    chosen.id = spectrum.info.nativeId;
    chosen.indices = {spectrum.info.index};
    chosen.msLevel = spectrum.info.msLevel;
    chosen.retentionTime = spectrum.info.retentionTime;
    chosen.profile = spectrum.info.mode == spectra::SpectrumMode::Profile;
    return chosen;
}

ChosenSpectra BestScanOfEachIon(const std::filesystem::path& file, const std::vector<CalculatedIon>& ions,
                                const spectra::MassTolerance& tolerance)
{
    const spectra::CSpectrumFile opened(file.string());
    CEachIonBestSink sink(ApexProbes(ions, tolerance));
    spectra::ReadSpectra(opened.Path(), opened.Format(), sink);
    if (sink.Read() == 0)
        throw spectra::SpectrumReadError(opened.Path().string(), "", "", "no MS1 spectrum in the file");
    return sink.Take();
}

} // namespace quorvel::cli
