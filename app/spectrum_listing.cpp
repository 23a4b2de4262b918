/*
 * Lists every spectrum of a file as summaries by streaming the file through a sink. CSummarySink
 * asks the reader for intensities only, reduces each spectrum to its peak count and intensity sum,
 * and keeps its info. Every kAskEvery spectra it calls goOn with the count so far, and a false
 * answer sets m_stopped so that Take returns false. ListSpectra runs the read and returns nothing
 * when it was stopped.
 */
#include "app/spectrum_listing.h"

#include "spectra/spectrum_sink.h"
#include "spectra/spectrum_source.h"

#include <numeric>
#include <utility>

namespace quorvel {

namespace {

// Asking after every spectrum would cost more than the reading of a small one.
constexpr std::size_t kAskEvery = 16;

// Keeps each spectrum's summary; only the intensity array is decoded.
class CSummarySink : public spectra::SpectrumSink {
public:
    explicit CSummarySink(const std::function<bool(std::size_t)>& goOn) : m_goOn(goOn) {}

    spectra::SpectrumWant Want(const spectra::SpectrumInfo& /*info*/) override
    {
        return spectra::SpectrumWant::Intensity;
    }

    bool Take(spectra::Spectrum&& spectrum) override
    {
        spectra::SpectrumSummary summary;
        summary.peakCount = spectrum.intensity.size();
        summary.totalIntensity = std::accumulate(spectrum.intensity.begin(), spectrum.intensity.end(), 0.0);
        summary.info = std::move(spectrum.info);
        m_summaries.push_back(std::move(summary));
        // goOn is asked at 16, 32, 48 and so on, so a file of 20 spectra is asked once, at 16; an
        // empty goOn is never called, so the reading is never stopped here.
        if (m_summaries.size() % kAskEvery == 0 && m_goOn && !m_goOn(m_summaries.size()))
            m_stopped = true;
        return !m_stopped;
    }

    bool Stopped() const { return m_stopped; }
    std::vector<spectra::SpectrumSummary>& Summaries() { return m_summaries; }

private:
    // A reference: the function must outlive the sink, which it does while ListSpectra runs.
    const std::function<bool(std::size_t)>& m_goOn;
    std::vector<spectra::SpectrumSummary> m_summaries;
    bool m_stopped = false;
};

} // namespace

std::optional<std::vector<spectra::SpectrumSummary>> ListSpectra(const spectra::CSpectrumFile& file,
                                                                 const std::function<bool(std::size_t)>& goOn)
{
    CSummarySink sink(goOn);
    spectra::ReadSpectra(file.Path(), file.Format(), sink);
    // A stopped read drops the summaries gathered so far.
    if (sink.Stopped())
        return std::nullopt;
    return std::move(sink.Summaries());
}

} // namespace quorvel
