// Timings of the formula finder against a plain brute-force enumeration of
// the same ranges in the same run; the ratio of each pair is printed at the end.
#include "chem/element_ranges.h"
#include "chem/element_table.h"
#include "chem/finder_target.h"
#include "chem/formula_finder.h"
#include "chem/monoisotopic_mass.h"
#include "scoring/candidate_pattern.h"
#include "scoring/candidate_ranking.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace quorvel;

// Bounded counts for every element. The open set below names the same elements without counts;
// where a range's maxCount is kMassLimitedCount, the peer caps it by the mass window.
constexpr const char* kRanges = "C0-100 H0-200 N0-10 O0-20 P0-3 S0-3 Cl0-2 Br0-2";
constexpr const char* kOpenRanges = "C H N O P S Cl Br";

// Reserpine C33H40N2O9 (396 + 40.31300128 + 28.00614802 + 143.95423158) and
// its [M+H]+ as measured; the [M+H]+ of a molecule of M 1172.0000.
constexpr double kReserpineMass = 608.27338088;
constexpr double kReserpineMz = 609.2807;
// 1172 plus a hydrogen atom's mass less an electron's mass: the m/z of a singly charged [M+H]+.
constexpr double kMz1172 = 1172.0 + 1.007825032 - 0.000548579909065;

// An H+ target at a tolerance of 5, compared as ppm in Check, with the request's default rules.
// maxCandidates is far above any count here, so Finder's truncation check does not fail for lack
// of room.
FinderRequest WithRules(double mz, const char* ranges)
{
    FinderRequest request;
    request.mz = mz;
    request.adduct = "H+";
    request.tolerance = 5;
    request.elements = ranges;
    request.maxCandidates = 10000000;
    return request;
}

// A neutral mass as it is: no adduct, no electron, 5 ppm of the mass itself.
FinderRequest Unfiltered(double neutralMass)
{
    FinderRequest request;
    request.mz = neutralMass;
    request.electronMass = false;
    request.tolerance = 5;
    request.elements = "C H N O P S";
    // With no rule enabled, Check's rule test lets every candidate through, so the two
    // enumerations are compared on the mass window alone.
    request.rules.enabled = kNoRules;
    request.maxCandidates = 10000000;
    request.maxExamined = 1000000000;
    return request;
}

// Every element but H looped over its range, H solved from the window;
// each formula rechecked, ruled and listed as the finder does: the same
// candidates in the same order, so that the two differ in the enumeration only.
class BruteForcePeer {
public:
    explicit BruteForcePeer(const FinderRequest& request)
        : m_request(request), m_target(ResolveTarget(request)), m_hydrogen(*FindElementIndex("H"))
    {
        const double neutral = NeutralMass(m_target, request.mz);
        // The neutral window's half-width is the m/z tolerance times the absolute charge, widened
        // by one part in 10^9 so rounding drops no edge formula before Check applies the exact ppm
        // test.
        const double half = m_target.toleranceMz * std::abs(m_target.charge) * (1.0 + 1e-9);
        m_low = neutral - half;
        m_high = neutral + half;
        for (const ElementRange& range : ParseElementRanges(request.elements)) {
            const double mass = MonoisotopicMass(range.element);
            // No element can occur more times than fit under the window's top: with m_high near
            // 608.3 and carbon at 12, byMass is 50.
            const int byMass = static_cast<int>(m_high / mass);
            const int most = range.maxCount == kMassLimitedCount ? byMass : std::min(range.maxCount, byMass);
            // Hydrogen stays out of the loops; its counts are solved from the mass left at the
            // innermost level.
            if (range.element == m_hydrogen)
                m_hydrogenRange = {range.element, range.minCount, most};
            else
                m_loops.push_back({range.element, range.minCount, most});
        }
        // Heaviest outermost, so a loop ends soonest; masses are summed in table order.
        std::sort(m_loops.begin(), m_loops.end(), [](const ElementRange& a, const ElementRange& b) {
            return MonoisotopicMass(a.element) > MonoisotopicMass(b.element);
        });
        // One slot per looped element, plus the last slot for hydrogen. The slots are rewritten in
        // place for each formula.
        m_atoms.resize(m_loops.size() + 1);
    }

    std::vector<FormulaCandidate> Find()
    {
        m_found.clear();
        Loop(0, 0.0);
        // Ranked by the request's order, so Finder can compare the two lists position by position.
        RankCandidates(m_found, m_request.order);
        // m_found is moved out, and the next Find clears it before filling it again.
        return std::move(m_found);
    }

private:
    void Loop(std::size_t depth, double massSoFar)
    {
        if (depth == m_loops.size()) {
            SolveHydrogen(massSoFar);
            return;
        }
        const ElementRange& range = m_loops[depth];
        const double mass = MonoisotopicMass(range.element);
        for (int n = range.minCount; n <= range.maxCount; ++n) {
            const double sum = massSoFar + n * mass;
            // Counts rise, so once the sum passes the window's top every larger count does as
            // well, and the loop ends at this level.
            if (sum > m_high)
                break;
            m_atoms[depth] = {range.element, n};
            Loop(depth + 1, sum);
        }
    }

