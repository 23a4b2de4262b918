/*
 * Finds, for each apex m/z, the MS1 spectrum in which the nearest peak within the tolerance is
 * strongest, in a single pass over the file. CEachApexBestSink receives spectra from ReadSpectra
 * through Want and Take. It holds the current winner per apex through shared pointers, so a
 * spectrum chosen by several apexes is stored once, and a replaced one is released when no apex
 * holds it. Result then orders the kept spectra by index and maps each apex to its position.
 * BestScansOf opens the file, runs the sink and throws if no spectrum reached Take.
 */
#include "spectra/best_scans.h"

#include "spectra/isotope_match.h"
#include "spectra/spectrum_file.h"
#include "spectra/spectrum_read_error.h"
#include "spectra/spectrum_sink.h"
#include "spectra/spectrum_source.h"

#include <cmath>
#include <map>
#include <memory>
#include <utility>

namespace quorvel::spectra {

namespace {

// Keeps, per apex, the MS1 spectrum with the highest measured peak at its m/z.
class CEachApexBestSink : public SpectrumSink {
public:
    // m_apexMz keeps a reference, so apexMz must outlive the sink; m_intensity starts at 0 for
    // each apex.
    CEachApexBestSink(const std::vector<double>& apexMz, const MassTolerance& tolerance)
        : m_apexMz(apexMz), m_tolerance(tolerance), m_best(apexMz.size()), m_intensity(apexMz.size(), 0.0)
    {
    }

    SpectrumWant Want(const SpectrumInfo& info) override
    {
        // Level 0 passes as well as level 1.
        return info.msLevel <= 1 ? SpectrumWant::All : SpectrumWant::Skip;
    }

    bool Take(Spectrum&& spectrum) override
    {
        // m_read counts every spectrum handed to Take; BestScansOf treats zero as a file without
        // MS1 spectra.
        ++m_read;
        // Created at most once per spectrum and shared by every apex it wins, so info is moved out
        // only once.
        std::shared_ptr<SpectrumSticks> kept;
        const PeakList peaks = MeasuredPeaks(spectrum);
        for (std::size_t apex = 0; apex < m_apexMz.size(); ++apex) {
            const double mz = m_apexMz[apex];
            if (std::isnan(mz))
                continue;
            // The window is taken at each apex's own m/z, so a ppm tolerance widens with mass.
            const std::optional<std::size_t> found = NearestPeak(peaks, mz, m_tolerance.WindowAt(mz));
            // Only a strictly higher peak replaces the holder, so ties stay with the earlier
            // spectrum; a peak of intensity 0 never wins.
            if (!found || peaks.intensity[*found] <= m_intensity[apex])
                continue;
            if (!kept)
                kept = std::make_shared<SpectrumSticks>(SpectrumSticks{std::move(spectrum.info), peaks});
            m_intensity[apex] = peaks.intensity[*found];
            m_best[apex] = kept; // the one it replaces goes when no apex holds it
        }
        return true;
    }

    std::size_t Read() const { return m_read; }

    // The spectra held, in file order, and each apex's position among them.
    BestScans Result()
    {
        std::map<std::size_t, std::shared_ptr<SpectrumSticks>> byIndex;
        for (const auto& best : m_best) {
            if (best)
                byIndex.emplace(best->info.index, best);
        }
        BestScans scans;
        std::map<const SpectrumSticks*, std::size_t> position;
        for (auto& [index, spectrum] : byIndex) {
            position[spectrum.get()] = scans.spectra.size();
            scans.spectra.push_back(*spectrum);
        }
        for (const auto& best : m_best)
            scans.ofApex.push_back(best ? std::optional<std::size_t>(position[best.get()]) : std::nullopt);
        return scans;
    }

private:
    const std::vector<double>& m_apexMz;
    MassTolerance m_tolerance;
    std::vector<std::shared_ptr<SpectrumSticks>> m_best;
    std::vector<double> m_intensity;
    std::size_t m_read = 0;
};

} // namespace

BestScans BestScansOf(const std::filesystem::path& file, const std::vector<double>& apexMz,
                      const MassTolerance& tolerance)
{
    const CSpectrumFile opened(file.string());
    CEachApexBestSink sink(apexMz, tolerance);
    ReadSpectra(opened.Path(), opened.Format(), sink);
    if (sink.Read() == 0)
        throw SpectrumReadError(opened.Path().string(), "", "", "no MS1 spectrum in the file");
    return sink.Result();
}

} // namespace quorvel::spectra
