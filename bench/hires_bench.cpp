// Timings of the high-resolution engine, each beside IsoSpec as the peer in
// the same run; the ratios (peer time / ours) are printed after the table.
//   - an antibody's charge ladder (H+, 20 to 60) as profiles and centroids at
//     120,000 @ 200 (orbitrap); peer: IsoSpec's fine structure at 0.999 and a
//     plain convolution on the same grid, for one ion, times 41;
//   - titin (H+, charge 1) at 100,000: time, and the peak memory of a child
//     process that calculates it once (no fine structure can be listed for it);
//   - insulin's fine structure at 0.999 against IsoSpec's with our table.
#include "chem/fine_structure.h"
#include "chem/profile_spectrum.h"

#include <IsoSpec++/fixedEnvelopes.h>
#include <IsoSpec++/isoSpec++.h>
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using quorvel::CompositionEntry;

constexpr int kC = 7, kH = 1, kN = 8, kO = 9, kS = 17;

std::vector<CompositionEntry> Antibody(int protons)
{
    return {{kC, 6470}, {kH, 10012 + protons}, {kN, 1726}, {kO, 2013}, {kS, 42}};
}

const std::vector<CompositionEntry> kInsulin = {{kC, 254}, {kH, 377}, {kN, 65}, {kO, 75}, {kS, 6}};
const std::vector<CompositionEntry> kTitin = {{kC, 169719}, {kH, 270465}, {kN, 45688}, {kO, 52237}, {kS, 911}};

quorvel::ProfileOptions LadderOptions()
{
    quorvel::ProfileOptions options;
    options.resolution = {quorvel::Analyzer::kOrbitrap, 120000.0, 200.0};
    options.electronMass = true;
    return options;
}

void AntibodyLadder(benchmark::State& state)
{
    std::vector<quorvel::ProfileIon> ions;
    for (int z = 20; z <= 60; ++z)
        ions.push_back({Antibody(z), z, 1.0});
    std::size_t points = 0;
    for (auto _ : state) {
        const auto spectrum = quorvel::CalculateProfileSpectrum(ions, LadderOptions());
        points = spectrum.total.size();
        for (const auto& ion : spectrum.ions) {
            if (!ion.withinTolerance)
                throw std::runtime_error("an ion of the ladder is not within tolerance");
        }
        benchmark::DoNotOptimize(points);
    }
    state.counters["ions"] = 41;
    state.counters["total_points"] = static_cast<double>(points);
}