    void SolveHydrogen(double massSoFar)
    {
        const double hydrogen = MonoisotopicMass(m_hydrogen);
        // Example: with 3.5 Da needed to reach m_low and 4.5 Da to m_high, and hydrogen at about
        // 1.0078, from is ceil(3.47) = 4 and to is floor(4.47) = 4, so only H4 is tried; when from
        // is above to, none is tried.
        const int from =
            std::max(m_hydrogenRange.minCount, static_cast<int>(std::ceil((m_low - massSoFar) / hydrogen)));
        const int to =
            std::min(m_hydrogenRange.maxCount, static_cast<int>(std::floor((m_high - massSoFar) / hydrogen)));
        for (int h = from; h <= to; ++h) {
            m_atoms.back() = {m_hydrogen, h};
            Check();
        }
    }

    void Check()
    {
        FormulaCandidate candidate;
        candidate.atoms = Normalized(m_atoms);
        candidate.neutralMass = CompositionMass(candidate.atoms);
        candidate.mz = IonMz(m_target, candidate.neutralMass);
        const double errorMz = m_target.mz - candidate.mz;
        candidate.errorPpm = errorMz / m_target.mz * 1e6;
        // The window was slightly wider than the tolerance, so this exact ppm test removes
        // formulas that fall just outside it.
        if (std::abs(candidate.errorPpm) > m_target.tolerance)
            return;
        candidate.passed = CheckRules(candidate.atoms, candidate.neutralMass, m_request.rules);
        // Each enabled rule bit must also be set in passed; one enabled rule that fails rejects
        // the formula.
        if ((m_request.rules.enabled & ~candidate.passed) != 0)
            return;
        // These fields are filled only for kept candidates, so rejected ones cost no formula text.
        candidate.errorMilliDalton = errorMz * 1e3;
        candidate.formula = HillFormula(candidate.atoms);
        candidate.rdbe = Rdbe(candidate.atoms);
        m_found.push_back(std::move(candidate));
    }

    const FinderRequest& m_request;
    IonTarget m_target;
    int m_hydrogen;
    double m_low = 0.0;
    double m_high = 0.0;
    std::vector<ElementRange> m_loops;
    ElementRange m_hydrogenRange{0, 0, 0};
    std::vector<ElementCount> m_atoms;
    std::vector<FormulaCandidate> m_found;
};

void ReportFormulas(benchmark::State& state, std::int64_t formulas)
{
    state.counters["formulas"] = benchmark::Counter(static_cast<double>(formulas));
}

// The finder and its peer must list the same formulas, or the timing
// compares different work.
void Finder(benchmark::State& state, const FinderRequest& request)
{
    const FinderResult result = FindFormulas(request);
    const std::vector<FormulaCandidate> expected = BruteForcePeer(request).Find();
    // A truncated finder result or a different count is a mismatch; after that the formulas are
    // compared in order, which relies on both lists being ranked the same way.
    bool same = !result.Truncated() && result.candidates.size() == expected.size();
    for (std::size_t i = 0; same && i < expected.size(); ++i)
        same = result.candidates[i].formula == expected[i].formula;
    if (!same) {
        // The benchmark fails without timing, and RatioReporter skips runs with errors, so this
        // pair prints no ratio.
        state.SkipWithError("the finder and the brute force disagree");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(FindFormulas(request).candidates.size());
    ReportFormulas(state, static_cast<std::int64_t>(expected.size()));
}

void BruteForce(benchmark::State& state, const FinderRequest& request)
{
    // The peer is built once, outside the timed loop, so its range setup and loop sort are not
    // timed; only Find is.
    BruteForcePeer peer(request);
    std::size_t formulas = 0;
    for (auto _ : state) {
        formulas = peer.Find().size();
        benchmark::DoNotOptimize(formulas);
    }
    ReportFormulas(state, static_cast<std::int64_t>(formulas));
}

// Reserpine's [M+H]+ pattern as the calculator gives it, masses moved by up
// to 1 ppm and intensities by up to 5 %: a measured spectrum's stand-in.
spectra::PeakList ReserpineSpectrum(const FinderRequest& request)
{
    CCalculator calculator;
    const std::vector<spectra::TheoreticalPeak> pattern = CandidatePattern(calculator, request, "C33H40N2O9");
    // The shifts repeat every four peaks. Peak 0 at 609.2807 moves by +0.8 ppm to about 609.28119,
    // and an intensity of 1.0 becomes 1050; peak 4 gets the same shifts again.
    const double ppm[] = {0.8, -0.6, 1.0, -0.9};
    const double share[] = {0.05, -0.05, -0.04, 0.05};
    spectra::PeakList peaks;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        peaks.mz.push_back(pattern[i].mz * (1 + ppm[i % 4] * 1e-6));
        peaks.intensity.push_back(pattern[i].intensity * 1000 * (1 + share[i % 4]));
    }
    return peaks;
}

