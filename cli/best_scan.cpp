/*
 * Picks, for each calculated ion, the scan of a spectrum file where it fits best, and packs each
 * picked scan as a ChosenSpectrum. BestScanOfEachIon reduces every ion to its apex m/z, passes
 * them all to spectra::BestScansOf in one call, then converts each returned scan through ChosenOf.
 */
#include "cli/best_scan.h"

#include "spectra/best_scans.h"
#include "spectra/ion_pattern.h"

namespace quorvel::cli {

ChosenSpectrum ChosenOf(const spectra::SpectrumInfo& info, spectra::PeakList peaks)
{
    ChosenSpectrum chosen;
    chosen.peaks = std::move(peaks);
    chosen.id = info.nativeId;
    // A spectrum taken from a single scan carries exactly one index.
    chosen.indices = {info.index};
    chosen.msLevel = info.msLevel;
    chosen.retentionTime = info.retentionTime;
    chosen.profile = info.mode == spectra::SpectrumMode::Profile;
    return chosen;
}

ChosenSpectra BestScanOfEachIon(const std::filesystem::path& file, const std::vector<CalculatedIon>& ions,
                                const spectra::MassTolerance& tolerance)
{
    std::vector<double> apexes;
    apexes.reserve(ions.size());
    for (const CalculatedIon& ion : ions)
        apexes.push_back(spectra::ApexMz(ion.peaks));
    spectra::BestScans scans = spectra::BestScansOf(file, apexes, tolerance);
    ChosenSpectra chosen;
    chosen.spectra.reserve(scans.spectra.size());
    for (spectra::SpectrumSticks& spectrum : scans.spectra)
        chosen.spectra.push_back(ChosenOf(spectrum.info, std::move(spectrum.peaks)));
    // The apexes were pushed in the order of `ions`, so the per-apex result is stored as the
    // per-ion one without reordering.
    chosen.ofIon = std::move(scans.ofApex);
    return chosen;
}

} // namespace quorvel::cli
