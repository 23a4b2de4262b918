// Matching and scoring one ion against one measured spectrum: YLYEIAR 2+ (7
// calculated peaks) against the 223 sticks of BSA1.mzML.gz's spectrum=1481,
// and against 20,000 sticks. The peer is the same matching with the nearest
// peak found by a scan of the whole list, the way a spreadsheet lookup finds
// it; the ratio of the two is printed after the runs.
#include "spectra/isotope_match.h"
#include "spectra/match_score.h"
#include "spectra/peak_list.h"
#include "spectra/spectrum_file.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace quorvel::spectra;

// If this file is absent, Sticks gives an empty scan and the 223-stick runs skip with an error.
const std::filesystem::path kBsa1 = "/usr/share/doc/python3-pymzml/tests/data/BSA1.mzML.gz";

// Each entry is an m/z and an intensity scaled to 100 for the largest peak. Consecutive peaks are
// about 0.5015 apart, which is roughly one neutron over charge 2.
const std::vector<TheoreticalPeak> kYlyeiar = {{464.250360269781, 100.0},
                                               {464.75184251975196, 52.45870056699148},
                                               {465.2531908521942, 15.96140872631437},
                                               {465.754492544307, 3.562016894062175},
                                               {466.2557643319571, 0.6406870543922324},
                                               {466.75701623827575, 0.09761290563592359},
                                               {467.2582539245035, 0.012986486062757768}};

// The sticks of spectrum=1481 (state.range(0) == 0), or 20,000 sticks from 300 to 800 with
// that spectrum's among them.
const PeakList& Sticks(bool large)
{
    // Function-local statics are built once, on first use. Both benchmarks and all repetitions
    // then share them, and reading the file is never timed.
    static const PeakList scan = [] {
        if (!std::filesystem::exists(kBsa1))
            return PeakList{};
        return MeasuredPeaks(CSpectrumFile(kBsa1).ReadById("spectrum=1481"));
    }();
    // When the file is missing, scan is empty and many holds only the 20,000 synthetic sticks. The
    // Arg(1) runs therefore still go ahead.
    static const PeakList many = [] {
        std::vector<double> mz = scan.mz;
        std::vector<double> intensity = scan.intensity;
        // Stepping by 0.6180339887 and keeping the fractional part spreads the m/z values evenly
        // over 300 to 800; for example, i = 1 gives 609.02. Intensities cycle from 1000 to 1996.
        for (int i = 0; mz.size() < 20000; ++i) {
            mz.push_back(300 + 500 * std::fmod(i * 0.6180339887, 1.0));
            intensity.push_back(1000 + i % 997);
        }
        // The appended values are in no order relative to scan's, so everything is passed through
        // SortedPeaks rather than used as built.
        return SortedPeaks(mz, intensity);
    }();
    return large ? many : scan;
}

// The peer: MatchIon with the nearest peak from a scan of every stick.
IonMatch MatchByScan(const std::vector<TheoreticalPeak>& theoretical, const PeakList& measured,
                     const MatchOptions& options)
{
    // Fills the same row fields that MatchIon's output is read for, so the summary step below sees
    // equivalent input.
    IonMatch match;
    for (const TheoreticalPeak& peak : theoretical) {
        PeakMatch row;
        row.theoreticalMz = peak.mz;
        row.theoreticalIntensity = peak.intensity;
        row.considered = peak.intensity >= options.model.cut;
        const double window = options.tolerance.WindowAt(peak.mz);
        // Starting nearest at the window admits only sticks within tolerance. The first stick at
        // distance ≤ window is taken, and after that only strictly closer ones, so on a tie the
        // lower index wins.
        double nearest = window;
        for (std::size_t i = 0; i < measured.mz.size(); ++i) {
            const double distance = std::abs(measured.mz[i] - peak.mz);
            if (distance <= nearest && (!row.matched || distance < nearest)) {
                row.matched = true;
                row.measuredIndex = i;
                nearest = distance;
            }
        }
        if (row.matched) {
            row.measuredMz = measured.mz[row.measuredIndex];
            row.measuredIntensity = measured.intensity[row.measuredIndex];
            // For example, 464.25100 measured against 464.25036 gives about +1.38 ppm.
            row.errorPpm = (row.measuredMz - peak.mz) / peak.mz * 1e6;
        }
        match.peaks.push_back(row);
    }
    const double scale = ScaleToIon(match.peaks);
    match.summary = SummarizeIon(match.peaks, scale, options.detectionFloor, options);
    return match;
}

template <bool kPeer> void MatchYlyeiar(benchmark::State& state)
{
    // range(0) == 0 selects the 223 file sticks; 1 selects the 20,000-stick list.
    const PeakList& sticks = Sticks(state.range(0) != 0);
    if (sticks.mz.empty()) {
        state.SkipWithError("python-pymzml-doc is not installed (scripts/install-deps installs it)");
        return;
    }
    MatchOptions options;
    // The floor is computed outside the timed loop, so neither variant is charged for it.
    options.detectionFloor = SmallestIntensity(sticks); // once per spectrum, as a caller does
    double score = 0;
    for (auto _ : state) {
        const IonMatch match = kPeer ? MatchByScan(kYlyeiar, sticks, options) : MatchIon(kYlyeiar, sticks, options);
        score = match.summary.score;
        benchmark::DoNotOptimize(match.peaks.data());
    }
    // The score from the last iteration is cut to five characters, so 0.987654 shows as "0.987".
    state.SetLabel("score " + std::to_string(score).substr(0, 5));
    state.counters["sticks"] = static_cast<double>(sticks.mz.size());
    // An iteration-invariant rate divides one per iteration by the time, giving matched ions per
    // second.
    state.counters["ions/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
void MatchIonBinarySearch(benchmark::State& state)
{
    MatchYlyeiar<false>(state);
}
void MatchIonListScan(benchmark::State& state)
{
    MatchYlyeiar<true>(state);
}
// Arg(0) and Arg(1) produce the run names ending "/0" and "/1" that PrintRatios looks up.
BENCHMARK(MatchIonBinarySearch)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(MatchIonListScan)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Skipped runs are left out, so a missing file prints no ratio. A median aggregate
            // overwrites the single-run entry under the same key.
            if (!run.error_occurred && (run.run_type == Run::RT_Iteration || run.aggregate_name == "median"))
                m_times[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedCPUTime();
        }
    }
    void PrintRatios() const
    {
        // An argument is printed only when both variants recorded a time for it.
        for (const char* args : {"0", "1"}) {
            const auto ours = m_times.find(std::string("MatchIonBinarySearch/") + args);
            const auto peer = m_times.find(std::string("MatchIonListScan/") + args);
            if (ours == m_times.end() || peer == m_times.end())
                continue;
            std::printf("YLYEIAR 2+ against %s sticks: %.3f us, the list scan %.3f us: ratio %.1f\n",
                        args[0] == '0' ? "223" : "20,000", ours->second, peer->second, peer->second / ours->second);
        }
    }

private:
    std::map<std::string, double> m_times; // CPU time in microseconds
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Unknown flags end the program with status 1 before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