// The search, then each candidate's pattern calculated and matched with the
// spectrum; the peer ranks the brute force's candidates the same way.
void RankedRun(benchmark::State& state, const FinderRequest& request, bool bruteForce)
{
    const spectra::PeakList spectrum = ReserpineSpectrum(request);
    PatternRanking ranking;
    ranking.tolerance = MatchToleranceOf(request);
    BruteForcePeer peer(request);
    std::size_t formulas = 0;
    for (auto _ : state) {
        // Both paths feed the same ranking, so the pair differs only in how the candidates are
        // found.
        std::vector<FormulaCandidate> found = bruteForce ? peer.Find() : FindFormulas(request).candidates;
        formulas = RankByPattern(request, std::move(found), spectrum, ranking).candidates.size();
        benchmark::DoNotOptimize(formulas);
    }
    ReportFormulas(state, static_cast<std::int64_t>(formulas));
}

void Ranked(benchmark::State& state, const FinderRequest& request)
{
    RankedRun(state, request, false);
}

void RankedBruteForce(benchmark::State& state, const FinderRequest& request)
{
    RankedRun(state, request, true);
}

} // namespace

BENCHMARK_CAPTURE(Ranked, ranked_608, WithRules(kReserpineMz, kRanges))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RankedBruteForce, ranked_608, WithRules(kReserpineMz, kRanges))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Finder, rules_608, WithRules(kReserpineMz, kRanges))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BruteForce, rules_608, WithRules(kReserpineMz, kRanges))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Finder, rules_608_open, WithRules(kReserpineMz, kOpenRanges))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BruteForce, rules_608_open, WithRules(kReserpineMz, kOpenRanges))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Finder, rules_1172, WithRules(kMz1172, kRanges))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BruteForce, rules_1172, WithRules(kMz1172, kRanges))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Finder, rules_1172_open, WithRules(kMz1172, kOpenRanges))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BruteForce, rules_1172_open, WithRules(kMz1172, kOpenRanges))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Finder, chnops_608, Unfiltered(kReserpineMass))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BruteForce, chnops_608, Unfiltered(kReserpineMass))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Finder, chnops_608_0, Unfiltered(608.0))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BruteForce, chnops_608_0, Unfiltered(608.0))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Finder, chnops_1172, Unfiltered(1172.0))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BruteForce, chnops_1172, Unfiltered(1172.0))->Unit(benchmark::kMillisecond);

namespace {

// The console report, and each run's CPU time kept (the median when
// repeated) for the ratios printed after it: the build machine is shared, so
// wall time counts other programs' turns too.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.str();
            // When a benchmark is repeated, its median overwrites the times of the single
            // repetitions. Once a name has a median, later single runs of that name no longer
            // replace it.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median)
                m_medians.insert(name);
            if (median || (run.run_type == Run::RT_Iteration && m_medians.count(name) == 0))
                m_times[name] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const
    {
        std::printf("\nCPU time: finder, brute force, brute force / finder (same ranges and rules):\n");
        for (const auto& [name, time] : m_times) {
            // Only names that begin with Finder/ lead a pair. Cutting its 7 characters finds the
            // partner: Finder/rules_608 pairs with BruteForce/rules_608.
            if (name.rfind("Finder/", 0) != 0)
                continue;
            const std::string peer = "BruteForce/" + name.substr(7);
            if (m_times.count(peer) != 0)
                std::printf("  %-20s %10.3f ms %10.3f ms  %7.1fx\n", name.substr(7).c_str(), time, m_times.at(peer),
                            m_times.at(peer) / time);
        }
        const auto ranked = m_times.find("Ranked/ranked_608");
        const auto peer = m_times.find("RankedBruteForce/ranked_608");
        // Finder/rules_608 searches the same request as the ranked pair, so dividing by it gives
        // the cost of ranking on top of the search.
        const auto search = m_times.find("Finder/rules_608");
        if (ranked != m_times.end() && peer != m_times.end())
            std::printf("  %-20s %10.3f ms %10.3f ms  %7.1fx  (ranked by a spectrum)\n", "ranked_608", ranked->second,
                        peer->second, peer->second / ranked->second);
        if (ranked != m_times.end() && search != m_times.end())
            std::printf("  ranking by a spectrum costs %.1fx the search alone (%.3f ms against %.3f ms)\n",
                        ranked->second / search->second, ranked->second, search->second);
    }

private:
    std::map<std::string, double> m_times;
    std::set<std::string> m_medians;
};

} // namespace

int main(int argc, char** argv)
{
    // Every registered benchmark runs through RatioReporter, and the ratios print after the
    // console report. Unrecognized arguments exit with 1 before anything runs.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
