// The command line's batch path at 1 and 2 jobs over 100,000 small-molecule
// formulas with two adducts, and one benzene run through the calculator.
#include "cli/batch.h"

#include "chem/adduct_table.h"
#include "chem/calculator.h"

#include <benchmark/benchmark.h>

#include <random>
#include <sstream>
#include <streambuf>
#include <string>

namespace {

constexpr int kFormulaCount = 100000;

// Small molecules: C1-30, H0-60, N0-4, O0-8, some S.
std::string SmallMolecules(int count)
{
    std::mt19937 random(2024);
    const auto in = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "C" + std::to_string(in(1, 30)) + "H" + std::to_string(in(0, 60)) + "N" + std::to_string(in(0, 4)) +
                "O" + std::to_string(in(0, 8));
        if (in(0, 9) == 0)
            text += "S";
        text += "\n";
    }
    return text;
}

class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

void BatchJobs(benchmark::State& state)
{
    const std::string formulas = SmallMolecules(kFormulaCount);
    quorvel::cli::CliOptions options;
    options.positive = true;
    options.adducts[quorvel::kHplus] = true;
    options.adducts[quorvel::kNaplus] = true;
    options.format = quorvel::cli::OutputFormat::Tsv;
    options.each = true;
    options.jobs = static_cast<unsigned>(state.range(0));
    NullBuffer nothing;
    std::ostream out(&nothing);
    std::ostream err(&nothing);
    for (auto _ : state) {
        std::istringstream more(formulas);
        benchmark::DoNotOptimize(quorvel::cli::RunBatch(options, &more, out, err));
    }
    state.counters["formulas/s"] = benchmark::Counter(
        static_cast<double>(kFormulaCount) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BatchJobs)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// C6H6 positive with H+, on a calculator of its own each time, as a single call makes it.
void BenzeneRun(benchmark::State& state)
{
    quorvel::CalculationRequest request;
    request.formula = "C6H6";
    request.positive = true;
    request.adducts[quorvel::kHplus] = true;
    for (auto _ : state) {
        quorvel::CCalculator calculator;
        const quorvel::CalculationResult result = calculator.Run(request);
        benchmark::DoNotOptimize(result.rows.GetItemCount());
    }
}
BENCHMARK(BenzeneRun)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