// IsoSpec's input for a composition from our classic table.
IsoSpec::Iso IsoOf(const std::vector<CompositionEntry>& composition)
{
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

// The peer's profile of one ion: every isotopologue of the 0.999 fine
// structure added as a Gaussian to the grid points within 5.26 sigma, the grid
// as fine as ours (59 points per FWHM).
void PeerAntibodyIon(benchmark::State& state)
{
    const int z = 40;
    const quorvel::ResolutionModel resolution = LadderOptions().resolution;
    std::size_t peaks = 0;
    for (auto _ : state) {
        IsoSpec::FixedEnvelope fine = IsoSpec::FixedEnvelope::FromTotalProb(IsoOf(Antibody(z)), 0.999, true);
        fine.sort_by_mass();
        peaks = fine.confs_no();
        const double first = (fine.mass(0) - z * 0.000548579909065) / z;
        const double last = (fine.mass(peaks - 1) - z * 0.000548579909065) / z;
        const double sigma = quorvel::GaussianSigmaAt(resolution, first);
        const double step = quorvel::FwhmAt(resolution, first) / 59.0;
        const double start = first - 5.26 * sigma;
        std::vector<double> values(static_cast<std::size_t>((last - first + 10.52 * sigma) / step) + 2, 0.0);
        for (std::size_t i = 0; i < peaks; ++i) {
            const double mz = (fine.mass(i) - z * 0.000548579909065) / z;
            const double s = quorvel::GaussianSigmaAt(resolution, mz);
            const auto lo = static_cast<std::size_t>(std::max(0.0, std::ceil((mz - 5.26 * s - start) / step)));
            const auto hi = std::min(values.size() - 1, static_cast<std::size_t>((mz + 5.26 * s - start) / step));
            for (std::size_t j = lo; j <= hi; ++j) {
                const double t = (start + static_cast<double>(j) * step - mz) / s;
                values[j] += fine.prob(i) * std::exp(-0.5 * t * t);
            }
        }
        benchmark::DoNotOptimize(values.data());
    }
    state.counters["peaks"] = static_cast<double>(peaks);
}

void TitinProfile(benchmark::State& state)
{
    quorvel::ProfileOptions options;
    options.resolution = {quorvel::Analyzer::kOrbitrap, 100000.0, 200.0};
    for (auto _ : state) {
        const auto ion = quorvel::CalculateIonProfile(kTitin, 1, options);
        benchmark::DoNotOptimize(ion.points.data());
    }
    // The peak resident memory of a process that does nothing else.
    const pid_t child = fork();
    if (child == 0) {
        const auto ion = quorvel::CalculateIonProfile(kTitin, 1, options);
        _exit(ion.centroids.size() == 1 ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || status != 0)
        throw std::runtime_error("the titin child process failed");
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void InsulinFine(benchmark::State& state)
{
    quorvel::FineStructureOptions options;
    options.coverage = 0.999;
    options.charge = 0;
    std::size_t peaks = 0;
    for (auto _ : state) {
        const auto fine = quorvel::CalculateFineStructure(kInsulin, options);
        peaks = fine.peaks.size();
        benchmark::DoNotOptimize(fine.peaks.data());
    }
    state.counters["peaks"] = static_cast<double>(peaks);
}

// IsoSpec's fine structure as it gives it (unsorted), and sorted by mass as ours is.
void PeerInsulinFine(benchmark::State& state, bool sorted)
{
    std::size_t peaks = 0;
    for (auto _ : state) {
        IsoSpec::FixedEnvelope fine = IsoSpec::FixedEnvelope::FromTotalProb(IsoOf(kInsulin), 0.999, true);
        if (sorted)
            fine.sort_by_mass();
        peaks = fine.confs_no();
        benchmark::DoNotOptimize(fine.masses());
    }
    state.counters["peaks"] = static_cast<double>(peaks);
}

// Keeps each benchmark's real time per iteration (seconds) by name for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // With repetitions the median stands for the benchmark.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((run.run_type == Run::RT_Iteration && m_times.count(run.run_name.str()) == 0) || median)
                m_times[run.run_name.str()] = run.real_accumulated_time / static_cast<double>(run.iterations);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // peer and ours name benchmarks; their arguments (/iterations:1) may follow.
    void PrintRatio(const char* what, const std::string& peer, const std::string& ours, double peerFactor) const
    {
        const double p = TimeOf(peer);
        const double o = TimeOf(ours);
        if (p > 0.0 && o > 0.0)
            std::printf("%-58s %10.2f\n", what, peerFactor * p / o);
    }

private:
    double TimeOf(const std::string& name) const
    {
        for (const auto& [run, seconds] : m_times) {
            if (run == name || run.rfind(name + "/", 0) == 0)
                return seconds;
        }
        return 0.0;
    }

    std::map<std::string, double> m_times;
};

} // namespace

BENCHMARK(AntibodyLadder)->Unit(benchmark::kMillisecond);
// About 20 s a run: once, whatever the repetitions asked.
BENCHMARK(PeerAntibodyIon)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);
BENCHMARK(TitinProfile)->Unit(benchmark::kMillisecond);
BENCHMARK(InsulinFine)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PeerInsulinFine, isospec, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PeerInsulinFine, isospec_sorted, true)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratio (peer time / ours; above 1: ours is faster)\n");
    reporter.PrintRatio("antibody ladder: IsoSpec + convolution x 41 / ours", "PeerAntibodyIon", "AntibodyLadder",
                        41.0);
    reporter.PrintRatio("insulin fine 0.999: IsoSpec / ours", "PeerInsulinFine/isospec", "InsulinFine", 1.0);
    reporter.PrintRatio("insulin fine 0.999: IsoSpec sorted by mass / ours", "PeerInsulinFine/isospec_sorted",
                        "InsulinFine", 1.0);
    benchmark::Shutdown();
    return 0;
}
