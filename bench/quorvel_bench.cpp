// Timings of the calculation: single patterns, a whole run over many charge
// states, and the result list's sort. Contributions are isotope x peak products.
#include "chem/model.h"

#include <benchmark/benchmark.h>

#include <random>
#include <stdexcept>
#include <string>

namespace {

using BenchModel = quorvel::CModel;

// A benchmark of a run that reports anything measures the wrong thing.
void ExpectNoDiagnostic(const BenchModel& model)
{
    if (!model.m_diagnostics.empty())
        throw std::runtime_error(model.m_diagnostics.front().caption + ": " + model.m_diagnostics.front().text);
}

// contributions/s is the model's count divided by elapsed time. "contributions" divides the same
// count by the iteration count to give a per-iteration figure.
void ReportContributions(benchmark::State& state, std::int64_t contributions)
{
    state.counters["contributions/s"] =
        benchmark::Counter(static_cast<double>(contributions), benchmark::Counter::kIsRate);
    state.counters["contributions"] = benchmark::Counter(
        static_cast<double>(contributions) / static_cast<double>(state.iterations()), benchmark::Counter::kDefaults);
}

void Pattern(benchmark::State& state, const char* formula)
{
    BenchModel model;
    model.m_bReusePatterns = false;
    model.m_szWorkFormula = formula;
    model.m_strAdductLabel = formula;
    for (auto _ : state) {
        // Rows are cleared each iteration, so results from earlier iterations do not pile up in
        // the table.
        model.m_listResults.DeleteAllItems();
        model.CalculatePattern();
        ExpectNoDiagnostic(model);
        benchmark::DoNotOptimize(model.m_listResults.GetItemCount());
    }
    ReportContributions(state, model.m_nContributions);
}

void Run(benchmark::State& state, const char* formula, const char* from, const char* to)
{
    BenchModel model;
    // Radio position 0 selects the positive series, and the H+ check enables the H+ adduct pass
    // for every charge state.
    model.m_nRadioPos = 0;
    model.m_bHplusCheck = 1;
    model.m_strChargeFrom = from;
    model.m_strChargeTo = to;
    for (auto _ : state) {
        // The formula is set again each iteration because RunCalculation normalizes and
        // preprocesses m_strFormula in place, leaving plain terms rather than the input.
        model.m_strFormula = formula;
        model.RunCalculation();
        ExpectNoDiagnostic(model);
        benchmark::DoNotOptimize(model.m_listResults.GetItemCount());
    }
    ReportContributions(state, model.m_nContributions);
}

void SortRows(benchmark::State& state)
{
    std::mt19937 random(1);
    std::uniform_real_distribution<double> mass(50, 5000);
    quorvel::CResultTable shuffled;
    for (int i = 0; i < 10000; ++i) {
        const int row = shuffled.InsertItem(i, "C6H6+H");
        shuffled.SetItemText(row, 1, std::to_string(mass(random)));
        shuffled.SetItemText(row, 2, "1.000000");
    }
    for (auto _ : state) {
        // Copying the unsorted table is excluded from the timing, so only the sort itself is
        // measured.
        state.PauseTiming();
        quorvel::CResultTable table = shuffled;
        state.ResumeTiming();
        // This is the same sort call that RunCalculation makes at the end of a run, ordering rows
        // by column 1, the mass text.
        table.SortRealItems(1, true, 0, -1);
        benchmark::DoNotOptimize(table.GetItemCount());
    }
}

constexpr const char* kAntibody = "C6464H9950N1706O2014S44";

} // namespace

BENCHMARK_CAPTURE(Pattern, benzene, "C6H6")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Pattern, C20H25N3O, "C20H25N3O")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Pattern, insulin, "C257H383N65O77S6")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pattern, BSA, "C2934H4615N781O898S39")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pattern, antibody, kAntibody)->Unit(benchmark::kMillisecond);
// The iteration count is fixed at 3 for this very large formula, so the benchmark's own choice of
// iteration count is not used.
BENCHMARK_CAPTURE(Pattern, C100000H200000, "C100000H200000")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Run, benzene_H, "C6H6", "1", "1")->Unit(benchmark::kMicrosecond);
// Charges 20 to 60 inclusive make 41 charge states, each running the H+ pass and then a division
// by charge.
BENCHMARK_CAPTURE(Run, antibody_H_20_to_60, kAntibody, "20", "60")->Unit(benchmark::kMillisecond);
BENCHMARK(SortRows)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
