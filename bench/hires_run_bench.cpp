// A request's fine or profile run through RunHighResolution, each beside a
// peer in the same run; the ratios (peer time / ours) are printed at the end.
//   - the antibody ladder (H+, charges 20 to 60, 120,000 @ 200, classic table):
//     peers are the engine called on the 41 compositions directly (what the
//     request layer costs) and the unit-resolution run of the same request;
//   - insulin + H, fine at 0.999: peer IsoSpec given our table, sorted by mass.
#include "chem/calculator.h"
#include "chem/high_resolution_run.h"
#include "chem/isotope_data.h"

#include <IsoSpec++/fixedEnvelopes.h>
#include <IsoSpec++/isoSpec++.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using quorvel::CompositionEntry;

constexpr int kC = 7, kH = 1, kN = 8, kO = 9, kS = 17;

// Builds a positive-mode request with only the H+ adduct set and the charge range as text. With
// "20" to "60" it covers the 41 charges that EngineLadder builds by hand as z = 20 to 60.
quorvel::CalculationRequest Request(const std::string& formula, const std::string& from, const std::string& to)
{
    quorvel::CalculationRequest request;
    request.formula = formula;
    request.positive = true;
    request.adducts[quorvel::kHplus] = true;
    request.chargeFrom = from;
    request.chargeTo = to;
    return request;
}

// The formula is Antibody's neutral composition. EngineLadder adds z hydrogens to H10012 for each
// charge instead, so both benchmarks describe the same 41 ions.
const quorvel::CalculationRequest kLadder = Request("C6470H10012N1726O2013S42", "20", "60");
// A charge range of "1" to "1" gives a single ion. RunInsulinFine relies on this when it reads
// ions[0], and InsulinIso matches it with H378, which is 377 plus the one H+.
const quorvel::CalculationRequest kInsulin = Request("C254H377N65O75S6", "1", "1");

// RunLadder and EngineLadder both take their resolution from here, so both grids follow the same
// 120,000 at m/z 200 model.
quorvel::HighResolutionSettings LadderSettings()
{
    quorvel::HighResolutionSettings settings;
    settings.mode = quorvel::PatternMode::kProfile;
    settings.resolution = {quorvel::Analyzer::kOrbitrap, 120000.0, 200.0};
    settings.isotopes = quorvel::IsotopeTable::kClassic;
    return settings;
}

// Times the whole request path, from formula text to summed profile. The point count kept is from
// the last iteration only.
void RunLadder(benchmark::State& state)
{
    std::size_t points = 0;
    for (auto _ : state) {
        const auto result = quorvel::RunHighResolution(kLadder, LadderSettings());
        points = result.total.size();
        benchmark::DoNotOptimize(result.total.data());
    }
    state.counters["total_points"] = static_cast<double>(points);
}

// The ions are given weight 1.0 and the electron mass is switched on. The ratio against RunLadder
// therefore shows what the request layer adds on top of CalculateProfileSpectrum.
void EngineLadder(benchmark::State& state)
{
    std::vector<quorvel::ProfileIon> ions;
    for (int z = 20; z <= 60; ++z)
        ions.push_back({{{kC, 6470}, {kH, 10012 + z}, {kN, 1726}, {kO, 2013}, {kS, 42}}, z, 1.0});
    quorvel::ProfileOptions options;
    options.resolution = LadderSettings().resolution;
    options.electronMass = true;
    for (auto _ : state) {
        const auto spectrum = quorvel::CalculateProfileSpectrum(ions, options);
        benchmark::DoNotOptimize(spectrum.total.data());
    }
}

// The calculator is built once, outside the timed loop, so only Calculate is measured. Reading the
// item count through DoNotOptimize keeps the result in use.
void UnitLadder(benchmark::State& state)
{
    quorvel::CCalculator calculator;
    for (auto _ : state) {
        calculator.Calculate(kLadder);
        benchmark::DoNotOptimize(calculator.Model().m_listResults.GetItemCount());
    }
}

