// A --measured run's work: 10,000 random CHNO formulas as [M+2H]2+ calculated
// and matched with one spectrum (BSA1.mzML.gz's spectrum=1481), on 2 jobs and,
// as the peer, on 1; ions per second and the ratio (1-job time / 2-job time)
// are printed after the runs.
#include "cli/arguments.h"
#include "cli/measured_match.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace quorvel::cli;

// Wall-clock timing is used because the work runs on up to 2 jobs. The file comes from the
// python-pymzml-doc package, and MeasuredRun skips with an error when it is absent.
const std::string kBsa1 = "/usr/share/doc/python3-pymzml/tests/data/BSA1.mzML.gz";
constexpr int kFormulaCount = 10000;

// The fixed seed 22 gives every run, on both job counts, the same 10,000 formulas. Each has the
// form "C35H72N9O11", with counts drawn inclusively from C 20–60, H 30–100, N 4–16 and O 6–20.
std::vector<std::string> Formulas()
{
    std::mt19937 random(22);
    const auto in = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::vector<std::string> formulas;
    formulas.reserve(kFormulaCount);
    for (int i = 0; i < kFormulaCount; ++i) {
        formulas.push_back("C" + std::to_string(in(20, 60)) + "H" + std::to_string(in(30, 100)) + "N" +
                           std::to_string(in(4, 16)) + "O" + std::to_string(in(6, 20)));
    }
    return formulas;
}

// The options of "quorvel-cli --positive --adducts H+ --charge 2 --electron-mass
// --measured BSA1.mzML.gz --index 470 --jobs N".
CliOptions Options(unsigned jobs)
{
    const std::string jobsText = std::to_string(jobs);
    const char* argv[] = {"quorvel-cli",     "--positive", "--adducts",   "H+",      "--charge", "2",
                          "--electron-mass", "--measured", kBsa1.c_str(), "--index", "470",      "--jobs",
                          jobsText.c_str(),  "C"};
    // The argument count comes from the array itself, so it always matches the 14 words.
    ParsedArguments parsed = ParseArguments(static_cast<int>(std::size(argv)), argv);
    return parsed.options ? *parsed.options : CliOptions{};
}

void MeasuredRun(benchmark::State& state)
{
    if (!std::filesystem::exists(kBsa1)) {
        state.SkipWithError("python-pymzml-doc is not installed");
        return;
    }
    // The job count is 2 or 1, from the two Arg registrations below.
    const unsigned jobs = static_cast<unsigned>(state.range(0));
    const CliOptions options = Options(jobs);
    const std::vector<std::string> formulas = Formulas();
    // The spectra are chosen once, outside the timed loop, so reading the mzML file is not part of
    // the timing. Each iteration matches against a fresh copy of them.
    const ChosenSpectra spectra = ChooseSpectra(*options.measured, {});
    std::size_t ions = 0;
    for (auto _ : state) {
        std::vector<Message> messages;
        std::vector<FormulaMatch> runs = CalculateFormulaIons(options, formulas, jobs, messages);
        ChosenSpectra each = spectra;
        // The copy's per-ion slots are reset to one zero per ion that the calculated runs produce,
        // so matching starts from the same state in every iteration.
        each.ofIon.assign(AllIons(runs).size(), std::size_t{0});
        MatchWithSpectra(each, options.measured->tolerance, jobs, runs);
        ions = each.ofIon.size();
        benchmark::DoNotOptimize(runs.data());
    }
    // The ion count from the last iteration times the iteration count, which kIsRate divides by
    // elapsed time, gives ions per second.
    state.counters["ions/s"] = benchmark::Counter(static_cast<double>(ions) * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}

// Arg(2) is registered first, so the 2-job run comes before its 1-job peer. Real time is used
// because work done on other jobs would not show in the calling thread's CPU time.
BENCHMARK(MeasuredRun)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps each run's real time per iteration in ms (the median with repetitions).
class CRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // Runs are keyed by their argument text, "2" or "1". Failed runs, such as a missing
            // file, are left out so that no ratio is printed for them.
            if (!run.error_occurred && (run.run_type == Run::RT_Iteration || run.aggregate_name == "median"))
                m_milliseconds[run.run_name.args] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatio() const
    {
        if (m_milliseconds.count("2") == 0 || m_milliseconds.count("1") == 0)
            return;
        // The times are in ms because of Unit(kMillisecond). For example, 800 ms on 1 job and 500
        // ms on 2 gives a ratio of 1.60.
        std::printf("10,000 formulas [M+2H]2+ against spectrum=1481: %.0f ms on 2 jobs, %.0f ms on 1: ratio %.2f\n",
                    m_milliseconds.at("2"), m_milliseconds.at("1"), m_milliseconds.at("1") / m_milliseconds.at("2"));
    }

private:
    std::map<std::string, double> m_milliseconds; // real time per iteration
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter;
    // The ratio line is printed only after every benchmark has reported.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio();
    benchmark::Shutdown();
    return 0;
}