// Fine mode sets no resolution; only the coverage-limited peak list is read. ions[0] needs the
// request to yield at least one ion.
void RunInsulinFine(benchmark::State& state)
{
    quorvel::HighResolutionSettings settings;
    settings.mode = quorvel::PatternMode::kFine;
    settings.isotopes = quorvel::IsotopeTable::kClassic;
    std::size_t peaks = 0;
    for (auto _ : state) {
        const auto result = quorvel::RunHighResolution(kInsulin, settings);
        peaks = result.ions[0].fine.peaks.size();
        benchmark::DoNotOptimize(result.ions[0].fine.peaks.data());
    }
    state.counters["peaks"] = static_cast<double>(peaks);
}

// IsoSpec's input for insulin + H from our classic table.
IsoSpec::Iso InsulinIso()
{
    const std::vector<CompositionEntry> composition = {{kC, 254}, {kH, 378}, {kN, 65}, {kO, 75}, {kS, 6}};
    // IsoSpec takes the isotopes flattened in element order. sizes[i] gives how many of the
    // consecutive masses and probabilities belong to element i.
    std::vector<int> sizes, counts;
    std::vector<double> masses, probabilities;
    for (const CompositionEntry& e : composition) {
        const auto& isotopes = quorvel::IsotopesOf(quorvel::IsotopeTable::kClassic, e.element);
        sizes.push_back(static_cast<int>(isotopes.masses.size()));
        counts.push_back(e.count);
        masses.insert(masses.end(), isotopes.masses.begin(), isotopes.masses.end());
        probabilities.insert(probabilities.end(), isotopes.abundances.begin(), isotopes.abundances.end());
    }
    return {static_cast<int>(sizes.size()), sizes.data(), counts.data(), masses.data(), probabilities.data()};
}

void PeerInsulinFine(benchmark::State& state)
{
    std::size_t peaks = 0;
    for (auto _ : state) {
        // Each iteration rebuilds the Iso input, so that cost is part of the peer's time. Sorting
        // by mass makes the output ordered like ours.
        IsoSpec::FixedEnvelope fine = IsoSpec::FixedEnvelope::FromTotalProb(InsulinIso(), 0.999, true);
        fine.sort_by_mass();
        peaks = fine.confs_no();
        benchmark::DoNotOptimize(fine.masses());
    }
    state.counters["peaks"] = static_cast<double>(peaks);
}

// Keeps each benchmark's real time per iteration by name (the median with repetitions).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // The first iteration run under a name is kept, and a later "median" aggregate overwrites it.
    // Time per iteration is accumulated time over iterations; for example, 0.5 s over 50
    // iterations gives 0.01 s.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((run.run_type == Run::RT_Iteration && m_times.count(run.run_name.str()) == 0) || median)
                m_times[run.run_name.str()] = run.real_accumulated_time / static_cast<double>(run.iterations);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The names must match exactly. If either is missing, or ours is zero, no line is printed.
    // Peer 20 ms against ours 10 ms prints 2.00.
    void PrintRatio(const char* what, const std::string& peer, const std::string& ours) const
    {
        const auto p = m_times.find(peer);
        const auto o = m_times.find(ours);
        if (p != m_times.end() && o != m_times.end() && o->second > 0.0)
            std::printf("%-58s %10.2f\n", what, p->second / o->second);
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

// These registrations take no arguments, so the run names equal the plain function names that
// PrintRatio looks up.
BENCHMARK(RunLadder)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineLadder)->Unit(benchmark::kMillisecond);
BENCHMARK(UnitLadder)->Unit(benchmark::kMillisecond);
BENCHMARK(RunInsulinFine)->Unit(benchmark::kMicrosecond);
BENCHMARK(PeerInsulinFine)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratio (peer time / ours; above 1: ours is faster)\n");
    reporter.PrintRatio("antibody ladder: engine alone / RunHighResolution", "EngineLadder", "RunLadder");
    reporter.PrintRatio("antibody ladder: unit-resolution run / RunHighResolution", "UnitLadder", "RunLadder");
    reporter.PrintRatio("insulin + H fine 0.999: IsoSpec sorted / RunHighResolution", "PeerInsulinFine",
                        "RunInsulinFine");
    benchmark::Shutdown();
    return 0;
}
